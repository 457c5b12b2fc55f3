#include "app/bus/realplay/RealPlayMdl.h"

#include "app/bus/BusConstants.h"

CRealPlayMdl::CRealPlayMdl(CProcessBase* router)
    : CProcessBase(router, false)
{
}

CRealPlayMdl::~CRealPlayMdl()
{
    // The thread calls this object's handlers, so it ends before this part is destroyed.
    StopThread(BUS_WAIT_FOREVER);
}

int CRealPlayMdl::DealWithOneRequest(const MODULE_MSG&)
{
    return BUS_RESULT_UNHANDLED;
}
