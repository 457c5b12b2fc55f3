#include "app/bus/IdleMdl.h"

#include "app/bus/BusConstants.h"

CIdleMdl::CIdleMdl(CProcessBase* router)
    : CProcessBase(router, false)
{
}

CIdleMdl::~CIdleMdl()
{
    // The thread calls this object's handlers, so it ends before this part is destroyed.
    StopThread(BUS_WAIT_FOREVER);
}

int CIdleMdl::DealWithOneRequest(const MODULE_MSG&)
{
    return BUS_RESULT_UNHANDLED;
}
