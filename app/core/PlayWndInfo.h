#pragma once
// What one video cell shows and in which state it is. The application context owns 82 of them
// (live, alarm-video and playback cells); handles and pages read and write the fields directly.
#include <QString>
#include <qwindowdefs.h>

#include <cstdint>

class QWidget;

class CPlayWndInfo {
public:
    explicit CPlayWndInfo(int wndNo);
    ~CPlayWndInfo();
    CPlayWndInfo(const CPlayWndInfo&) = delete;
    CPlayWndInfo& operator=(const CPlayWndInfo&) = delete;

    // Back to idle; the window number, surface, native handle and playback mode stay.
    void Reset();
    // Takes the play state of `other` (the title included); identity, surface, sound, mouse
    // function, partner and time bar stay this record's own.
    void CopyState(const CPlayWndInfo& other);
    bool IsSameStream(const CPlayWndInfo& other) const;
    bool IsShowing(int devId, int channel) const;
    // Keeps a copy of a day's time bar (86400 colour values); the buffer is made once and reused.
    void SaveTimeBar(const uint32_t* timeBar);
    // The device's name, or its address when the name is empty. False when the device is unknown.
    bool GetDeviceName(QString& name) const;
    // Takes the cell's render surface: its key in the process-wide handle table (what bus
    // requests carry in place of the surface's address) is registered here and released when
    // the surface leaves the record.
    void SetSurface(QWidget* surface, WId nativeHandle);

    QWidget* pSurface = nullptr;
    int32_t nWndNo = 0;
    WId hSurfaceWnd = 0;
    int32_t nSurfaceKey = 0;    // handle-table key of pSurface, 0 when none
    int32_t nPlayStatus = 0;    // 1 playing, 2 playback paused
    int32_t nState = 0;         // 0 idle, 1 live, 2 device playback, 3 local file playback
    int32_t nOpenMode = 0;      // 1 user, 2 alarm linkage, 3 tour
    int32_t nRealPlayType = 0;  // 1 main stream, 2 sub stream
    int32_t nPlayMode = 0;      // 0 by record file, 1 by time
    bool bReconnecting = false;
    int32_t nDevID = 0;
    int32_t nChannelNo = 0;
    int32_t nPlaySpeed = 0;
    int32_t nSessionID = 0;
    int32_t tLastSeek = 0;
    bool bByTime = false;
    bool bRecording = false;
    bool bSoundOn = false;
    bool bHasAudio = false;
    bool bAudioSending = false;  // the device's audio is being sent to this window
    int32_t nMouseFunc = 0;
    bool bWaitStart = false;
    uint32_t tAlarmStart = 0;
    uint32_t nAlarmStay = 0;
    CPlayWndInfo* pPartner = nullptr;
    bool bPairFirst = false;
    uint32_t* pTimeBar = nullptr;
    QString strTitle;
    // The record file or time range a playback window plays.
    int32_t nPicture = 0;
    int32_t nFileSize = 0;
    int32_t tStart = 0;
    int32_t tEnd = 0;
    int32_t tCurrent = 0;
};
