#pragma once
// The live-view layout between the window records and the file: which windows are saved at exit,
// and how a read layout reopens its windows after login (through the live view's reconnect pass)
// and restarts its tour.
#include "app/mainwnd/preview/PreviewFile.h"

#include <functional>

class CAppContext;
class CDataCenter;
class XMLTask;

namespace preview {

// The windows 0 .. shown-1 opened from the device tree (of a linked pair only the primary), their
// channel's decode parameters, the window count and the running tour.
SavedLayout CollectLayout(CAppContext& context, CDataCenter& center);

// What the restore asks of the main window and the bus.
struct RestoreHooks {
    std::function<void(int count)> changeWndNum;
    std::function<void(int window, const QString& text)> setWndMessage;
    std::function<void(int window, const QString& text)> setWndTitle;
    std::function<void(int devId)> addAutoLogin;
    std::function<void()> startReconnectTimer;
    // Sets the tour runner on the task (no closing on switch) and starts it.
    std::function<void(const XMLTask& task)> startTour;
    std::function<void()> loginAllDevices;
};

// Reopens the layout's windows whose device still exists, restarts a tour of that name and queues
// every device for login. No layout (file missing or broken) restores nothing but the logins.
void RestoreLayoutInto(const std::optional<RestoreLayout>& layout, CAppContext& context, CDataCenter& center,
                       const RestoreHooks& hooks);

// The layout file of a user folder.
QString LayoutPath(const QString& userFolder);

// At exit: with `recover` on, the layout is written to the user folder; off leaves any file alone.
void SaveSession(bool recover, const QString& userFolder, CAppContext& context, CDataCenter& center);
// After the window shows: with `recover` on the user folder's layout is restored; either way
// every device is queued for login.
void RestoreSession(bool recover, const QString& userFolder, CAppContext& context, CDataCenter& center,
                    const RestoreHooks& hooks);

}  // namespace preview
