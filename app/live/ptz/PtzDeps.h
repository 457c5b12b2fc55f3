#pragma once
// What the live view's right panel and its PTZ dialogs work with: the application context, the
// data center, the live-view handle (PTZ sender, colours) and the poster of their own requests.
// The program takes the process-wide ones; tests hand in their own.
#include "app/bus/handles/HandleHost.h"

class CAppContext;
class CDataCenter;
class CRealPlayHandle;

namespace live {

struct LIVE_PANEL_DEPS {
    CAppContext* context = nullptr;
    CDataCenter* center = nullptr;
    CRealPlayHandle* handle = nullptr;
    IBusPoster* poster = nullptr;

    // The process's context, data center and handle; requests go through the main window's hub.
    static LIVE_PANEL_DEPS FromProcess();
};

}  // namespace live
