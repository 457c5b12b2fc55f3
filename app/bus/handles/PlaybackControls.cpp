// Pause, seek, speed, sound, volume, capture, clips and rectangles of the playback windows.
#include "app/bus/handles/PlaybackHandle.h"

#include "app/bus/handles/DeviceRef.h"
#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/HandleRecords.h"
#include "app/media/MediaConstants.h"
#include "app/core/AppContext.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/media/DecodeChannel.h"

#include <mutex>

using namespace handles;

namespace {
// Accepts null, so callers can pass the result of Wnd unchecked. A paused window still counts as
// playing, because pausing changes nPlayStatus and leaves nState alone.
bool IsPlaying(const CPlayWndInfo* record)
{
    return record != nullptr && (record->nState == kWndDevicePlayback || record->nState == kWndLocalPlayback);
}

// Direction and level of a speed step sent to the module.
struct SpeedStep {
    int speed;
    int direction;
    int level;
};
// Normal speed 1024 is level 0, and each level away from it doubles or halves the speed: 256 is
// 1024 / 4, so direction 0, level 2.
constexpr SpeedStep kSpeedSteps[] = {{128, 0, 3},  {256, 0, 2},  {512, 0, 1}, {1024, 1, 0},
                                     {2048, 1, 1}, {4096, 1, 2}, {8192, 1, 3}};
}  // namespace

// Toggles between nPlayStatus 1 (running) and 2 (paused). Device playback flips the record at once
// and posts a request; local playback asks the decode channel. An idle window is left alone but
// still gives true; false means there is no such window.
bool CPlaybackHandle::PausePlayback(int window)
{
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    CPlayWndInfo* record = Wnd(window);
    if (record == nullptr)
        return false;
    if (record->nState == kWndDevicePlayback) {
        const bool paused = record->nPlayStatus == 2;
        record->nPlayStatus = paused ? 1 : 2;
        if (record->pPartner != nullptr)
            record->pPartner->CopyState(*record);
        COMMAND_MSG msg = NewCommand(CMD_PAUSE_PLAYBACK, MSG_KIND_REQUEST);
        msg.Channel = record->nSessionID;
        msg.SubType = record->bByTime ? 1 : 0;
        // DeviceID carries the action here, not a device: 1 pauses, 0 resumes. The variable holds
        // the status from before the flip, so a running window (status 1) is now marked 2 and
        // sends 1.
        msg.DeviceID = paused ? 0 : 1;
        msg.Param6 = record->nWndNo;
        // -1 stands for no partner, since 0 is a valid window number.
        msg.Param2 = record->pPartner != nullptr ? record->pPartner->nWndNo : -1;
        Post(msg);
    } else if (record->nState == kWndLocalPlayback) {
        CDecodeChannel* channel = PairChannelOf(record);
        const bool pause = record->nPlayStatus == 1;
        // The status changes only once the channel has accepted the call, so a refused pause
        // leaves both records of the pair as they were.
        if (channel != nullptr && channel->PlayPause(pause)) {
            record->nPlayStatus = pause ? 2 : 1;
            if (record->pPartner != nullptr)
                record->pPartner->CopyState(*record);
        }
    }
    return true;
}

// The position goes to the device unchanged in Param5, while local playback turns thousandths into
// a fraction: 250 becomes 0.25.
bool CPlaybackHandle::SeekPlayback(int window, int position)
{
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    CPlayWndInfo* record = Wnd(window);
    if (record == nullptr)
        return false;
    if (record->nState == kWndDevicePlayback) {
        int secondCap = 0;
        int restart = 1;
        // Only the restart flag is used here. It stays 1 unless the device is a cloud-id one, and
        // it travels in the request's DeviceID field.
        ReadDeviceFlags(record->nDevID, &secondCap, &restart, false);
        COMMAND_MSG msg = NewCommand(CMD_SEEK_PLAYBACK, MSG_KIND_REQUEST);
        msg.Channel = record->nSessionID;
        msg.SubType = record->bByTime ? 1 : 0;
        msg.DeviceID = restart;
        msg.Param5 = position;
        msg.Param6 = record->nWndNo;
        msg.Param2 = -1;
        Post(msg);
        // Marks the window as waiting for the stream to start again and notes the time of the
        // seek, read from the clock given to the constructor.
        record->bWaitStart = true;
        record->tLastSeek = static_cast<int32_t>(m_clock.now());
        if (CDecodeChannel* channel = ChannelOf(record))
            channel->SetPlayPos(-1.0f);
    } else if (record->nState == kWndLocalPlayback) {
        if (CDecodeChannel* channel = ChannelOf(record))
            channel->SetPlayPos(static_cast<float>(static_cast<unsigned>(position) / 1000.0));
    }
    return true;
}

