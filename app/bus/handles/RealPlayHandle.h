#pragma once
// The GUI-side front end of the live video windows: turns the pages' and the tour's actions into
// bus records (posted through the main window's hub), keeps the open requests that wait for a
// device login, and takes the replies and notifications that come back on the dispatch thread.
// Request operations run on the GUI thread (OpenVideo also on the tour thread); every change of a
// window record holds the application context's window lock.
#include "app/bus/handles/HandleHost.h"
#include "app/bus/handles/ParkedRequests.h"
#include "app/core/BusClock.h"
#include "app/core/records/BusRecords.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <set>

class CAppContext;
class CDataCenter;
class CDeviceRef;
class CPlayWndInfo;

class CRealPlayHandle {
public:
    // The process-wide handle over the process's context and data center; the main window sets
    // its host before the first post.
    static CRealPlayHandle* GetInstance();
    static void ReleaseInstance();

    CRealPlayHandle(CAppContext& context, CDataCenter& center, BusClock clock = BusClock::System());
    CRealPlayHandle(const CRealPlayHandle&) = delete;
    CRealPlayHandle& operator=(const CRealPlayHandle&) = delete;

    void SetHost(const HANDLE_HOST& host) { m_host = host; }
    const HANDLE_HOST& Host() const { return m_host; }

    // ---- Requests ----
    void LoginDevice(int devId);
    void AddAutoLogin(int devId);
    void RemoveAutoLogin(int devId);
    void SetDeviceDisconnected(int devId);
    void LogoutDevice(int devId);
    void CloseDeviceAndLogout(int devId, int loginHandle, int protocolId);
    void OpenVideo(int devId, int channel, int streamType, int window, int openMode);
    void CloseVideoInWindow(int window, int openMode);
    void CloseVideoByChannel(int devId, int channel);
    bool CloseDeviceVideos(int devId, uint8_t logoutAfter);
    void ReleaseDevice(int devId);
    void StartTalk(int devId, int channel);
    void StopTalk(int devId);
    void StartRecord(CPlayWndInfo* record);
    void StopRecord(CPlayWndInfo* record);
    int StartRecordAll();
    void StopRecordAll();
    int ToggleRecord(int window);
    bool CapturePicture(int window, const QString& path, int format);
    bool OpenSound(CPlayWndInfo* record);
    bool CloseSound(CPlayWndInfo* record);
    bool SetVideoColor(int brightness, int contrast, int saturation, int hue);
    bool GetVideoColor(CPlayWndInfo* record);
    bool SetVolume(CPlayWndInfo* record, int level);
    void GetVolume(CPlayWndInfo* record);
    void SendPtzCommand(int command, int stop, int speed);
    int SaveContext(COMMAND_MSG msg) { return m_parked.SaveContext(msg); }
    int TakeContext(int id, COMMAND_MSG* out) { return m_parked.TakeContext(id, out); }
    size_t ParkedCount() const { return m_parked.Count(); }

    // ---- Results (dispatch thread) ----
    int OnCommandResult(const COMMAND_MSG& request, const COMMAND_MSG& reply);
    int OnNotify(const COMMAND_MSG& msg);

private:
    // Window records by kind; null outside the grid (live 0-63, alarm 0-8).
    CPlayWndInfo* LiveWnd(int n) const;
    CPlayWndInfo* AlarmWnd(int n) const;
    CPlayWndInfo* WndForMode(int n, int openMode) const;

    void PostDevice(int code, int kind, int devId);
    void Post(COMMAND_MSG& msg);
    void PostCloseWindow(const CPlayWndInfo& record);
    COMMAND_MSG BuildOpenRecord(int devId, int channel, int streamType, int window, int openMode,
                                const CPlayWndInfo* record) const;
    void SendOpen(CDeviceRef& device, int channel, int streamType, int window, int openMode,
                  CPlayWndInfo* record);
    int CheckSpaceAndRecord(CPlayWndInfo* record);
    void PostRecordRequest(int code, CPlayWndInfo* record, int subType);
    // False for no record or a window not live; else whether its channel records manually.
    bool LiveRecordState(CPlayWndInfo* record, bool* recording);
    bool PostChannelRecord(int code, CPlayWndInfo* record, int subType);

    void OnCloseWindowReply(const COMMAND_MSG& request);
    void OnCloseDeviceReply(const COMMAND_MSG& request, const COMMAND_MSG& reply);
    void OnRecordReply(const COMMAND_MSG& request);
    void OnExchangeReply(const COMMAND_MSG& reply);
    void OnLoginReply(const COMMAND_MSG& request, const COMMAND_MSG& reply);
    void ResumeParked(const COMMAND_MSG& request, const COMMAND_MSG& reply);
    void OnOpenResult(const COMMAND_MSG& msg);
    void OnDeviceState(const COMMAND_MSG& msg);
    void OnStreamClosed(const COMMAND_MSG& msg);
    int OnLinkageJob(const COMMAND_MSG& msg);
    void OnRecordState(const COMMAND_MSG& msg);
    void OnDiskLow();
    void OnCaptureResult(const COMMAND_MSG& msg);
    void LogOperation(const QString& text);
    void SetTreeIcon(CDeviceRef& device, int channel, int icon);
    // Tells the main window that a device logged in (it then reads the device's screen
    // division), once per time the device comes online, whichever path logged it in: the
    // login reply of a request, or the state notice of a login the module made on its own
    // (start-up, reconnect, a configuration request).
    void AnnounceLogin(int devId, bool replied);
    void ForgetLogin(int devId);

    CAppContext& m_context;
    CDataCenter& m_center;
    BusClock m_clock;
    HANDLE_HOST m_host;
    CParkedRequests m_parked;
    std::mutex m_announcedMutex;
    std::set<int> m_announced;  // devices announced since they last came online
};
