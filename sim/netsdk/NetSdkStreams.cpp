// Live streams, playback by file and by time, downloads: the device's frames are packed into the
// parser's container and handed to the caller in runs cut at a fixed size, as they would come
// off a network socket.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "sim/Ustrel/UstrelContainer.h"
#include "sim/netsdk/NetSdkState.h"
#include "sim/netsdk/SkTimeConvert.h"

using namespace sknet;

namespace {

// Size of the runs the container bytes are handed over in.
constexpr size_t kDeliveryRun = 16 * 1024;
constexpr int kRawDataType = 1;

// Fills only the fields of the frame's kind, audio or video, and the rest keep their defaults.
// Clearing the output keeps its memory, so one buffer serves all frames of a stream.
void PackFrame(const devlink::Frame& frame, std::vector<uint8_t>* out) {
  const simproto::MediaFrame& h = frame.head;
  ustrel::ContainerFrame f;
  if (h.audio()) {
    f.kind = 2;
    // Any audio codec other than G.711 mu-law is labelled A-law.
    f.audioCode = h.codec == simproto::Codec::kG711U ? ustrel::kAudioMulaw : ustrel::kAudioAlaw;
    f.audioBits = h.bits;
    f.sampleRate = h.sampleRate;
  } else {
    f.kind = 1;
    f.videoKind = h.key() ? 0 : 1;
    f.frameRate = h.fps;
    f.width = h.width;
    f.height = h.height;
  }
  f.year = h.local.year;
  f.month = h.local.month;
  f.day = h.local.day;
  f.hour = h.local.hour;
  f.minute = h.local.minute;
  f.second = h.local.second;
  out->clear();
  ustrel::AppendFrame(f, frame.data, static_cast<uint32_t>(frame.size), out);
}

// A stream with an open file is a download: the frame's bytes go to it as they are, without the
// container. Other streams get the frame packed and cut into runs.
void OnFrame(Stream& s, const devlink::Frame& frame) {
  // Held while the data callback runs, so the callback must not call a function that takes this
  // stream's lock, such as SKNET_SetRealDataCallback or a stop of the same stream.
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.file) {
    // A short write closes the file and ends the writing. Later frames then reach the test for a
    // data callback, which a download does not have, and are dropped.
    if (frame.size > 0 && std::fwrite(frame.data, 1, frame.size, s.file) != frame.size) {
      std::fclose(s.file);
      s.file = nullptr;
    }
    return;
  }
  if (!s.data) return;
  PackFrame(frame, &s.scratch);
  // A packed frame of 40000 bytes goes out as 16384, 16384 and 7232 bytes, and a run never spans
  // two frames. The pointer leads into the scratch buffer, which the next frame overwrites, so the
  // receiver must copy what it wants to keep.
  for (size_t at = 0; at < s.scratch.size(); at += kDeliveryRun) {
    const size_t n = std::min(kDeliveryRun, s.scratch.size() - at);
    s.data(s.handle, kRawDataType, s.scratch.data() + at, static_cast<int>(n), s.dataUser);
  }
}

void OnPosition(Stream& s, const simproto::PositionEvent& e) {
  std::lock_guard<std::mutex> lock(s.mu);
  // Remembered because OnEnd reports the total once more.
  s.total = e.total;
  if (s.pos) s.pos(s.handle, static_cast<int>(e.total), static_cast<int>(e.done), s.posUser);
}

// The file is closed before the position callback hears of the end, so the callback finds it
// completely written. A done value of -1 marks the end, and live streams do not report one. The
// stream stays registered until the caller stops it.
void OnEnd(Stream& s, const simproto::StreamEndEvent&) {
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  if (s.pos && s.kind != StreamKind::kLive) s.pos(s.handle, static_cast<int>(s.total.load()), -1, s.posUser);
}

// Each handler shares ownership of the stream, so it stays valid for a callback under way even
// after it has left the map.
devlink::StreamHandlers HandlersFor(const std::shared_ptr<Stream>& s) {
  devlink::StreamHandlers h;
  // The link drops these handlers before stopStream returns, which releases the stream.
  h.frame = [s](const devlink::Frame& f) { OnFrame(*s, f); };
  h.position = [s](const simproto::PositionEvent& e) { OnPosition(*s, e); };
  h.end = [s](const simproto::StreamEndEvent& e) { OnEnd(*s, e); };
  return h;
}

// Registers the stream under a new handle before it starts, so its first callback already
// carries the handle the caller will get.
int Register(const std::shared_ptr<Stream>& s) {
  Library& lib = Library::Get();
  std::lock_guard<std::mutex> lock(lib.mu);
  s->handle = lib.NextHandle();
  lib.streams[s->handle] = s;
  return s->handle;
}

