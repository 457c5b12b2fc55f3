// Playback by file and by time, downloads: sessions open paused, buffer what arrives until they
// are started, then hand frames to the data callback or write them to the local file.
#include <algorithm>
#include <cstring>
#include <functional>

#include "sim/gtnetsdk/GtState.h"

using namespace gtnet;

namespace {

// Frames buffered before a session starts, at most (the device is paused right after the open).
constexpr size_t kMaxPendingBytes = 16u * 1024 * 1024;
// The speeds of GTNET_PlayFaster/GTNET_PlaySlower in per cent of real time; a session starts at
// kNormalSpeedIndex.
constexpr int kSpeeds[] = {25, 50, 100, 200, 400, 800, 1600};
constexpr int kSpeedCount = sizeof(kSpeeds) / sizeof(kSpeeds[0]);
// Index 2 is 100 per cent, real time, which leaves two steps down and four steps up.
constexpr int kNormalSpeedIndex = 2;
constexpr int kPositionScale = 10000;
// Progress of a download that could not be written to its local file.
constexpr int kProgressFileError = -1;

// Delivers one frame of a started session; the caller holds s.mu.
void Deliver(Session& s, int dataType, const uint8_t* data, size_t size) {
  // After a failed write the file is closed and cleared, so later frames are dropped and
  // GTNET_GetProgress reports the failure from then on.
  if (s.kind == SessionKind::kDownload) {
    if (!s.file || s.writeFailed) return;
    if (size > 0 && std::fwrite(data, 1, size, s.file) != size) {
      s.writeFailed = true;
      std::fclose(s.file);
      s.file = nullptr;
    }
    return;
  }
  // The callback runs with s.mu held, so it must not call a function that locks the same session,
  // such as GTNET_GetProgress: std::mutex is not recursive.
  if (s.callback) s.callback(static_cast<unsigned int>(s.number), dataType, data, static_cast<int>(size), s.user);
}

void OnFrame(Session& s, const devlink::Frame& frame) {
  // The data callback takes its length as an int, so a larger frame could not be passed on.
  if (frame.size > 0x7FFFFFFF) return;
  const int type = DataTypeOf(frame.data, frame.size);
  std::lock_guard<std::mutex> lock(s.mu);
  // GTNET_StartSession sets this flag and empties the buffer under the same lock, so a newly
  // arrived frame cannot overtake buffered ones.
  if (s.started) {
    Deliver(s, type, frame.data, frame.size);
  } else if (s.pendingBytes + frame.size <= kMaxPendingBytes) {
    s.pending.push_back(PendingFrame{type, std::vector<uint8_t>(frame.data, frame.data + frame.size)});
    s.pendingBytes += frame.size;
  } else if (s.kind == SessionKind::kDownload) {
    // A download that lost a frame is incomplete: it fails rather than writing a damaged file.
    s.writeFailed = true;
  }
}

void OnPosition(Session& s, const simproto::PositionEvent& e) {
  std::lock_guard<std::mutex> lock(s.mu);
  s.total = e.total;
  s.done = e.done;
  s.positionKnown = true;
}

// The whole recording arrived and was handed on; the caller holds s.mu.
void Finish(Session& s) {
  s.finished = true;
  if (s.file) {
    // Closing flushes the last buffered bytes, so a write error may show up only here.
    if (std::fclose(s.file) != 0) s.writeFailed = true;
    s.file = nullptr;
  }
}

void OnEnd(Session& s, const simproto::StreamEndEvent& e) {
  std::lock_guard<std::mutex> lock(s.mu);
  // An end for another reason leaves the session unfinished, so its progress stays below the full
  // value.
  if (e.reason != simproto::EndReason::kFinished) return;
  s.ended = true;
  // Frames still buffered belong to the recording: it is complete only once they went out.
  if (s.started) Finish(s);
}

using StartFn = std::function<simproto::Status(devlink::DeviceLink&, devlink::StreamHandlers, simproto::StreamStarted*)>;

// Takes over `file` on every path: it is closed here on failure, otherwise by Finish, Deliver,
// EndSession or the session's destructor. `start` sends the request that sets the three kinds of
// session apart.
int OpenSession(int loginHandle, SessionKind kind, int firstNumber, std::FILE* file, const StartFn& start) {
  Library& lib = Library::Get();
  auto session = std::make_shared<Session>();
  session->kind = kind;
  session->file = file;
  session->speedIndex = kNormalSpeedIndex;
  {
    std::lock_guard<std::mutex> lock(lib.mu);
    session->login = lib.FindLogin(loginHandle);
    if (session->login) {
      session->number = lib.FreeSession(firstNumber);
      lib.sessions[session->number] = session;
    }
  }
  if (!session->login) {
    if (file) std::fclose(file);
    SetLastError(GTNET_ERR_NO_SUCH_HANDLE);
    return -1;
  }
  devlink::StreamHandlers handlers;
  // The link drops these handlers before stopStream returns, which releases the session.
  handlers.frame = [session](const devlink::Frame& f) { OnFrame(*session, f); };
  handlers.position = [session](const simproto::PositionEvent& e) { OnPosition(*session, e); };
  handlers.end = [session](const simproto::StreamEndEvent& e) { OnEnd(*session, e); };
  simproto::StreamStarted started;
  const simproto::Status s = start(*session->login->link, std::move(handlers), &started);
  if (s != simproto::Status::kOk) {
    {
      std::lock_guard<std::mutex> lock(lib.mu);
      lib.sessions.erase(session->number);
    }
    // Clearing the pointer after the close keeps the destructor from closing the file a second
    // time.
    std::lock_guard<std::mutex> lock(session->mu);
    if (session->file) std::fclose(session->file);
    session->file = nullptr;
    SetLastError(ErrorOf(s));
    return -1;
  }
  session->streamId = started.streamId;
  {
    std::lock_guard<std::mutex> lock(session->mu);
    // The length is known from the open on, so GTNET_SetPlayPosition works before the first
    // position event.
    session->total = started.total;
  }
  // Frames that arrive before the pause takes effect go to the pending buffer, because the session
  // is not started yet.
  session->login->link->playbackControl(started.streamId, simproto::PlaybackOp::kPause, 1);
  SetLastError(GTNET_OK);
  return session->number;
}

std::shared_ptr<Session> Lookup(int number) {
  Library& lib = Library::Get();
  std::lock_guard<std::mutex> lock(lib.mu);
  std::shared_ptr<Session> s = lib.FindSession(number);
  if (!s) SetLastError(GTNET_ERR_NO_SUCH_HANDLE);
  return s;
}

// The session lock is not held across the link call, so frames can still be delivered meanwhile.
int Control(int number, simproto::PlaybackOp op, int64_t value) {
  std::shared_ptr<Session> s = Lookup(number);
  if (!s) return 0;
  const simproto::Status status = s->login->link->playbackControl(s->streamId, op, value);
  SetLastError(ErrorOf(status));
  return status == simproto::Status::kOk ? 1 : 0;
}

int StepSpeed(int number, int step) {
  std::shared_ptr<Session> s = Lookup(number);
  if (!s) return 0;
  int next;
  {
    std::lock_guard<std::mutex> lock(s->mu);
    next = s->speedIndex + step;
  }
  if (next < 0 || next >= kSpeedCount) {
    SetLastError(GTNET_ERR_ARGUMENT);
    return 0;
  }
  // The new index is stored only after the device accepted the speed. From index 2 a step up sends
  // 200; from index 6 the next would be 7, which the range check above refuses.
  if (Control(number, simproto::PlaybackOp::kSpeed, kSpeeds[next]) == 0) return 0;
  std::lock_guard<std::mutex> lock(s->mu);
  s->speedIndex = next;
  return 1;
}

// Removes a session; its callbacks have stopped when this returns.
int EndSession(int number) {
  Library& lib = Library::Get();
  // Taking the entry out first means that only one of two concurrent stops gets the session; the
  // other finds nothing and returns 0.
  const std::shared_ptr<Session> s = lib.Take(lib.sessions, number);
  if (!s) return 0;
  // s->mu must not be held here: a running handler may need it, and stopStream returns only once
  // the handlers are dropped.
  if (s->login->link->isUp()) s->login->link->stopStream(s->streamId);
  std::lock_guard<std::mutex> lock(s->mu);
  s->callback = nullptr;
  if (s->file) std::fclose(s->file);
  s->file = nullptr;
  return 1;
}

}  // namespace

