#include "app/bus/ProgramModules.h"

#include "app/bus/LogicMdl.h"
#include "app/bus/login/LoginDeviceMdl.h"

CProcessBase* CreateProgramBusModule(MODULE_ID id, CProcessBase* router)
{
    if (id == MODULE_LOGIN)
        return new CLoginDeviceMdl(router, LOGIN_ENVIRONMENT::Program());
    return CLogicMdl::CreateDefaultModule(id, router);
}
