#pragma once

// A module that takes its place on the bus without work of its own: every request is answered
// with BUS_RESULT_UNHANDLED. Routers built without the program's module factory use it for the
// modules whose real forms need the data center, the SDK manager and the media path.

#include "app/bus/ProcessBase.h"

class CIdleMdl final : public CProcessBase
{
public:
    explicit CIdleMdl(CProcessBase* router);
    ~CIdleMdl() override;

    int DealWithOneRequest(const MODULE_MSG& msg) override;
};