GTNET_API int GTNET_PlayBackByFile(int login, const GT_FILE_INFO* file, int) {
  if (!file) {
    SetLastError(GTNET_ERR_ARGUMENT);
    return -1;
  }
  // The field may be filled to its last byte without a terminator, so the length is bounded by its
  // 256 bytes.
  const std::string name(file->fileName, strnlen(file->fileName, sizeof(file->fileName)));
  return OpenSession(login, SessionKind::kFile, 0, nullptr,
                     [&](devlink::DeviceLink& link, devlink::StreamHandlers h, simproto::StreamStarted* started) {
                       return link.playFile(name, std::move(h), started);
                     });
}

GTNET_API int GTNET_DownloadByFile(int login, const GT_FILE_INFO* file, const char* localPath) {
  if (!file || !localPath) {
    SetLastError(GTNET_ERR_ARGUMENT);
    return -1;
  }
  // Opened before the device is asked, so a path that cannot be written fails without starting a
  // stream.
  std::FILE* out = std::fopen(localPath, "wb");
  if (!out) {
    SetLastError(GTNET_ERR_FILE);
    return -1;
  }
  const std::string name(file->fileName, strnlen(file->fileName, sizeof(file->fileName)));
  return OpenSession(login, SessionKind::kDownload, 0, out,
                     [&](devlink::DeviceLink& link, devlink::StreamHandlers h, simproto::StreamStarted* started) {
                       return link.download(name, std::move(h), started);
                     });
}

