// Record search on the query worker, playback by file and by time, downloads, and their control.
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "SDK/Dunmar/DunmarAdapter.h"
#include "SDK/Dunmar/DunmarConstants.h"
#include "SDK/Dunmar/DunmarMaps.h"
#include "app/core/util/MyThread.h"
#include "platform/DebugOutput.h"
#include "platform/LocalTime.h"

namespace {

SK_TIME ToSkTime(int when) { return platform::ToLocalCalendar<SK_TIME>(when); }

int FromSkTime(const SK_TIME& t) { return static_cast<int>(platform::FromLocalCalendar(t)); }

// The opposite of FromResult: what is stored here must survive the trip through the caller so that
// the library can find the file again.
void ToResult(const SK_RECORD_FILE& in, int deviceId, KD_Record_Result_Info* out) {
  std::memset(out, 0, sizeof(*out));
  out->DeviceId = deviceId;
  out->bPicture = in.type == dunmar::kSkRecordPicture ? 1 : 0;
  out->RecordType = static_cast<unsigned char>(dunmar::MapRecordType(in.type));
  // Keeps the low eight bits only, so channel 257 would come out as 1.
  out->Channel = static_cast<unsigned char>(in.channel & 0xFF);
  out->StartTime = FromSkTime(in.start);
  out->EndTime = FromSkTime(in.end);
  std::memcpy(out->FileName, in.name, sizeof(in.name));
  // The library's name may fill its field without a terminating zero, so the last copied byte is
  // overwritten with one.
  out->FileName[sizeof(in.name) - 1] = 0;
  out->FileSize = static_cast<int>(in.sizeKb);
  out->VendorValueA = in.valueA;
  out->VendorValueB = in.valueB;
  out->VendorValueC = in.valueC;
}

SK_RECORD_FILE FromResult(const KD_Record_Result_Info& in, bool withValues) {
  SK_RECORD_FILE out;
  std::memset(&out, 0, sizeof(out));
  out.channel = in.Channel;
  // One byte less than the field is copied; the last one stays zero from the memset and ends the
  // name.
  std::memcpy(out.name, in.FileName, sizeof(out.name) - 1);
  // The size stays in the library's kilobytes in both directions; only the download turns it into
  // bytes.
  out.sizeKb = static_cast<uint32_t>(in.FileSize);
  out.start = ToSkTime(in.StartTime);
  out.end = ToSkTime(in.EndTime);
  // The picture download leaves the three vendor values at zero, while playback and recording
  // downloads send them back.
  if (withValues) {
    out.valueA = in.VendorValueA;
    out.valueB = in.VendorValueB;
    out.valueC = static_cast<uint8_t>(in.VendorValueC & 0xFF);
  }
  return out;
}

}  // namespace

int CDunmarAdapter::QueryRecordFile(const KD_Record_Query_Info* query, RecordQueryCallback callback, void* user) {
  if (!query) return -1;
  // The worker runs after this call has returned, so it must not depend on the caller's structure.
  const KD_Record_Query_Info copy = *query;
  std::unique_ptr<CMyThread> finished;
  {
    std::lock_guard<std::mutex> lock(m_queryLock);
    // One search runs at a time. The flag is tested and set under one lock, so of two simultaneous
    // callers one gets -1, and it keeps others out while the lock is released below for the join.
    if (m_queryBusy) return -1;
    m_queryBusy = true;
    m_query = copy;
    m_queryCallback = callback;
    m_queryUser = user;
    finished = std::move(m_queryWorker);
  }
  // The previous worker has run its query to the end; only its thread is still to be joined.
  if (finished) finished->wait();
  auto worker = std::make_unique<CMyThread>();
  worker->SetRunFunction(&CDunmarAdapter::QueryWorkerMain, this);
  // The worker's first step takes this same lock, so it cannot go on before the new thread object
  // is stored and started.
  std::lock_guard<std::mutex> lock(m_queryLock);
  m_queryWorker = std::move(worker);
  m_queryWorker->start();
  return 0;
}

int CDunmarAdapter::QueryWorkerMain(void* self) {
  auto* adapter = static_cast<CDunmarAdapter*>(self);
  KD_Record_Query_Info query;
  {
    std::lock_guard<std::mutex> lock(adapter->m_queryLock);
    query = adapter->m_query;
  }
  // Runs without the lock, as the library call may take up to its time-out. The busy flag falls
  // only after the callback has returned, so a new query made from inside the callback gets -1.
  adapter->RunQuery(query);
  std::lock_guard<std::mutex> lock(adapter->m_queryLock);
  adapter->m_queryBusy = false;
  return 0;
}

// With a callback set, it is called once per query: with -1 when the library fails, otherwise with
// the number of records, which may be 0. Without one the library is not asked at all.
void CDunmarAdapter::RunQuery(const KD_Record_Query_Info& query) {
  RecordQueryCallback callback;
  void* user;
  {
    std::lock_guard<std::mutex> lock(m_queryLock);
    callback = m_queryCallback;
    user = m_queryUser;
  }
  if (!callback) return;
  // A zero or negative MaxCount gives empty arrays and a room of 0 bytes.
  const int wanted = query.MaxCount > 0 ? query.MaxCount : 0;
  std::vector<SK_RECORD_FILE> entries(static_cast<size_t>(wanted));
  std::vector<KD_Record_Result_Info> results(static_cast<size_t>(wanted));
  if (wanted > 0) {
    std::memset(entries.data(), 0, entries.size() * sizeof(SK_RECORD_FILE));
    std::memset(results.data(), 0, results.size() * sizeof(KD_Record_Result_Info));
  }
  const SK_TIME start = ToSkTime(query.StartTime);
  const SK_TIME end = ToSkTime(query.EndTime);
  int found = 0;
  // The room is given in bytes, while found comes back as a number of entries.
  const int ok = SKNET_QueryRecordFile(query.LoginHandle, query.Channel, query.RecordType, &start, &end, nullptr,
                                       entries.data(), wanted * static_cast<int>(sizeof(SK_RECORD_FILE)), &found,
                                       dunmar::kRecordQueryMs, 0);
  if (ok <= 0) {
    callback(results.data(), -1, user);
    return;
  }
  // A library that reports more than it was given room for is held to the room.
  if (found > wanted) found = wanted;
  if (found < 0) found = 0;
  for (int i = 0; i < found; ++i) ToResult(entries[static_cast<size_t>(i)], query.DeviceId, &results[static_cast<size_t>(i)]);
  // The results belong to this function and are gone once it returns, so the callback must copy
  // what it wants to keep.
  callback(results.data(), found, user);
}

