#include "app/live/ptz/PtzDeps.h"

#include "app/bus/handles/RealPlayHandle.h"
#include "app/bus/hub/MainWindowApi.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"

namespace live {

namespace {

// Posts through the main window that exists at the moment of the post.
class CMainWindowPoster : public IBusPoster {
public:
    int PostCommand(COMMAND_MSG* msg) override
    {
        hub::IMainWindow* main = hub::GetMainWindow();
        return main != nullptr ? main->PostCommand(msg) : -1;
    }
};

}  // namespace

LIVE_PANEL_DEPS LIVE_PANEL_DEPS::FromProcess()
{
    static CMainWindowPoster poster;
    LIVE_PANEL_DEPS deps;
    deps.context = CAppContext::GetInstance();
    deps.center = CDataCenter::GetInstance();
    deps.handle = CRealPlayHandle::GetInstance();
    deps.poster = &poster;
    return deps;
}

}  // namespace live
