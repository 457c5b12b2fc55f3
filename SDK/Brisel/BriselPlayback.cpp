// Playback by file and by time, downloads with their position poller, pause, speed, seek and
// stop. A session is reported to the caller as library session + 1.
#include <algorithm>
#include <chrono>
#include <ctime>

#include "SDK/Brisel/BriselAdapter.h"
#include "SDK/Brisel/BriselConstants.h"
#include "SDK/Brisel/BriselTime.h"

namespace {

// The caller's file record as the library reads it: the leading part up to the file size.
const GT_FILE_INFO* FileInfoOf(const KD_Record_Result_Info* record) {
  static_assert(offsetof(KD_Record_Result_Info, FileName) == offsetof(GT_FILE_INFO, fileName) &&
                    offsetof(KD_Record_Result_Info, FileSize) == offsetof(GT_FILE_INFO, fileSize),
                "the library reads the file record's name and size in place");
  // This is the caller's own record and not a copy, so it must stay valid while the library reads
  // it. Callers check for null first.
  return reinterpret_cast<const GT_FILE_INFO*>(record);
}

// Speed requests in one order: 1x..8x as 0..3, 1/2x..1/8x as -1..-3.
int SpeedValue(int direction, int level) { return direction == 1 ? level : -level; }

}  // namespace

int CBriselAdapter::PlaybackByRecordFile(int login, const KD_Record_Result_Info* record, StreamDataCallback data,
                                         void* user) {
  const int vendor = m_handles.ToVendor(login);
  if (vendor == -1 || !record) return 0;
  const int session = GTNET_PlayBackByFile(vendor, FileInfoOf(record), 0);
  if (session < 0) return 0;
  // The offset keeps 0 free as the failure value: session 0 is reported as handle 1.
  const int handle = session + brisel::kSessionHandleOffset;
  {
    std::lock_guard<std::mutex> lock(m_streamLock);
    // The entry must exist before the session starts, because OnPlaybackData drops data of
    // sessions it can't find. The file size is kept as the length against which SeekPlayBack
    // measures byte offsets.
    m_playbacks[session] =
        BriselPlaybackEntry{data, nullptr, user, 0, record->FileSize, 0, handle, brisel::kNormalSpeed};
  }
  GTNET_SetPlayDataCallback(session, &CBriselAdapter::OnPlaybackData, this);
  GTNET_StartSession(session);
  return handle;
}

int CBriselAdapter::PlaybackByTime(int login, int channel, int start, int end, StreamDataCallback data, void* user) {
  const int vendor = m_handles.ToVendor(login);
  if (vendor == -1) return 0;
  const GT_TIME from = brisel::ToGtTime(start);
  const GT_TIME to = brisel::ToGtTime(end);
  const int session = GTNET_PlayBackByTime(vendor, channel, &from, &to, 0);
  if (session <= 0) return 0;
  const int handle = session + brisel::kSessionHandleOffset;
  {
    std::lock_guard<std::mutex> lock(m_streamLock);
    // The length is the span in seconds, so 1000 to 4600 gives 3600. Widening end first keeps the
    // subtraction from overflowing an int.
    m_playbacks[session] = BriselPlaybackEntry{data, nullptr, user, 1, static_cast<int64_t>(end) - start, start, handle,
                                               brisel::kNormalSpeed};
  }
  GTNET_SetPlayDataCallback(session, &CBriselAdapter::OnPlaybackData, this);
  GTNET_StartSession(session);
  return handle;
}

int CBriselAdapter::DownLoadByRecordFile(int login, const KD_Record_Result_Info* record, const char* localFile,
                                         PlaybackPosCallback pos, void* user) {
  const int vendor = m_handles.ToVendor(login);
  if (vendor == -1 || !record) return 0;
  const int session = GTNET_DownloadByFile(vendor, FileInfoOf(record), localFile);
  if (session < 0) return 0;
  const int handle = session + brisel::kSessionHandleOffset;
  {
    std::lock_guard<std::mutex> lock(m_streamLock);
    m_playbacks[session] =
        BriselPlaybackEntry{nullptr, pos, user, 1, brisel::kProgressScale, 0, handle, brisel::kNormalSpeed};
  }
  GTNET_StartSession(session);
  // Watching begins after the entry is stored; otherwise the poller could find the session unknown
  // and drop it.
  WatchDownload(session);
  return handle;
}

void CBriselAdapter::OnPlaybackData(unsigned int session, int dataType, const uint8_t* buffer, int length, void* user) {
  auto* self = static_cast<CBriselAdapter*>(user);
  if (!self) return;
  BriselPlaybackEntry entry;
  {
    std::lock_guard<std::mutex> lock(self->m_streamLock);
    auto it = self->m_playbacks.find(static_cast<int>(session));
    if (it == self->m_playbacks.end()) return;
    // The entry is copied so that the receiver runs without m_streamLock and may call
    // PlaybackControl or SeekPlayBack, which take it.
    entry = it->second;
  }
  if (entry.dataCallback) entry.dataCallback(entry.handle, dataType, buffer, length, entry.user);
}

