// Playback and download requests (403-408) on the module's thread.
#include "app/bus/playback/PlayBackMdl.h"

#include "app/bus/BusConstants.h"
#include "app/bus/playback/PlaybackConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/media/playback/PlaybackConstants.h"

#include <cstring>

namespace {

// Decides which kind of store record a request's key refers to: a time range for these modes, a
// recorded file for the others.
bool IsTimeMode(int mode)
{
    return mode == media::kModePlayTime || mode == media::kModeDownloadTime;
}

bool IsDownloadMode(int mode)
{
    return mode == media::kModeDownloadFile || mode == media::kModeDownloadTime;
}

// A text field of a record, up to its terminator or its size.
QString FieldText(const char* text, size_t size)
{
    return QString::fromUtf8(text, static_cast<int>(strnlen(text, size)));
}

}  // namespace

// Like the other handlers here, it sends the answer itself only on success and returns 0; on
// failure it sends nothing and returns the error code.
int CPlayBackMdl::HandleStart(const MODULE_MSG& msg)
{
    const int mode = msg.SubType;
    REQUEST_RECORD record;
    if (!ReadRecord(msg.Channel, IsTimeMode(mode), &record))
        return playback::kPlaybackFailed;
    DEVICE_INFO* device = m_env.session.live.center->FindDevice(record.DeviceId());
    if (device == nullptr)
        return playback::kUnknownDevice;
    // The device reference is released on every path below.
    struct Release {
        DEVICE_INFO* device;
        ~Release() { device->Release(); }
    } release{device};

    CPlaybackSession* session = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        // operator[] inserts a null pointer for a new key, and `slot` refers to that map entry, so
        // the assignment below stores the new session in the map.
        CPlaybackSession*& slot = m_sessions[record.Key()];
        if (slot == nullptr)
            slot = new CPlaybackSession(this, m_env.session);
        // The pointer is copied out because `slot` may only be used under the lock. The start
        // itself then runs without holding up other lookups.
        session = slot;
    }
    // A nonzero handle means the session is in use. Since all modes of a channel share one
    // session, a running download also blocks playback of that channel until it is stopped.
    if (session->Handle() != 0)
        return playback::kSessionBusy;
    // record.info is filled only in the file modes, so a time download must not read this flag
    // from it.
    if (mode == media::kModeDownloadFile)
        session->SetOpenAfterStop(record.info.bDirectDownload != 0);
    if (IsDownloadMode(mode))
        session->SetDownloadFileName(FieldText(msg.Text1, sizeof msg.Text1), false);

    int handle = 0;
    if (record.byTime)
        handle = session->StartByTime(mode == media::kModeDownloadTime, record.param);
    else
        handle = session->StartByRecordFile(mode == media::kModeDownloadFile, record.info, msg.DeviceID != 0, 0);
    // A session that did not start stays for the channel's next 403.
    if (handle <= 0)
        return playback::kPlaybackFailed;
    Answer(msg, 0);
    return 0;
}

int CPlayBackMdl::HandleStop(const MODULE_MSG& msg)
{
    REQUEST_RECORD record;
    if (!ReadRecord(msg.Channel, IsTimeMode(msg.SubType), &record))
        return playback::kPlaybackFailed;
    CPlaybackSession* session = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        const auto found = m_sessions.find(record.Key());
        if (found == m_sessions.end())
            return playback::kPlaybackFailed;
        session = found->second;
        // Once it is out of the map no later request can find the session, so it can be stopped
        // and deleted after the lock is released.
        m_sessions.erase(found);
    }
    session->StopPlayback();
    delete session;
    Answer(msg, 0);
    return 0;
}

int CPlayBackMdl::HandlePause(const MODULE_MSG& msg)
{
    CPlaybackSession* session = SessionOf(msg.Channel, IsTimeMode(msg.SubType));
    if (session == nullptr || !session->PausePlayback())
        return playback::kPlaybackFailed;
    Answer(msg, 0);
    return 0;
}

int CPlayBackMdl::HandleSeek(const MODULE_MSG& msg)
{
    REQUEST_RECORD record;
    CPlaybackSession* session = SessionOf(msg.Channel, IsTimeMode(msg.SubType), &record);
    if (session == nullptr)
        return playback::kPlaybackFailed;
    // DeviceID carries a yes/no flag here, not a device; the device comes from the stored record.
    const bool restart = msg.DeviceID != 0;
    // A seek by time takes its target from the freshly read record, while a seek in a file takes
    // it from Param5. That is why the record is read again for each seek.
    const bool done = record.byTime ? session->SeekByTime(0, record.param, restart)
                                    : session->SeekByRecordFile(msg.Param5, record.info, restart);
    if (!done)
        return playback::kPlaybackFailed;
    Answer(msg, 0);
    return 0;
}

int CPlayBackMdl::HandleControl(const MODULE_MSG& msg)
{
    // Here any nonzero mode reads the time record.
    CPlaybackSession* session = SessionOf(msg.Channel, msg.SubType != 0);
    if (session == nullptr || !session->PlaybackControl(msg.Param1, msg.Param5))
        return playback::kPlaybackFailed;
    Answer(msg, 0);
    return 0;
}

int CPlayBackMdl::HandlePassword(const MODULE_MSG& msg)
{
    REQUEST_RECORD record;
    // Other modes and a missing record count as nothing to do and are answered with success, not
    // with an error.
    if (msg.SubType != media::kModePlayFile || !ReadRecord(msg.Channel, false, &record)) {
        Answer(msg, 0);
        return 0;
    }
    DEVICE_INFO* device = m_env.session.live.center->FindDevice(record.DeviceId());
    if (device == nullptr)
        return playback::kUnknownDevice;
    // The lookup only proves that the device is still known; nothing is read from it, so the
    // reference is given back at once.
    device->Release();
    CPlaybackSession* session = FindSession(record.Key());
    if (session == nullptr)
        return playback::kUnknownDevice;
    if (session->Handle() == 0)
        return playback::kPlaybackFailed;
    PLAYBACK_FILE_INFO file;
    // The record's nWindow serves as the key of the file entry. If there is no such entry, no
    // password is set and the request is still answered with success.
    if (m_env.store->GetFileInfo(record.info.nWindow, &file) == 0) {
        // The password goes from the store to the channel and nowhere else.
        char password[kPlaybackFileNameSize + 1] = {};
        // The password arrives in the entry's file name field. The buffer is zeroed and has one
        // spare byte, so text that fills the field still ends in a terminator.
        std::memcpy(password, file.szFileName, sizeof file.szFileName);
        // Param4 goes through uint32_t so that a negative value is not sign-extended in a 64-bit
        // uintptr_t: -1 becomes 0xFFFFFFFF.
        session->SetDecodePassword(file.nMode, password, m_env.session.window(msg.Param3),
                                   static_cast<uintptr_t>(static_cast<uint32_t>(msg.Param4)));
        std::memset(password, 0, sizeof password);
    }
    Answer(msg, 0);
    return 0;
}
