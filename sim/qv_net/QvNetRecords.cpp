// Record search, playback by time and clip download of one qv_net login.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>

#include "sim/qv_net/H264Units.h"
#include "sim/qv_net/QvNetPlayback.h"
#include "sim/qv_net/QvNetSession.h"

namespace qvnet {

using simproto::Status;

namespace {

// Record type bytes of the time block.
constexpr uint8_t kTypeRegular = 0;
constexpr uint8_t kTypeManual = 1;
constexpr uint8_t kTypeAlarm = 2;

// Turns the time block's byte fields into epoch seconds, read as local time of this process. The
// year counts from 2000 while tm_year counts from 1900, hence the 100: year 24 gives 124, which is
// 2024. The month comes in as 1-12.
int64_t LocalSeconds(uint8_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second) {
  struct tm local {};
  local.tm_year = year + 100;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&local));
}

// The alarm byte also takes in motion records, and a byte without a case here matches every
// record.
bool Matches(uint8_t type, simproto::RecordType t) {
  switch (type) {
    case kTypeRegular: return t == simproto::RecordType::kRegular;
    case kTypeManual: return t == simproto::RecordType::kManual;
    case kTypeAlarm: return t == simproto::RecordType::kAlarm || t == simproto::RecordType::kMotion;
    default: return true;
  }
}

// Keeps only the local time of day; the date is dropped, as the file entry's start and end fields
// take hours, minutes and seconds.
void PutTimes(int64_t seconds, int32_t* hour, int32_t* minute, int32_t* second) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  localtime_r(&t, &local);
  *hour = local.tm_hour;
  *minute = local.tm_min;
  *second = local.tm_sec;
}

void Position(const simproto::PositionEvent& p, QV_POSITION* out) {
  out->total = static_cast<int64_t>(p.total);
  out->done = static_cast<int64_t>(p.done);
}

}  // namespace

// The list is reset before anything can fail, so after an error it reads as empty. Finding no
// match is a success with count 0 and a null array. Otherwise the array comes from new[] and
// passes to the caller, so it must be released with delete[].
int Session::searchFiles(const QV_TIME_BLOCK& block, QV_AV_FILE_LIST* list) {
  if (!list) return QV_ERR_PARAMETER;
  list->count = 0;
  list->files = nullptr;
  simproto::RecordQuery q;
  q.channel = block.channel;
  q.start = LocalSeconds(block.startYear, block.startMonth, block.startDay, block.startHour, block.startMinute,
                         block.startSecond);
  q.end = LocalSeconds(block.endYear, block.endMonth, block.endDay, block.endHour, block.endMinute, block.endSecond);
  q.pictures = block.pictureType != 0;
  // A nonzero picture type switches the search to pictures and also takes the place of the record
  // type as the filter.
  const uint8_t type = q.pictures ? block.pictureType : block.recordType;
  // The device is asked for every type and Matches narrows the answer, because one type byte can
  // stand for two record types.
  q.type = simproto::kRecordTypeAny;
  q.maxCount = std::numeric_limits<int32_t>::max();
  std::vector<simproto::RecordEntry> entries;
  const Status s = m_link.searchRecords(q, &entries);
  if (s != Status::kOk) return s == Status::kNotFound ? QV_ERR_PARAMETER : QV_ERR_GENERIC;
  std::vector<QV_AV_FILE> files;
  for (const simproto::RecordEntry& e : entries) {
    if (!Matches(type, e.type)) continue;
    QV_AV_FILE f{};
    // The field is a signed 32-bit number, so larger sizes are capped: a 3 GB record shows
    // 2147483647 instead of turning negative.
    f.fileSize = static_cast<int32_t>(std::min<uint64_t>(e.size, std::numeric_limits<int32_t>::max()));
    f.channel = e.channel;
    f.type = static_cast<int32_t>(e.type);
    // The struct was zeroed and the last byte is left alone, so a name too long for the field is
    // cut but still terminated.
    std::strncpy(f.fileName, e.name.c_str(), sizeof(f.fileName) - 1);
    PutTimes(e.start, &f.startHour, &f.startMinute, &f.startSecond);
    PutTimes(e.end, &f.endHour, &f.endMinute, &f.endSecond);
    files.push_back(f);
  }
  if (files.empty()) return 0;
  list->files = new QV_AV_FILE[files.size()];
  std::copy(files.begin(), files.end(), list->files);
  list->count = static_cast<int32_t>(files.size());
  return 0;
}

