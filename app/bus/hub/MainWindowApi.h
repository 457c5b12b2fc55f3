#pragma once
// The process-wide main-window pointer as the rest of the program sees it: the command hub and
// the emitters that hand bus results to the pages on the GUI thread.
#include "app/core/records/BusRecords.h"

#include <QString>

namespace hub {

class IMainWindow {
public:
    virtual ~IMainWindow() = default;
    // Sends a command record to the bus; a request gets its sequence number and is parked.
    virtual int PostCommand(COMMAND_MSG* msg) = 0;
    virtual void ResetWnd(int window, int type) = 0;
    virtual void SetActiveWnd(int window) = 0;
    virtual void SetWndTitle(int window, int type, const QString& text) = 0;
    virtual void SetWndMessage(int window, int type, const QString& text) = 0;
    virtual void FreshRtMonitor(int window) = 0;
    virtual void StartReconnectTimer() = 0;
    virtual void UpdateDevice(long deviceId) = 0;
    virtual void ShowTipMessage(const QString& text, bool show) = 0;
    virtual void InsertAlarmInfo(const COMMAND_MSG& msg) = 0;
    virtual void InsertOperateInfo(const COMMAND_MSG& msg) = 0;
    // A device finished its login (the configuration handle follows up).
    virtual void NotifyDeviceLogined(long deviceId) = 0;
};

// Set by the main window first thing in its constructor and cleared by its destructor.
void SetMainWindow(IMainWindow* window);
IMainWindow* GetMainWindow();

}  // namespace hub
