#pragma once
// What the GUI-side handles reach outside the bus: the main window's hub (posting), its relay
// methods (each emits a signal that the widgets take on the GUI thread, so every call here is
// safe from any thread and never waits for the GUI), the live view, the alarm video dialog, the
// e-map, and the local recording index. The main window implements them; tests record them.
#include "app/core/records/AppRecords.h"
#include "app/core/records/BusRecords.h"

#include <QString>

class CPlayWndInfo;
struct KD_Record_Result_Info;

class IBusPoster {
public:
    // The hub's PostCommand: a request gets its Seq written into `msg`.
    virtual int PostCommand(COMMAND_MSG* msg) = 0;

protected:
    ~IBusPoster() = default;
};

class IMainWndRelay {
public:
    virtual void ResetWnd(int window, int kind) = 0;
    virtual void SetWndTitle(int window, int kind, const QString& text) = 0;
    virtual void SetWndMessage(int window, int kind, const QString& text) = 0;
    virtual void SetWndBtnState(int window, int button, bool state) = 0;
    virtual void RefreshWndBtnStatus(int window) = 0;
    virtual void FreshRtMonitor(int window) = 0;
    virtual void SetActiveWnd(int window) = 0;
    virtual void SetChannelImage(void* treeItem, int channel, int icon, int singleNode, int alarmOut) = 0;
    virtual void SetDevImage(void* treeItem, int icon, int singleNode) = 0;
    virtual void CreateDevChannelItem(void* treeItem, int devId, int channels, int secondCount,
                                      int singleNode) = 0;
    virtual void StartReconnectTimer() = 0;
    virtual void InsertDeviceToPlaybackDlg(int devId, int flag) = 0;
    virtual void DelGroupDevFromPlaybackDlg(int devId, int groupId, int flag) = 0;
    virtual void UpdateDevice(int devId) = 0;
    virtual void ShowTipMessage(const QString& text, int showFlag) = 0;
    virtual void NotifyDeviceLogined(int devId) = 0;
    virtual void InsertAlarmInfo(COMMAND_MSG msg) = 0;
    virtual void InsertOperateInfo(COMMAND_MSG msg) = 0;

protected:
    ~IMainWndRelay() = default;
};

// The live view's grid and panel, reached queued: the tour thread calls SetFunctionParam too.
class ILiveViewRelay {
public:
    virtual void SetFunctionParam(int window, int function) = 0;
    virtual void OnDeviceMessage(COMMAND_MSG msg) = 0;

protected:
    ~ILiveViewRelay() = default;
};

// The alarm video dialog and the e-map dialog, as the main window holds them.
class IAlarmPages {
public:
    virtual bool HasAlarmVideoDlg() = 0;
    virtual void ShowAlarmVideoDlg() = 0;
    // Takes over the job's rule copy.
    virtual void OpenAlarmLinkVideo(const ALARM_LINK_JOB& job) = 0;
    virtual void OpenWndVideo(int devId, int channel, int streamType, int window, bool capture,
                              const QString& title, int openMode) = 0;
    virtual void ShowEmap() = 0;
    virtual void PostEmapAlarm(int devId, int channel, int channelType, int state) = 0;
    virtual void PostAllAlarmMiss(int devId) = 0;

protected:
    ~IAlarmPages() = default;
};

// The local recording index and its disk-space recycler.
class IRecordIndex {
public:
    virtual bool InsertRecord(const KD_Record_Result_Info& entry) = 0;
    virtual void StartRecycle(int kind, bool waitForEnd) = 0;

protected:
    ~IRecordIndex() = default;
};

// The set the live-view handle works with; a null member drops that kind of effect.
struct HANDLE_HOST {
    IBusPoster* poster = nullptr;
    IMainWndRelay* relay = nullptr;
    ILiveViewRelay* liveView = nullptr;
    IAlarmPages* alarmPages = nullptr;
    IRecordIndex* recordIndex = nullptr;
};

// The playback page, registered by the page itself when it is built.
class IPlaybackPage {
public:
    // Status 0 waiting, 1 downloading, 4 failed.
    virtual void FlushDownLoadStatus(int playId, int status, const QString& text) = 0;
    // Windows 0-8; any other value is ignored by the page.
    virtual void ResetWndBtnStatus(int window) = 0;

protected:
    ~IPlaybackPage() = default;
};