void CBriselAdapter::WatchDownload(int session) {
  std::lock_guard<std::mutex> lock(m_pollLock);
  m_watched.insert(session);
  // A running poller copies m_watched anew on each pass and so picks up the added session by
  // itself.
  if (m_polling) return;
  // Assigning to a joinable std::thread would terminate the program. The join is short even under
  // m_pollLock, because the old thread cleared m_polling under that lock as its last step.
  if (m_pollThread.joinable()) m_pollThread.join();
  m_polling = true;
  m_pollThread = std::thread([this] { PollDownloads(); });
}

void CBriselAdapter::PollDownloads() {
  while (!m_stopPolling) {
    std::this_thread::sleep_for(std::chrono::milliseconds(brisel::kPositionPollMs));
    std::set<int> watched;
    {
      std::lock_guard<std::mutex> lock(m_pollLock);
      if (m_watched.empty()) {
        // Cleared under the same lock as the empty test, so WatchDownload either adds its session
        // in time or sees false and starts a new thread.
        m_polling = false;
        return;
      }
      // The pass works on a copy, since sessions are added and erased while it runs.
      watched = m_watched;
    }
    for (int session : watched) {
      // The order is m_positionLock before m_streamLock, as in EndSession. The position callback
      // runs with m_positionLock held, so it must not stop a playback or download itself.
      std::lock_guard<std::mutex> report(m_positionLock);
      BriselPlaybackEntry entry;
      bool known;
      {
        std::lock_guard<std::mutex> lock(m_streamLock);
        auto it = m_playbacks.find(session);
        known = it != m_playbacks.end();
        if (known) entry = it->second;
      }
      // A session number now used by a playback, or a download nobody listens to, needs no poll.
      bool over = !known || !entry.posCallback;
      int total = brisel::kProgressScale;
      int done = 0;
      // When the progress can't be read, nothing is reported and the session stays watched for the
      // next pass. A value of 45 is passed on as 45, while 100 and negative values are replaced by
      // the end codes.
      if (!over && GTNET_GetProgress(session, &total, &done) != 0) {
        if (done == brisel::kProgressScale) {
          done = kQelvPosFinished;
          over = true;
        } else if (done < 0) {
          // The library could not write the local file: reported once, then the download is over.
          done = kQelvPosWriteFailed;
          over = true;
        }
        entry.posCallback(entry.handle, brisel::kProgressScale, done, entry.user);
      }
      if (over) {
        std::lock_guard<std::mutex> lock(m_pollLock);
        // Only the watching ends here; the entry in m_playbacks stays until StopDownLoad removes
        // it.
        m_watched.erase(session);
      }
    }
  }
  std::lock_guard<std::mutex> lock(m_pollLock);
  m_polling = false;
}

bool CBriselAdapter::PausePlayback(int handle, bool pause) {
  return GTNET_PausePlayBack(handle - brisel::kSessionHandleOffset, pause ? 1 : 0) != 0;
}

bool CBriselAdapter::PlaybackControl(int handle, int direction, int level) {
  const int session = handle - brisel::kSessionHandleOffset;
  const int value = SpeedValue(direction, level);
  int last;
  {
    std::lock_guard<std::mutex> lock(m_streamLock);
    auto it = m_playbacks.find(session);
    if (it == m_playbacks.end()) return false;
    last = it->second.lastSpeed;
    it->second.lastSpeed = value;
  }
  // The library is told only faster or slower, so the request is compared with the last one. From
  // 1x (0) to 2x (1) is faster, from 1x to 1/2x (-1) is slower, and a repeated speed needs no
  // call.
  if (value > last) return GTNET_PlayFaster(session) != 0;
  if (value < last) return GTNET_PlaySlower(session) != 0;
  return true;
}

bool CBriselAdapter::EndSession(int handle, int (*stop)(int)) {
  const int session = handle - brisel::kSessionHandleOffset;
  // The stop runs with no lock held, so a data callback in progress can still take m_streamLock
  // and finish. If it fails, the entry is kept and the handle can be stopped again.
  if (stop(session) == 0) return false;
  std::lock_guard<std::mutex> report(m_positionLock);
  std::lock_guard<std::mutex> lock(m_streamLock);
  m_playbacks.erase(session);
  return true;
}

bool CBriselAdapter::StopPlayback(int handle) { return EndSession(handle, &GTNET_StopPlayBack); }

bool CBriselAdapter::StopDownLoad(int handle) { return EndSession(handle, &GTNET_Close); }

bool CBriselAdapter::SeekPlayBack(int handle, int time, int byteOffset) {
  const int session = handle - brisel::kSessionHandleOffset;
  int64_t position = 0;
  {
    std::lock_guard<std::mutex> lock(m_streamLock);
    auto it = m_playbacks.find(session);
    // The length is the divisor below, so it must be above 0; otherwise the position stays 0.
    if (it != m_playbacks.end() && it->second.length > 0) {
      const BriselPlaybackEntry& e = it->second;
      const int64_t at = e.mode == 0 ? byteOffset : static_cast<int64_t>(time) - e.start;
      // For a file of 1000 bytes, offset 250 gives 2500. For a time playback from 1000 with length
      // 3600, time 2800 gives 1800 * 10000 / 3600 = 5000. The product needs 64 bits, and targets
      // outside the session are moved to its start or end.
      position = std::clamp<int64_t>(at * brisel::kPositionScale / e.length, 0, brisel::kPositionScale);
    }
  }
  return GTNET_SetPlayPosition(session, static_cast<int>(position)) != 0;
}
