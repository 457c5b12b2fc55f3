// Starting and seeking a session: by record file or by time, playback or download.
#include "app/media/playback/PlaybackSession.h"

#include "app/core/DataCenter.h"
#include "app/core/util/AnsiText.h"
#include "app/media/DecodeChannel.h"
#include "app/media/playback/PlaybackConstants.h"
#include "app/media/playback/PlaybackProgress.h"
#include "app/sdk/NetSdkInterface.h"

// Both start methods call this before they ask for the adapter. The protocol and login handle are
// copied out, so the device reference can be released at once and no later step holds the record.
// An unknown device leaves both fields as they were.
bool CPlaybackSession::TakeDevice(int deviceId) {
  DEVICE_INFO* device = m_env.live.center->FindDevice(deviceId);
  if (device == nullptr) return false;
  m_protocolId = device->DevFac;
  m_loginHandle = device->LoginHandle;
  device->Release();
  return true;
}

// The pointer goes into info.files and is good only as long as the caller's info lives and its
// list is unchanged. With three files, index 2 gives the last entry, while 3 or -1 gives null, as
// does an empty list.
const KD_Record_Result_Info* CPlaybackSession::CurrentEntry(const Series_Play_Info_t& info) {
  if (info.nCurrentFile < 0 || static_cast<size_t>(info.nCurrentFile) >= info.files.size()) return nullptr;
  return &info.files[static_cast<size_t>(info.nCurrentFile)];
}

// The caller has checked that the adapter is not null and has set the device fields. By time, the
// entry's whole span is opened as a playback with 0 in place of a window handle, so its data comes
// through DataCallback. By file, the adapter gets the local name and only PosCallback.
int CPlaybackSession::StartDownloadFile(const KD_Record_Result_Info& entry) {
  CNetSdkInterface* adapter = Adapter();
  if (m_playByTime)
    return adapter->Qelv_PlaybackByTime(m_loginHandle, m_channel, entry.StartTime, entry.EndTime,
                                        &CPlaybackSession::PosCallback, &CPlaybackSession::DataCallback, this, 0);
  char name[media::kDownloadNameBytes] = {};
  Utf8ToAnsi(m_downloadFile.toUtf8().constData(), name, sizeof name);
  return adapter->Qelv_DownLoadByRecordFile(m_loginHandle, m_channel, &entry, name, &CPlaybackSession::PosCallback,
                                            this);
}

// By time, the start moment is worked out from the permille and passed to the adapter, so no seek
// follows. By file, playback begins first and is then moved to a byte offset.
int CPlaybackSession::StartPlayFile(const KD_Record_Result_Info& entry, const Series_Play_Info_t& info,
                                    int permille) {
  CNetSdkInterface* adapter = Adapter();
  if (m_playByTime) {
    const int32_t start = media::TimeAtPermille(entry.StartTime, entry.EndTime, permille);
    return adapter->Qelv_PlaybackByTime(m_loginHandle, m_channel, start, entry.EndTime,
                                        &CPlaybackSession::PosCallback, &CPlaybackSession::DataCallback, this,
                                        info.nWindowHandle);
  }
  const int handle = adapter->Qelv_PlaybackByRecordFile(m_loginHandle, m_channel, &entry,
                                                        &CPlaybackSession::PosCallback,
                                                        &CPlaybackSession::DataCallback, this);
  if (handle == 0) return 0;
  const int64_t offset = media::ByteOffsetAt(static_cast<uint32_t>(entry.FileSize), permille);
  // The start counts only if the seek works too. On a failed seek the new handle is stopped here,
  // because the caller sees just 0 and could not stop it.
  if (adapter->Qelv_SeekPlayBack(handle, media::kSeekUnused, static_cast<int>(offset), 0, 0)) return handle;
  adapter->Qelv_StopPlayback(handle, 0, 0);
  return 0;
}

// Takes the device, then starts the entry at the info's current index. A playback opens its window
// stream before the adapter call and closes it again if that call fails. The progress thread
// starts only once there is a handle.
int CPlaybackSession::StartByRecordFile(bool download, const Series_Play_Info_t& info, bool playByTime,
                                        int permille) {
  m_download = download;
  if (!TakeDevice(info.nDeviceId)) return -1;
  m_playByTime = playByTime;
  m_deviceId = info.nDeviceId;
  m_channel = info.nChannel;
  m_playId = info.nSessionId;
  if (Adapter() == nullptr) return 0;
  // A null entry is not an early return: handle stays 0 below, so a bad file index ends like a
  // start the adapter refused, with the window closed again for a playback.
  const KD_Record_Result_Info* entry = CurrentEntry(info);
  int handle = 0;
  if (download) {
    m_mode = media::kModeDownloadFile;
    if (entry != nullptr) handle = StartDownloadFile(*entry);
  } else {
    m_mode = media::kModePlayFile;
    // Data may come before the adapter returns its handle: the window is known first.
    m_window = info.nWindow;
    if (!OpenWindowStream(info.nWindow, info.nRenderSurface, info.nWindowHandle)) {
      m_window = -1;
      return 0;
    }
    if (entry != nullptr) handle = StartPlayFile(*entry, info, permille);
    if (handle == 0) {
      // WindowChannel takes no argument and goes by the session's own state, so the channel is
      // found and closed before Reset is called on that state.
      CloseWindowStream(WindowChannel());
      Reset();
      return 0;
    }
  }
  if (handle != 0) {
    m_handle = handle;
    // The entry cannot be null here, since a nonzero handle comes only from the calls that were
    // given one. Handle and range are stored before the thread starts, so its first pass finds
    // them set.
    m_rangeStart = static_cast<uint32_t>(entry->StartTime);
    m_rangeEnd = static_cast<uint32_t>(entry->EndTime);
    StartProgressThread();
  }
  return handle;
}

