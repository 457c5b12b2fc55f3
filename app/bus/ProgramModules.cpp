/*
 * Picks the concrete module for an id when the router asks for one. Login, real-time video and
 * configuration get their program environment here, talk and playback need just the router, and
 * other ids fall through to the bus's default factory.
 */
#include "app/bus/ProgramModules.h"

#include "app/bus/LogicMdl.h"
#include "app/bus/configure/ConfigureMdl.h"
#include "app/bus/login/LoginDeviceMdl.h"
#include "app/bus/playback/PlayBackMdl.h"
#include "app/bus/realplay/RealPlayMdl.h"
#include "app/bus/talk/DevTalkMdl.h"

CProcessBase* CreateProgramBusModule(MODULE_ID id, CProcessBase* router)
{
    if (id == MODULE_LOGIN)
        return new CLoginDeviceMdl(router, LOGIN_ENVIRONMENT::Program());
    if (id == MODULE_REALPLAY)
        return new CRealPlayMdl(router, REALPLAY_ENVIRONMENT::Program());
    if (id == MODULE_CONFIGURE)
        return new CConfigureMdl(router, CONFIGURE_ENVIRONMENT::Program());
    if (id == MODULE_TALK)
        return new CDevTalkMdl(router);
    if (id == MODULE_PLAYBACK)
        return new CPlayBackMdl(router);
    return CLogicMdl::CreateDefaultModule(id, router);
}