// Called without the stream's lock in both places. Callbacks run under a stream's lock and may
// call functions that take lib.mu, so taking a stream's lock while holding lib.mu could deadlock.
void Unregister(int handle) {
  Library& lib = Library::Get();
  std::lock_guard<std::mutex> lock(lib.mu);
  lib.streams.erase(handle);
}

// Common end of every start function. On failure it undoes Register and closes a download's file.
// On success it stores the device's stream id, which stopping, pausing and seeking need.
int Started(const std::shared_ptr<Stream>& s, simproto::Status status, const simproto::StreamStarted& started) {
  if (status != simproto::Status::kOk) {
    Unregister(s->handle);
    std::lock_guard<std::mutex> lock(s->mu);
    if (s->file) std::fclose(s->file);
    s->file = nullptr;
    return FailWith(status);
  }
  // Not under the stream's lock: a caller may hold its own lock here that its data callback,
  // which runs under the stream's lock, also takes.
  s->streamId = started.streamId;
  uint64_t none = 0;
  // Position events can arrive before the start call returns, so the total is set only while it is
  // still 0. If OnPosition has already stored 480, that value stays.
  s->total.compare_exchange_strong(none, started.total);
  SetLastError(SKNET_OK);
  return s->handle;
}

// The stream holds its login, so the link object outlives a logout for as long as the stream
// exists. The handle stays 0 until Register.
std::shared_ptr<Stream> NewStream(int loginHandle, StreamKind kind) {
  auto login = Library::Get().FindLogin(loginHandle);
  if (!login) {
    SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
    return nullptr;
  }
  auto s = std::make_shared<Stream>();
  s->kind = kind;
  s->login = login;
  return s;
}

std::string FileName(const SK_RECORD_FILE& file) { return std::string(file.name, strnlen(file.name, sizeof(file.name))); }

// Ends a stream on the device; true when it is gone (also when its link already is).
bool StopOnDevice(const std::shared_ptr<Stream>& s) {
  // A lost link or an id the device no longer knows also means that nothing is left to stop.
  const simproto::Status status = s->login->link->stopStream(s->streamId);
  if (status == simproto::Status::kOk || status == simproto::Status::kDisconnected ||
      status == simproto::Status::kNotFound) {
    return true;
  }
  FailWith(status);
  return false;
}

// The device is asked first. If it refuses, the stream stays registered and the caller can try
// again with the same handle. Once the device has stopped it, no handler uses the file and it can
// be closed.
int Stop(int handle) {
  auto s = Library::Get().FindStream(handle);
  if (!s) {
    SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  if (!StopOnDevice(s)) return 0;
  Unregister(handle);
  std::lock_guard<std::mutex> lock(s->mu);
  if (s->file) std::fclose(s->file);
  s->file = nullptr;
  SetLastError(SKNET_OK);
  return 1;
}

}  // namespace

// Types 0 and 2 open the main stream and all others the sub stream. No data callback is set yet,
// so frames are dropped until SKNET_SetRealDataCallback supplies one.
SKNET_API int SKNET_RealPlay(int login, int channel, int, int streamType) {
  auto s = NewStream(login, StreamKind::kLive);
  if (!s) return 0;
  s->channel = channel;
  s->liveKind = streamType == 0 || streamType == 2 ? simproto::StreamKind::kMain : simproto::StreamKind::kSub;
  Register(s);
  simproto::StreamStarted started;
  const simproto::Status status = s->login->link->startLive(channel, s->liveKind, HandlersFor(s), &started);
  return Started(s, status, started);
}