// Works like the start by record file, but the times come from the request and no list entry is
// needed. A download covers the whole range and ignores nPlayStart.
int CPlaybackSession::StartByTime(bool download, const PLAYBACK_PARAM& param) {
  m_download = download;
  if (!TakeDevice(param.nDeviceId)) return -1;
  m_deviceId = param.nDeviceId;
  m_channel = param.nChannel;
  m_playId = param.nSessionId;
  CNetSdkInterface* adapter = Adapter();
  if (adapter == nullptr) return 0;
  int handle = 0;
  if (download) {
    m_mode = media::kModeDownloadTime;
    char name[media::kDownloadNameBytes] = {};
    Utf8ToAnsi(m_downloadFile.toUtf8().constData(), name, sizeof name);
    handle = adapter->QELV_DownLoadByTime(m_loginHandle, m_channel, param.nRangeStart, param.nRangeEnd, 0, name,
                                          false, &CPlaybackSession::PosCallback, this, 0);
  } else {
    m_mode = media::kModePlayTime;
    m_window = param.nWindow;
    if (!OpenWindowStream(param.nWindow, param.nRenderSurface, param.nWindowHandle)) {
      m_window = -1;
      return 0;
    }
    // Playback runs from nPlayStart, while the stored range keeps nRangeStart. With a range of
    // 1000 to 5000 and a play start of 3000, the adapter plays 3000 to 5000 but m_rangeStart stays
    // 1000.
    handle = adapter->Qelv_PlaybackByTime(m_loginHandle, m_channel, param.nPlayStart, param.nRangeEnd,
                                          &CPlaybackSession::PosCallback, &CPlaybackSession::DataCallback, this,
                                          param.nWindowHandle);
    if (handle == 0) {
      CloseWindowStream(WindowChannel());
      Reset();
      return 0;
    }
  }
  if (handle != 0) {
    m_handle = handle;
    m_rangeStart = static_cast<uint32_t>(param.nRangeStart);
    m_rangeEnd = static_cast<uint32_t>(param.nRangeEnd);
    StartProgressThread();
  }
  return handle;
}

// Needs a running session. Without restart, the current handle is moved to a byte offset worked
// out from the entry's file size, so info must describe the recording that handle is playing.
bool CPlaybackSession::SeekByRecordFile(int permille, const Series_Play_Info_t& info, bool restart) {
  const int handle = m_handle.load();
  CNetSdkInterface* adapter = Adapter();
  if (handle == 0 || adapter == nullptr) return false;
  if (restart) {
    // The stop forgets what the new start needs.
    const bool download = m_download;
    const bool playByTime = m_playByTime;
    const QString file = m_downloadFile;
    StopPlayback();
    m_downloadFile = file;
    // Both 0 and -1 from the start become false. By then the old playback has been stopped, so a
    // failed restart leaves nothing running.
    return StartByRecordFile(download, info, playByTime, permille) > 0;
  }
  const KD_Record_Result_Info* entry = CurrentEntry(info);
  if (entry == nullptr) return false;
  const int64_t offset = media::ByteOffsetAt(static_cast<uint32_t>(entry->FileSize), permille);
  return adapter->Qelv_SeekPlayBack(handle, media::kSeekUnused, static_cast<int>(offset), 0, 0);
}

// A restart saves the download flag and file name across the stop and begins again with the new
// parameters. Otherwise only nPlayStart is used and the stored range stays as it was.
bool CPlaybackSession::SeekByTime(int, const PLAYBACK_PARAM& param, bool restart) {
  const int handle = m_handle.load();
  CNetSdkInterface* adapter = Adapter();
  if (handle == 0 || adapter == nullptr) return false;
  if (restart) {
    const bool download = m_download;
    const QString file = m_downloadFile;
    StopPlayback();
    m_downloadFile = file;
    return StartByTime(download, param) > 0;
  }
  // The time goes in the second argument and the byte offset is marked unused, the reverse of the
  // seek by record file.
  return adapter->Qelv_SeekPlayBack(handle, param.nPlayStart, media::kSeekUnused, 0, 0);
}
