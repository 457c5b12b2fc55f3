#pragma once

// Bus module 7: device login and device state.

#include "app/bus/ProcessBase.h"

class CLoginDeviceMdl final : public CProcessBase
{
public:
    explicit CLoginDeviceMdl(CProcessBase* router);
    ~CLoginDeviceMdl() override;

    // Every request code reaching this module is answered with BUS_RESULT_UNHANDLED; its
    // notifications and replies need no action.
    int DealWithOneRequest(const MODULE_MSG& msg) override;
};
