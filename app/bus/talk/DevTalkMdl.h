#pragma once

// Bus module 2: two-way audio with a device.

#include "app/bus/ProcessBase.h"

class CDevTalkMdl final : public CProcessBase
{
public:
    explicit CDevTalkMdl(CProcessBase* router);
    ~CDevTalkMdl() override;

    // Every request code reaching this module is answered with BUS_RESULT_UNHANDLED; its
    // notifications and replies need no action.
    int DealWithOneRequest(const MODULE_MSG& msg) override;
};
