#pragma once

// Bus module 1: real-time video.

#include "app/bus/ProcessBase.h"

class CRealPlayMdl final : public CProcessBase
{
public:
    explicit CRealPlayMdl(CProcessBase* router);
    ~CRealPlayMdl() override;

    // Every request code reaching this module is answered with BUS_RESULT_UNHANDLED; its
    // notifications and replies need no action.
    int DealWithOneRequest(const MODULE_MSG& msg) override;
};