// Without synchronised playback one request goes out, for the session named in param. With it,
// every window in device playback gets the new start time and a request of its own, and the result
// tells whether at least one was posted.
bool CPlaybackHandle::SeekAllPlayback(const PLAYBACK_PARAM& param)
{
    if (!m_sync) {
        COMMAND_MSG msg = NewCommand(CMD_SEEK_PLAYBACK, MSG_KIND_REQUEST);
        msg.Channel = param.nSessionId;
        msg.SubType = 1;
        msg.DeviceID = 1;
        Post(msg);
        return true;
    }
    bool posted = false;
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    for (int n = 0; n < core::kPlaybackWndCount; ++n) {
        CPlayWndInfo* record = Wnd(n);
        if (record->nState != kWndDevicePlayback)
            continue;
        const int id = record->nSessionID;
        const int start = param.nPlayStart;
        // The start time must be in the store before the request is posted, because the message
        // carries just the session id. A session for which the store reports an error is skipped.
        // The lambda changes the start alone, so the other stored fields survive.
        if (m_store.ModifyPlaybackParam(id, [start](PLAYBACK_PARAM& stored) { stored.nPlayStart = start; }) != 0)
            continue;
        COMMAND_MSG msg = NewCommand(CMD_SEEK_PLAYBACK, MSG_KIND_REQUEST);
        msg.Channel = id;
        msg.SubType = 1;
        msg.DeviceID = 1;
        Post(msg);
        posted = true;
    }
    return posted;
}

bool CPlaybackHandle::PlayFast(int window)
{
    return StepSpeed(window, true);
}

bool CPlaybackHandle::PlaySlow(int window)
{
    return StepSpeed(window, false);
}

// Doubles or halves the speed of a running window; a paused one is refused. From 1024, a faster
// step gives 2048, which the table sends as direction 1, level 1. The local decode channel is
// stepped as well, for device and local playback alike.
bool CPlaybackHandle::StepSpeed(int window, bool faster)
{
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    CPlayWndInfo* record = Wnd(window);
    if (!IsPlaying(record) || record->nPlayStatus == 2)
        return false;
    // Stops at both ends, so a window that starts at 1024 stays on the powers of two from 128 to
    // 8192, and each of these has an exact match in the table.
    if ((faster && record->nPlaySpeed >= kFastestSpeed) || (!faster && record->nPlaySpeed <= kSlowestSpeed))
        return false;
    const int speed = faster ? record->nPlaySpeed * 2 : record->nPlaySpeed / 2;
    if (record->nState == kWndDevicePlayback) {
        for (const SpeedStep& step : kSpeedSteps) {
            if (step.speed != speed)
                continue;
            COMMAND_MSG msg = NewCommand(CMD_PLAYBACK_SPEED, MSG_KIND_REQUEST);
            msg.Channel = record->nSessionID;
            msg.SubType = record->nPlayMode;
            msg.Param1 = step.direction;
            msg.Param5 = step.level;
            Post(msg);
        }
    }
    CDecodeChannel* channel = ChannelOf(record);
    if (channel == nullptr)
        return false;
    if (faster)
        channel->PlayFast();
    else
        channel->PlaySlow();
    record->nPlaySpeed = speed;
    if (record->pPartner != nullptr)
        record->pPartner->nPlaySpeed = speed;
    return true;
}