// The library's own position reports are ignored; the program's position callback is called from
// the stream's InputData instead, while a file is being written.
void CDunmarAdapter::OnPlaybackPos(int, int, int, void*) {}

int CDunmarAdapter::PlaybackByRecordFile(int login, const KD_Record_Result_Info* record, PlaybackPosCallback pos,
                                         StreamDataCallback data, void* user) {
  if (!record) return 0;
  const SK_RECORD_FILE file = FromResult(*record, true);
  std::unique_ptr<CDunmarStream> stream = NewStream();
  stream->SetCallbacks(data, pos, user);
  // StartStream calls the library with the stream lock held. Data that arrives on another thread
  // at once waits in OnStreamData until the stream is in the table, so the first bytes are not
  // lost. The lambda may capture by reference because it runs before StartStream returns.
  return StartStream(std::move(stream), [&] {
    return SKNET_PlayBackByFile(login, &file, nullptr, &CDunmarAdapter::OnPlaybackPos, this,
                                &CDunmarAdapter::OnStreamData, this);
  });
}

int CDunmarAdapter::PlaybackByTime(int login, int channel, int start, int end, PlaybackPosCallback pos,
                                   StreamDataCallback data, void* user) {
  const SK_TIME from = ToSkTime(start);
  const SK_TIME to = ToSkTime(end);
  std::unique_ptr<CDunmarStream> stream = NewStream();
  stream->SetCallbacks(data, pos, user);
  return StartStream(std::move(stream), [&] {
    return SKNET_PlayBackByTime(login, channel, &from, &to, nullptr, &CDunmarAdapter::OnPlaybackPos, this,
                                &CDunmarAdapter::OnStreamData, this);
  });
}

int CDunmarAdapter::DownLoadByRecordFile(int login, const KD_Record_Result_Info* record, const char* localFile,
                                         PlaybackPosCallback pos, void* user) {
  if (!record || !localFile) return 0;
  // A picture gets no stream object: the library writes the file and calls the position callback
  // directly, so its handle has no entry in the stream table.
  if (record->bPicture) {
    const SK_RECORD_FILE file = FromResult(*record, false);
    return SKNET_DownloadByFile(login, &file, localFile, pos, user);
  }
  const SK_RECORD_FILE file = FromResult(*record, true);
  std::unique_ptr<CDunmarStream> stream = NewStream();
  stream->SetCallbacks(nullptr, pos, user);
  // Kilobytes to bytes, so 3 becomes 3072. The total must be set before data flows, because the
  // received count is capped at it.
  stream->SetTotal(static_cast<uint32_t>(record->FileSize) * 1024u);
  // Taken before the move, since the second lambda still needs the object; StartStream keeps it
  // alive while that lambda runs.
  CDunmarStream* raw = stream.get();
  const std::string name = localFile;
  // The record file is opened after the library has started but still under the stream lock, so it
  // is ready before the first frame. If it does not open, StartStream stops the playback and
  // returns 0.
  const int handle = StartStream(
      std::move(stream),
      [&] {
        return SKNET_PlayBackByFile(login, &file, nullptr, &CDunmarAdapter::OnPlaybackPos, this,
                                    &CDunmarAdapter::OnStreamData, this);
      },
      [&] { return raw->StartRecordFile(name.c_str()) == dunmar::kWriteOk; });
  if (handle != 0) {
    // The pointer is only printed as a number. The table owns the stream by now, and another
    // thread may already have stopped it.
    const std::string line = "Create handle OK-----------" + std::to_string(reinterpret_cast<uintptr_t>(raw)) + "--" +
                             std::to_string(handle);
    platform::DebugOutput(line.c_str());
  }
  return handle;
}

bool CDunmarAdapter::PausePlayback(int handle, bool pause) { return SKNET_PausePlayBack(handle, pause ? 1 : 0) != 0; }

bool CDunmarAdapter::SeekPlayBack(int handle, int time, int byteOffset) {
  return SKNET_SeekPlayBack(handle, static_cast<unsigned int>(time), static_cast<unsigned int>(byteOffset)) != 0;
}

bool CDunmarAdapter::StopPlayback(int handle) {
  // 0 is what the start functions return on failure, so it is no handle.
  if (handle == 0) return false;
  // The library is stopped without the stream lock, which its data callback takes. The stream is
  // then removed whatever the library answered.
  const bool stopped = SKNET_StopPlayBack(handle) != 0;
  // Taken out under the lock, stopped and destroyed outside it: the watchdog's end is not waited
  // for while the lock holds up every stream's data.
  std::unique_ptr<CDunmarStream> stream = TakeStream(handle);
  if (stream) stream->StopRecordFile();
  return stopped;
}