// The handlers feed a Playback object that exists before the link starts the stream, so units
// arriving before setPlaybackCallback are held there. The handle becomes known to the other
// playback methods only once the device has accepted the request.
int Session::startPlayback(int playbackHandle, const QV_TIME_BLOCK& block) {
  simproto::PlayTimeRequest request;
  request.channel = block.channel;
  request.start = LocalSeconds(block.startYear, block.startMonth, block.startDay, block.startHour,
                               block.startMinute, block.startSecond);
  request.end =
      LocalSeconds(block.endYear, block.endMonth, block.endDay, block.endHour, block.endMinute, block.endSecond);
  auto playback = std::make_shared<Playback>(playbackHandle);
  auto scratch = std::make_shared<std::vector<uint8_t>>();
  devlink::StreamHandlers handlers;
  // The handlers keep a bare pointer, so the object must outlive the link stream. That is why
  // stopPlayback holds its reference across stopStream, and why close shuts the link before it
  // clears the table.
  Playback* p = playback.get();
  handlers.frame = [p, scratch](const devlink::Frame& f) {
    if (f.head.audio() || f.head.codec != simproto::Codec::kH264) return;
    ForEachUnit(f.data, f.size, *scratch,
                [p](const uint8_t* unit, size_t size) { p->deliver(QV_PLAYBACK_DATA, unit, size); });
  };
  handlers.position = [p](const simproto::PositionEvent& e) {
    QV_POSITION pos;
    Position(e, &pos);
    p->deliver(QV_PLAYBACK_POSITION, reinterpret_cast<const uint8_t*>(&pos), sizeof(pos));
  };
  handlers.end = [p](const simproto::StreamEndEvent& e) {
    const uint8_t marker = 0;
    // The reason travels in the size, not in the byte: size 1 means the playback ended in an
    // error, size 0 that it ended normally.
    p->deliver(QV_PLAYBACK_END, &marker, e.reason == simproto::EndReason::kError ? 1 : 0);
  };
  simproto::StreamStarted started;
  const Status s = m_link.playTime(request, std::move(handlers), &started);
  if (s != Status::kOk) return s == Status::kNotFound ? QV_ERR_PARAMETER : QV_ERR_GENERIC;
  // Set before the object enters the table, so stopPlayback cannot find an entry that lacks its
  // stream id.
  playback->linkStream = started.streamId;
  std::lock_guard<std::mutex> lock(m_playbackLock);
  m_playbacks[playbackHandle] = std::move(playback);
  return 0;
}

int Session::setPlaybackCallback(int playbackHandle, void* user, QV_PlaybackCallback callback) {
  std::shared_ptr<Playback> playback;
  {
    std::lock_guard<std::mutex> lock(m_playbackLock);
    auto it = m_playbacks.find(playbackHandle);
    if (it == m_playbacks.end()) return QV_ERR_HANDLE;
    // Takes a shared reference so that the table lock is free while setCallback replays held units
    // into the caller's code. A stopPlayback at that moment cannot destroy the object either.
    playback = it->second;
  }
  playback->setCallback(user, callback);
  return 0;
}

bool Session::stopPlayback(int playbackHandle) {
  std::shared_ptr<Playback> playback;
  {
    std::lock_guard<std::mutex> lock(m_playbackLock);
    auto it = m_playbacks.find(playbackHandle);
    if (it == m_playbacks.end()) return false;
    // The entry leaves the table first, so a second stop of the same handle returns false, while
    // this reference keeps the object alive until the link stream is stopped.
    playback = std::move(it->second);
    m_playbacks.erase(it);
  }
  m_link.stopStream(playback->linkStream);
  return true;
}

