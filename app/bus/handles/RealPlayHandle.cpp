/*
 * Turns live-view actions of the GUI into command messages: device login, talk, snapshot, sound,
 * colour, volume and PTZ. The usual path is to find the window's record, copy its device and
 * channel under the window lock, fill the message and post it after the lock is released. Nothing
 * here waits for a reply, so a return of true does not mean that the device has carried out the
 * command. The meaning of SubType and the Param fields depends on the command code.
 */
#include "app/bus/handles/RealPlayHandle.h"

#include "app/bus/handles/DeviceRef.h"
#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/HandleRecords.h"
#include "app/bus/handles/HandleText.h"
#include "app/bus/handles/PtzCommandTable.h"
#include "app/bus/handles/WindowKeys.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/util/AnsiText.h"

#include <QDebug>

#include <cstring>
#include <mutex>

using namespace handles;

namespace {
CRealPlayHandle* g_instance = nullptr;
std::mutex g_instanceMutex;
}  // namespace

CRealPlayHandle* CRealPlayHandle::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance == nullptr)
        g_instance = new CRealPlayHandle(*CAppContext::GetInstance(), *CDataCenter::GetInstance());
    return g_instance;
}

void CRealPlayHandle::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // Pointers and references taken from GetInstance earlier are dead after this. A later
    // GetInstance builds a new handle.
    delete g_instance;
    g_instance = nullptr;
}

CRealPlayHandle::CRealPlayHandle(CAppContext& context, CDataCenter& center, BusClock clock)
    : m_context(context), m_center(center), m_clock(std::move(clock))
{
}

CPlayWndInfo* CRealPlayHandle::LiveWnd(int n) const
{
    // The range is checked before the context is asked, so the callers need to test for null
    // alone.
    return n >= 0 && n < core::kLiveWndCount ? m_context.GetWndInfo(n) : nullptr;
}

CPlayWndInfo* CRealPlayHandle::AlarmWnd(int n) const
{
    return m_context.GetAlarmWndInfo(n);
}

CPlayWndInfo* CRealPlayHandle::WndForMode(int n, int openMode) const
{
    // Alarm video has its own set of windows, so the same number can mean two different records.
    return openMode == kOpenAlarmVideo ? AlarmWnd(n) : LiveWnd(n);
}

void CRealPlayHandle::Post(COMMAND_MSG& msg)
{
    // Without a poster the message is dropped without a sign, and callers that return true still
    // do so.
    if (m_host.poster != nullptr)
        m_host.poster->PostCommand(&msg);
}

void CRealPlayHandle::PostDevice(int code, int kind, int devId)
{
    COMMAND_MSG msg = NewCommand(code, kind, devId);
    Post(msg);
}

// ---- Device login and logout ----

void CRealPlayHandle::LoginDevice(int devId)
{
    PostDevice(CMD_LOGIN_DEVICE, MSG_KIND_REQUEST, devId);
}

void CRealPlayHandle::AddAutoLogin(int devId)
{
    PostDevice(CMD_AUTO_LOGIN_ADD, MSG_KIND_NOTIFY, devId);
}

void CRealPlayHandle::RemoveAutoLogin(int devId)
{
    PostDevice(CMD_AUTO_LOGIN_REMOVE, MSG_KIND_NOTIFY, devId);
}

void CRealPlayHandle::SetDeviceDisconnected(int devId)
{
    PostDevice(CMD_DEVICE_OFFLINE, MSG_KIND_NOTIFY, devId);
}

void CRealPlayHandle::ReleaseDevice(int devId)
{
    PostDevice(CMD_DEVICE_RELEASED, MSG_KIND_NOTIFY, devId);
}

// ---- Talk ----

void CRealPlayHandle::StartTalk(int devId, int channel)
{
    COMMAND_MSG msg = NewCommand(CMD_START_TALK, MSG_KIND_REQUEST);
    msg.DeviceID = devId;
    msg.Channel = channel;
    Post(msg);
    // Set as soon as the request is posted, before any reply has come.
    m_context.m_nTalkingDevice = devId;
}

void CRealPlayHandle::StopTalk(int devId)
{
    COMMAND_MSG msg = NewCommand(CMD_STOP_TALK, MSG_KIND_REQUEST);
    msg.DeviceID = devId;
    Post(msg);
    // 0 means that no device is being talked to.
    m_context.m_nTalkingDevice = 0;
}

// ---- Snapshot, sound, colour and volume ----

bool CRealPlayHandle::PostChannelRecord(int code, CPlayWndInfo* record, int subType)
{
    if (record == nullptr)
        return false;
    COMMAND_MSG msg = NewCommand(code, MSG_KIND_NOTIFY);
    {
        // Device and channel are read under one lock, so the pair belongs to the same moment.
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        msg.DeviceID = record->nDevID;
        msg.Channel = record->nChannelNo;
    }
    // Each command gives this field its own meaning: the sound flag for opening sound, the level
    // for setting volume.
    msg.SubType = subType;
    Post(msg);
    return true;
}