// Sound is handled on the pair's shared channel, so either window of a pair can switch it. For an
// idle window, switching off still silences all players, yet the result is false.
bool CPlaybackHandle::SetSound(int window, uint8_t on)
{
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    CPlayWndInfo* record = Wnd(window);
    if (record == nullptr || m_channels == nullptr)
        return false;
    if (record->nState == kWndIdle) {
        if (on == 0)
            m_channels->StopAllPlayerSound();
        return false;
    }
    CDecodeChannel* channel = PairChannelOf(record);
    if (!IsPlaying(record) || channel == nullptr)
        return false;
    if (on == 0) {
        record->bSoundOn = false;
        return m_channels->StopAllPlayerSound();
    }
    // Talk owns the sound while it runs.
    if (m_context.m_nTalkingDevice != 0)
        return false;
    // Silences the other players first, so that the sound of two windows does not overlap.
    m_channels->StopAllPlayerSound();
    record->bSoundOn = true;
    return channel->PlaySound();
}

void CPlaybackHandle::SetVolume(int window, int level)
{
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    CPlayWndInfo* record = Wnd(window);
    if (!IsPlaying(record))
        return;
    if (CDecodeChannel* channel = ChannelOf(record))
        channel->SetVolume(level * media::kVolumeStep);
}

int CPlaybackHandle::GetVolume(int window)
{
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    CPlayWndInfo* record = Wnd(window);
    CDecodeChannel* channel = IsPlaying(record) ? ChannelOf(record) : nullptr;
    if (channel == nullptr)
        return 1;
    // Masks the low 16 bits and multiplies before dividing, so the integer division does not lose
    // the level. Raw 0 gives 1 and raw kVolumeMax gives kVolumeLevels; the 1 added below the top
    // keeps the result from ever being 0.
    const int v = (channel->GetVolume() & 0xFFFF) * media::kVolumeLevels / media::kVolumeMax;
    return v != media::kVolumeLevels ? v + 1 : media::kVolumeLevels;
}

bool CPlaybackHandle::CapturePicture(int window, const QString& fileName, int pictureType)
{
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    // PairChannelOf gives null for a missing record, so an unknown window ends as false without a
    // check of its own.
    CDecodeChannel* channel = PairChannelOf(Wnd(window));
    return channel != nullptr && channel->CatchPic(fileName.toUtf8().constData(), pictureType);
}

// Starts or stops a clip on the pair's shared channel. The recording flag is kept under the window
// that owns this channel, which may not be the window passed in.
bool CPlaybackHandle::RecordClip(int window, const QString& fileName, int recordType, uint8_t on)
{
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    CPlayWndInfo* record = Wnd(window);
    CDecodeChannel* channel = PairChannelOf(record);
    if (channel == nullptr)
        return false;
    // Turns the decode port back into a window number, for example 66 - 64 = 2. The range check
    // guards the array index below.
    const int pairWindow = channel->Port() - kPlaybackPortBase;
    if (pairWindow < 0 || pairWindow >= core::kPlaybackWndCount)
        return false;
    m_clipRecording[static_cast<size_t>(pairWindow)] = on != 0;
    if (on != 0)
        return channel->StartDataRecord(fileName.toUtf8().constData(), recordType);
    return channel->StopDataRecord();
}

// Uses the window's own channel, not the pair's. A result other than null implies that the record
// exists, and the rectangle methods rely on this when they read its surface.
CDecodeChannel* CPlaybackHandle::OpenedChannelOf(const CPlayWndInfo* record) const
{
    CDecodeChannel* channel = record != nullptr && record->nState != kWndIdle ? ChannelOf(record) : nullptr;
    return channel != nullptr && channel->IsOpened() ? channel : nullptr;
}

bool CPlaybackHandle::SetDrawRect(int window, const QPoint& corner1, const QPoint& corner2)
{
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    CPlayWndInfo* record = Wnd(window);
    CDecodeChannel* channel = OpenedChannelOf(record);
    // The channel test must come first: it also protects the read of record->pSurface. The channel
    // reports success as 0, which becomes true here.
    return channel != nullptr && channel->DrawRectangle(record->pSurface, corner1, corner2) == 0;
}

bool CPlaybackHandle::SetZoomRect(int window, const QPoint& corner1, const QPoint& corner2)
{
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    CPlayWndInfo* record = Wnd(window);
    CDecodeChannel* channel = OpenedChannelOf(record);
    return channel != nullptr && channel->SetZoomRegion(record->pSurface, corner1, corner2, true) == 0;
}
