#pragma once

// Bus module 4: PTZ, configuration, decoders, device search and time sync.

#include "app/bus/ProcessBase.h"

class CConfigureMdl final : public CProcessBase
{
public:
    explicit CConfigureMdl(CProcessBase* router);
    ~CConfigureMdl() override;

    // Every request code reaching this module is answered with BUS_RESULT_UNHANDLED; its
    // notifications and replies need no action.
    int DealWithOneRequest(const MODULE_MSG& msg) override;
};
