/*
 * Holds the playback state of one video window: which device and channel it shows, how it plays,
 * its time bar and the surface it draws on. Reset returns the playback part to its idle values and
 * CopyState takes over another window's stream, but neither touches the window number or the
 * surface. The surface is registered in CHandleTable, and its key lives until SetSurface replaces
 * it or the destructor runs.
 */
#include "app/core/PlayWndInfo.h"

#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "platform/DebugOutput.h"

#include <cstdio>
#include <cstring>

CPlayWndInfo::CPlayWndInfo(int wndNo)
    : nWndNo(wndNo)
{
    Reset();
}

CPlayWndInfo::~CPlayWndInfo()
{
    // Releases the handle key, so that it no longer resolves to this window's surface.
    SetSurface(nullptr, 0);
    delete[] pTimeBar;
}

void CPlayWndInfo::Reset()
{
    char line[128];
    // Must run before the fields are cleared, as it logs the device and channel being given up.
    std::snprintf(line, sizeof line, "Reset pwndInfo- nwndNo %d Dev: %u nChannel %d\n", nWndNo,
                  static_cast<unsigned>(nDevID), nChannelNo);
    platform::DebugOutput(line);

    nPlayStatus = 0;
    nState = 0;
    nOpenMode = 0;
    nRealPlayType = 0;
    bReconnecting = false;
    nDevID = 0;
    nChannelNo = 0;
    nPlaySpeed = core::kNormalPlaySpeed;
    nSessionID = 0;
    tLastSeek = 0;
    bByTime = false;
    bRecording = false;
    bSoundOn = false;
    bHasAudio = false;
    bAudioSending = false;
    nMouseFunc = core::kNoMouseFunc;
    bWaitStart = false;
    tAlarmStart = 0;
    nAlarmStay = 0;
    pPartner = nullptr;
    bPairFirst = false;
    delete[] pTimeBar;
    // Null marks the buffer as absent: SaveTimeBar then allocates a new one, and a second Reset or
    // the destructor deletes nothing.
    pTimeBar = nullptr;
    strTitle.clear();
    nPicture = 0;
    nFileSize = 0;
    tStart = 0;
    tEnd = 0;
    tCurrent = 0;

    platform::DebugOutput("Reset pwndInfo\n");
}

// What belongs to the target window stays as it is: its number, surface, partner, mouse function,
// sound switch and last seek time. The time bar is not copied either, so the two objects never
// share a buffer that both would delete.
void CPlayWndInfo::CopyState(const CPlayWndInfo& other)
{
    nPlayStatus = other.nPlayStatus;
    nState = other.nState;
    nOpenMode = other.nOpenMode;
    nRealPlayType = other.nRealPlayType;
    bReconnecting = other.bReconnecting;
    nDevID = other.nDevID;
    nChannelNo = other.nChannelNo;
    nPlaySpeed = other.nPlaySpeed;
    nSessionID = other.nSessionID;
    bByTime = other.bByTime;
    bRecording = other.bRecording;
    bHasAudio = other.bHasAudio;
    tAlarmStart = other.tAlarmStart;
    nAlarmStay = other.nAlarmStay;
    strTitle = other.strTitle;
    nPicture = other.nPicture;
    nFileSize = other.nFileSize;
    tStart = other.tStart;
    tEnd = other.tEnd;
    tCurrent = other.tCurrent;
}

bool CPlayWndInfo::IsSameStream(const CPlayWndInfo& other) const
{
    // The play type counts too: live view and playback of one channel would differ if their types
    // do, while IsShowing compares only device and channel.
    return nRealPlayType == other.nRealPlayType && nDevID == other.nDevID &&
           nChannelNo == other.nChannelNo;
}

bool CPlayWndInfo::IsShowing(int devId, int channel) const
{
    return nDevID == devId && nChannelNo == channel;
}

void CPlayWndInfo::SaveTimeBar(const uint32_t* timeBar)
{
    if (timeBar == nullptr)
        return;
    // The buffer is allocated on first use and then reused until Reset. `timeBar` must point to at
    // least kTimeBarSeconds values, as that many are copied.
    if (pTimeBar == nullptr)
        pTimeBar = new uint32_t[core::kTimeBarSeconds];
    std::memcpy(pTimeBar, timeBar, sizeof(uint32_t) * core::kTimeBarSeconds);
}

bool CPlayWndInfo::GetDeviceName(QString& name) const
{
    DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(nDevID);
    if (device == nullptr)
        return false;
    // Falls back to the device's address when its name is empty. fromUtf8 makes a copy, so the
    // text outlives the Release below.
    name = QString::fromUtf8(device->DevName[0] != '\0' ? device->DevName : device->Adress);
    device->Release();
    return true;
}

void CPlayWndInfo::SetSurface(QWidget* surface, WId nativeHandle)
{
    // Setting the same surface again keeps its key, so keys already passed on still resolve. A new
    // surface or null releases the old key first; otherwise its table entry would remain.
    if (surface != pSurface || surface == nullptr) {
        if (nSurfaceKey != 0)
            CHandleTable::GetInstance().Release(nSurfaceKey);
        // Key 0 stands for no surface, which is safe to test because Register gives only positive
        // keys for real addresses.
        nSurfaceKey = surface != nullptr ? CHandleTable::GetInstance().Register(surface) : 0;
    }
    pSurface = surface;
    hSurfaceWnd = nativeHandle;
}