void Session::setFileCallback(void* user, QV_FileCallback callback) {
  std::lock_guard<std::mutex> lock(m_downloadLock);
  m_fileCallback = callback;
  m_fileUser = user;
}

// Returns 1 when the download started and 0 otherwise, not a library error code. One download runs
// at a time and needs a file callback. The callback and its user pointer are copied here, so a
// later setFileCallback affects only the next download.
int Session::startDownload(const QV_CLIP_BLOCK& block) {
  QV_FileCallback callback;
  void* user;
  {
    std::lock_guard<std::mutex> lock(m_downloadLock);
    if (m_downloadBusy || !m_fileCallback) return 0;
    // Claimed under the lock before the request goes out, so a second caller cannot start another
    // download while the answer is pending.
    m_downloadBusy = true;
    callback = m_fileCallback;
    user = m_fileUser;
  }
  const int handle = m_handle;
  devlink::StreamHandlers handlers;
  // Unlike playback, the frame data is passed on whole, without a codec check or a split into
  // units. Downloads have no handle of their own, so the login's handle is reported.
  handlers.frame = [handle, callback, user](const devlink::Frame& f) {
    if (f.head.audio()) return;
    callback(handle, QV_PLAYBACK_DATA, f.data, static_cast<int>(f.size), user);
  };
  handlers.position = [handle, callback, user](const simproto::PositionEvent& e) {
    QV_POSITION pos;
    Position(e, &pos);
    callback(handle, QV_PLAYBACK_POSITION, reinterpret_cast<const uint8_t*>(&pos), sizeof(pos), user);
  };
  handlers.end = [this, handle, callback, user](const simproto::StreamEndEvent& e) {
    {
      // The end may arrive before the start's answer was taken in; the start then sees it.
      std::lock_guard<std::mutex> lock(m_downloadLock);
      if (m_downloadStream == e.streamId) {
        m_downloadStream = 0;
        m_downloadBusy = false;
      } else {
        m_downloadEnded = e.streamId;
      }
    }
    // The lock is released by now, so the callback may call setFileCallback without deadlocking.
    const uint8_t marker = 0;
    callback(handle, QV_PLAYBACK_END, &marker, e.reason == simproto::EndReason::kError ? 1 : 0, user);
  };
  // The length is bounded by the field, so a name that fills it without a terminator is not read
  // past its end.
  const std::string name(block.fileName, strnlen(block.fileName, sizeof(block.fileName)));
  simproto::StreamStarted started;
  const Status s = m_link.download(name, std::move(handlers), &started);
  std::lock_guard<std::mutex> lock(m_downloadLock);
  if (s != Status::kOk) {
    m_downloadBusy = false;
    return 0;
  }
  // Settles the race with the end handler. If stream 7 ends before this point, m_downloadStream is
  // still 0, so the handler notes 7 in m_downloadEnded; the match here then frees the slot instead
  // of recording a stream that is already over.
  if (m_downloadEnded == started.streamId) {
    m_downloadBusy = false;
  } else {
    m_downloadStream = started.streamId;
  }
  return 1;
}

int Session::stopDownload() {
  uint32_t id;
  {
    std::lock_guard<std::mutex> lock(m_downloadLock);
    id = m_downloadStream;
    // Clearing the id first makes a second stop report QV_ERR_HANDLE. The busy flag stays set
    // until stopStream has returned, so no new download starts in between.
    m_downloadStream = 0;
  }
  if (id == 0) return QV_ERR_HANDLE;
  m_link.stopStream(id);
  std::lock_guard<std::mutex> lock(m_downloadLock);
  m_downloadBusy = false;
  return 0;
}

}  // namespace qvnet
