#pragma once

// Bus module 3: recording search, playback and download.

#include "app/bus/ProcessBase.h"

class CPlayBackMdl final : public CProcessBase
{
public:
    explicit CPlayBackMdl(CProcessBase* router);
    ~CPlayBackMdl() override;

    // Every request code reaching this module is answered with BUS_RESULT_UNHANDLED; its
    // notifications and replies need no action.
    int DealWithOneRequest(const MODULE_MSG& msg) override;
};