GTNET_API int GTNET_PlayBackByTime(int login, int channel, const GT_TIME* start, const GT_TIME* end, int) {
  if (!start || !end) {
    SetLastError(GTNET_ERR_ARGUMENT);
    return -1;
  }
  simproto::PlayTimeRequest request;
  request.channel = channel;
  request.start = TimeOf(*start);
  request.end = TimeOf(*end);
  // Time playbacks number from 1 because 0 is not a valid result for them. All kinds share one
  // table: with 0 and 1 in use, the next session of either sort gets 2.
  return OpenSession(login, SessionKind::kTime, 1, nullptr,
                     [&](devlink::DeviceLink& link, devlink::StreamHandlers h, simproto::StreamStarted* started) {
                       return link.playTime(request, std::move(h), started);
                     });
}

GTNET_API int GTNET_SetPlayDataCallback(int number, GTNET_DataCallback callback, void* user) {
  std::shared_ptr<Session> s = Lookup(number);
  if (!s) return 0;
  std::lock_guard<std::mutex> lock(s->mu);
  // Waits for a running callback, so the old one is no longer called after the return. Set it
  // before GTNET_StartSession: buffered frames that find no callback are discarded.
  s->callback = callback;
  s->user = user;
  return 1;
}

GTNET_API void GTNET_StartSession(int number) {
  std::shared_ptr<Session> s = Lookup(number);
  if (!s) return;
  {
    std::lock_guard<std::mutex> lock(s->mu);
    if (s->started) return;
    s->started = true;
    for (const PendingFrame& f : s->pending) Deliver(*s, f.dataType, f.bytes.data(), f.bytes.size());
    s->pending.clear();
    s->pendingBytes = 0;
    // The end may have arrived while the session was paused. This must follow the delivery above,
    // since Finish closes the file the buffered frames are written to.
    if (s->ended) Finish(*s);
  }
  s->login->link->playbackControl(s->streamId, simproto::PlaybackOp::kPause, 0);
}

GTNET_API int GTNET_StopPlayBack(int number) {
  const int stopped = EndSession(number);
  SetLastError(stopped ? GTNET_OK : GTNET_ERR_NO_SUCH_HANDLE);
  return stopped;
}

GTNET_API int GTNET_Close(int handle) {
  Library& lib = Library::Get();
  {
    // Searches are looked up first; their handles start at 65536. The lock has to end with this
    // block because EndSession takes it again.
    std::lock_guard<std::mutex> lock(lib.mu);
    if (lib.finds.erase(handle)) {
      SetLastError(GTNET_OK);
      return 1;
    }
  }
  const int closed = EndSession(handle);
  SetLastError(closed ? GTNET_OK : GTNET_ERR_NO_SUCH_HANDLE);
  return closed;
}

GTNET_API int GTNET_GetProgress(int number, int* total, int* done) {
  std::shared_ptr<Session> s = Lookup(number);
  if (!s || !total || !done) return 0;
  std::lock_guard<std::mutex> lock(s->mu);
  const int scale = *total;
  // Tested before `finished`, as a failing close sets both and the failure must win.
  if (s->writeFailed) {
    *done = kProgressFileError;
    return 1;
  }
  if (s->finished) {
    *done = scale;
    return 1;
  }
  // Returns 0 while no position is known. With a scale of 100, 500 of 2000 gives 25, and 2000 of
  // 2000 gives 99 until the stream has ended.
  if (!s->positionKnown || s->total == 0) return 0;
  // Only the end of the stream makes the whole: positions stop just below it.
  const uint64_t percent = s->done * static_cast<uint64_t>(scale) / s->total;
  *done = static_cast<int>(std::min<uint64_t>(percent, static_cast<uint64_t>(scale > 0 ? scale - 1 : 0)));
  return 1;
}

GTNET_API int GTNET_PausePlayBack(int number, int pause) {
  return Control(number, simproto::PlaybackOp::kPause, pause ? 1 : 0);
}

GTNET_API int GTNET_PlayFaster(int number) { return StepSpeed(number, 1); }

GTNET_API int GTNET_PlaySlower(int number) { return StepSpeed(number, -1); }

GTNET_API int GTNET_SetPlayPosition(int number, int position) {
  std::shared_ptr<Session> s = Lookup(number);
  if (!s) return 0;
  if (position < 0 || position > kPositionScale) {
    SetLastError(GTNET_ERR_ARGUMENT);
    return 0;
  }
  uint64_t total;
  {
    std::lock_guard<std::mutex> lock(s->mu);
    total = s->total;
  }
  // Position 2500 in a time span of 3600 seconds seeks to second 900; position 5000 in a file of
  // 8000000 bytes seeks to byte 4000000.
  const int64_t value = static_cast<int64_t>(total * static_cast<uint64_t>(position) / kPositionScale);
  return Control(number, s->kind == SessionKind::kTime ? simproto::PlaybackOp::kSeekSeconds
                                                       : simproto::PlaybackOp::kSeekBytes,
                 value);
}
