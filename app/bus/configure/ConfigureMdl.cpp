#include "app/bus/configure/ConfigureMdl.h"

#include "app/bus/BusConstants.h"

CConfigureMdl::CConfigureMdl(CProcessBase* router)
    : CProcessBase(router, false)
{
}

CConfigureMdl::~CConfigureMdl()
{
    // The thread calls this object's handlers, so it ends before this part is destroyed.
    StopThread(BUS_WAIT_FOREVER);
}

int CConfigureMdl::DealWithOneRequest(const MODULE_MSG&)
{
    return BUS_RESULT_UNHANDLED;
}
