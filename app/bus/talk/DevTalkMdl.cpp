#include "app/bus/talk/DevTalkMdl.h"

#include "app/bus/BusConstants.h"

CDevTalkMdl::CDevTalkMdl(CProcessBase* router)
    : CProcessBase(router, false)
{
}

CDevTalkMdl::~CDevTalkMdl()
{
    // The thread calls this object's handlers, so it ends before this part is destroyed.
    StopThread(BUS_WAIT_FOREVER);
}

int CDevTalkMdl::DealWithOneRequest(const MODULE_MSG&)
{
    return BUS_RESULT_UNHANDLED;
}
