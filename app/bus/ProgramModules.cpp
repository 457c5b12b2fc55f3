#include "app/bus/ProgramModules.h"

#include "app/bus/configure/ConfigureMdl.h"
#include "app/bus/login/LoginDeviceMdl.h"
#include "app/bus/playback/PlayBackMdl.h"
#include "app/bus/realplay/RealPlayMdl.h"
#include "app/bus/talk/DevTalkMdl.h"

CProcessBase* CreateProgramBusModule(MODULE_ID id, CProcessBase* router)
{
    switch (id) {
    case MODULE_REALPLAY:
        return new CRealPlayMdl(router);
    case MODULE_LOGIN:
        return new CLoginDeviceMdl(router, LOGIN_ENVIRONMENT::Program());
    case MODULE_CONFIGURE:
        return new CConfigureMdl(router);
    case MODULE_TALK:
        return new CDevTalkMdl(router);
    case MODULE_PLAYBACK:
        return new CPlayBackMdl(router);
    default:
        return nullptr;
    }
}
