#include "app/bus/playback/PlayBackMdl.h"

#include "app/bus/BusConstants.h"

CPlayBackMdl::CPlayBackMdl(CProcessBase* router)
    : CProcessBase(router, false)
{
}

CPlayBackMdl::~CPlayBackMdl()
{
    // The thread calls this object's handlers, so it ends before this part is destroyed.
    StopThread(BUS_WAIT_FOREVER);
}

int CPlayBackMdl::DealWithOneRequest(const MODULE_MSG&)
{
    return BUS_RESULT_UNHANDLED;
}