SKNET_API int SKNET_SetRealDataCallback(int handle, SKNET_DataCallback callback, void* user) {
  auto s = Library::Get().FindStream(handle);
  if (!s) {
    SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  // Waits for a data callback that is running, so the old callback is no longer in use when this
  // returns. Null stops the delivery while the stream runs on.
  std::lock_guard<std::mutex> lock(s->mu);
  s->data = callback;
  s->dataUser = user;
  SetLastError(SKNET_OK);
  return 1;
}

SKNET_API int SKNET_StopRealPlay(int handle) { return Stop(handle); }

SKNET_API int SKNET_PlayBackByFile(int login, const SK_RECORD_FILE* file, void*, SKNET_PosCallback pos,
                                   void* posUser, SKNET_DataCallback data, void* dataUser) {
  if (!file) {
    SetLastError(SKNET_ERR_BAD_ARGUMENT);
    return 0;
  }
  auto s = NewStream(login, StreamKind::kFile);
  if (!s) return 0;
  // The callbacks are set before the start request, because the first frames can arrive before
  // playFile returns.
  s->channel = file->channel;
  s->pos = pos;
  s->posUser = posUser;
  s->data = data;
  s->dataUser = dataUser;
  Register(s);
  simproto::StreamStarted started;
  const simproto::Status status = s->login->link->playFile(FileName(*file), HandlersFor(s), &started);
  return Started(s, status, started);
}

SKNET_API int SKNET_PlayBackByTime(int login, int channel, const SK_TIME* start, const SK_TIME* end, void*,
                                   SKNET_PosCallback pos, void* posUser, SKNET_DataCallback data, void* dataUser) {
  if (!start || !end) {
    SetLastError(SKNET_ERR_BAD_ARGUMENT);
    return 0;
  }
  auto s = NewStream(login, StreamKind::kTime);
  if (!s) return 0;
  s->channel = channel;
  s->pos = pos;
  s->posUser = posUser;
  s->data = data;
  s->dataUser = dataUser;
  simproto::PlayTimeRequest request;
  request.channel = channel;
  request.start = SkTimeToTimeT(*start);
  request.end = SkTimeToTimeT(*end);
  // Kept for SKNET_SeekPlayBack, which turns a point in time into seconds from this start.
  s->playStart = request.start;
  Register(s);
  simproto::StreamStarted started;
  const simproto::Status status = s->login->link->playTime(request, HandlersFor(s), &started);
  return Started(s, status, started);
}

SKNET_API int SKNET_DownloadByFile(int login, const SK_RECORD_FILE* file, const char* localPath,
                                   SKNET_PosCallback pos, void* user) {
  if (!file || !localPath) {
    SetLastError(SKNET_ERR_BAD_ARGUMENT);
    return 0;
  }
  auto s = NewStream(login, StreamKind::kDownload);
  if (!s) return 0;
  // Opened before the request, as frames may arrive before download returns. The mode empties an
  // existing file, even if the device then refuses the download.
  s->file = std::fopen(localPath, "wb");
  if (!s->file) {
    SetLastError(SKNET_ERR_FILE);
    return 0;
  }
  s->channel = file->channel;
  s->pos = pos;
  s->posUser = user;
  Register(s);
  simproto::StreamStarted started;
  const simproto::Status status = s->login->link->download(FileName(*file), HandlersFor(s), &started);
  return Started(s, status, started);
}

SKNET_API int SKNET_PausePlayBack(int handle, int pause) {
  auto s = Library::Get().FindStream(handle);
  // Live streams cannot be paused and are answered like an unknown handle. Downloads pass this
  // test.
  if (!s || s->kind == StreamKind::kLive) {
    SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  const simproto::Status status =
      s->login->link->playbackControl(s->streamId, simproto::PlaybackOp::kPause, pause ? 1 : 0);
  if (status != simproto::Status::kOk) return FailWith(status);
  SetLastError(SKNET_OK);
  return 1;
}

// Seeks by time or by offset; 0xFFFFFFFF marks the one not given. Time wins if both are given, and
// giving neither is an error.
SKNET_API int SKNET_SeekPlayBack(int handle, unsigned int time, unsigned int offsetKb) {
  auto s = Library::Get().FindStream(handle);
  if (!s || s->kind == StreamKind::kLive) {
    SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  simproto::PlaybackOp op;
  int64_t value;
  if (time != 0xFFFFFFFFu) {
    op = simproto::PlaybackOp::kSeekSeconds;
    // Playback by time gets an absolute time, which becomes seconds from its start: with a start
    // of 1000000, the time 1000090 gives 90, and anything earlier gives 0. For other streams the
    // value is passed on as it is.
    value = s->kind == StreamKind::kTime ? std::max<int64_t>(0, static_cast<int64_t>(time) - s->playStart)
                                         : static_cast<int64_t>(time);
  } else if (offsetKb != 0xFFFFFFFFu) {
    op = simproto::PlaybackOp::kSeekBytes;
    // Widened before multiplying, since 5000000 KB are 5120000000 bytes and exceed 32 bits.
    value = static_cast<int64_t>(offsetKb) * 1024;
  } else {
    SetLastError(SKNET_ERR_BAD_ARGUMENT);
    return 0;
  }
  const simproto::Status status = s->login->link->playbackControl(s->streamId, op, value);
  if (status != simproto::Status::kOk) return FailWith(status);
  SetLastError(SKNET_OK);
  return 1;
}

// Also ends downloads, as only live streams are turned away.
SKNET_API int SKNET_StopPlayBack(int handle) {
  auto s = Library::Get().FindStream(handle);
  if (!s || s->kind == StreamKind::kLive) {
    SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  return Stop(handle);
}