bool CRealPlayHandle::CapturePicture(int window, const QString& path, int format)
{
    CPlayWndInfo* record = LiveWnd(window);
    if (record == nullptr)
        return false;
    COMMAND_MSG msg = NewCommand(CMD_CAPTURE, MSG_KIND_NOTIFY);
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        // Checked under the same lock as the ids, so the snapshot is asked for the channel that
        // was found playing.
        if (record->nPlayStatus != 1)
            return false;
        msg.DeviceID = record->nDevID;
        msg.Channel = record->nChannelNo;
        msg.Param1 = record->nOpenMode;
    }
    msg.SubType = kManualSnapshotReason;
    msg.Param5 = format;
    // Text1 is a fixed buffer, so its size goes along as the limit for the converted path.
    Utf8ToAnsi(path.toUtf8().constData(), msg.Text1, sizeof msg.Text1);
    Post(msg);
    return true;
}

bool CRealPlayHandle::OpenSound(CPlayWndInfo* record)
{
    int opened = 0;
    if (record != nullptr) {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        // The flag is read under the lock and sent along. A null record skips this and makes
        // PostChannelRecord return false.
        opened = record->bSoundOn ? 1 : 0;
    }
    return PostChannelRecord(CMD_OPEN_SOUND, record, opened);
}

bool CRealPlayHandle::CloseSound(CPlayWndInfo* record)
{
    return PostChannelRecord(CMD_CLOSE_SOUND, record, 1);
}

bool CRealPlayHandle::SetVideoColor(int brightness, int contrast, int saturation, int hue)
{
    // Works on the active live window, while GetVideoColor takes its record from the caller.
    CPlayWndInfo* record = LiveWnd(m_context.m_nActiveLiveWnd);
    if (record == nullptr)
        return false;
    COMMAND_MSG msg = NewCommand(CMD_SET_COLOR, MSG_KIND_NOTIFY);
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        if (record->nPlayStatus != 1)
            return false;
        msg.DeviceID = record->nDevID;
        msg.Channel = record->nChannelNo;
    }
    msg.SubType = brightness;
    msg.Param1 = contrast;
    // Saturation and hue travel in ContextID and Seq, so in this command these two fields are not
    // identifiers.
    msg.ContextID = saturation;
    msg.Seq = hue;
    Post(msg);
    return true;
}

bool CRealPlayHandle::GetVideoColor(CPlayWndInfo* record)
{
    if (record == nullptr)
        return false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        // A window that is not playing is turned down before any message is built.
        if (record->nPlayStatus != 1)
            return false;
    }
    return PostChannelRecord(CMD_GET_COLOR, record, 0);
}

bool CRealPlayHandle::SetVolume(CPlayWndInfo* record, int level)
{
    PostChannelRecord(CMD_SET_VOLUME, record, level);
    return true;
}

void CRealPlayHandle::GetVolume(CPlayWndInfo* record)
{
    PostChannelRecord(CMD_GET_VOLUME, record, 0);
}

// ---- PTZ ----

void CRealPlayHandle::SendPtzCommand(int command, int stop, int speed)
{
    CPlayWndInfo* record = LiveWnd(m_context.m_nActiveLiveWnd);
    if (record == nullptr)
        return;
    // The code is 0 for now; BuildPtzCommand puts in the real one.
    COMMAND_MSG msg = NewCommand(0, MSG_KIND_REQUEST);
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        // PTZ goes to live video alone. A playback or idle window in the active place sends
        // nothing.
        if (record->nState != kWndLive)
            return;
        msg.DeviceID = record->nDevID;
        msg.Channel = record->nChannelNo;
    }
    PTZ_PRESS press;
    press.command = command;
    press.stop = stop;
    // Speed 0 means "use the panel's": with the panel at 5, a press with 0 goes out as 5 and a
    // press with 3 stays 3.
    press.speed = speed == 0 ? m_context.m_nPtzSpeed : speed;
    press.preset = m_context.m_nPtzPreset;
    press.cruise = m_context.m_nPtzCruise;
    PTZ_STATE state;
    // The channel's state decides whether a start button sends its stop command. If the lookup
    // fails, hasState is false and the activity is ignored.
    press.hasState = m_center.GetPtzState(ChannelKey(msg.DeviceID, msg.Channel), &state) == 0;
    press.activity = state.Activity;
    // A press that maps to no command ends here, and the half-filled message is thrown away.
    if (!BuildPtzCommand(press, &msg))
        return;
    qDebug("send------ptz\n");
    Post(msg);
    qDebug("after send------ptz\n");
}
