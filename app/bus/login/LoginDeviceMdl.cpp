#include "app/bus/login/LoginDeviceMdl.h"

#include "app/bus/BusConstants.h"

CLoginDeviceMdl::CLoginDeviceMdl(CProcessBase* router)
    : CProcessBase(router, false)
{
}

CLoginDeviceMdl::~CLoginDeviceMdl()
{
    // The thread calls this object's handlers, so it ends before this part is destroyed.
    StopThread(BUS_WAIT_FOREVER);
}

int CLoginDeviceMdl::DealWithOneRequest(const MODULE_MSG&)
{
    return BUS_RESULT_UNHANDLED;
}
