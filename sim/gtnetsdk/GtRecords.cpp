// Record searches: the device's answer is fetched at once and read entry by entry.
#include <algorithm>
#include <cstring>

#include "sim/gtnetsdk/GtState.h"

using namespace gtnet;

namespace {

// Most entries one search keeps.
constexpr int32_t kMaxFindEntries = 4096;

// Turns a GTNET_RECORD_* value into the code the device expects. A value outside the list, such as
// 2, returns false and leaves *out alone, so GTNET_FindFile can refuse it before anything is sent.
bool DeviceType(int type, int32_t* out) {
  switch (type) {
    case GTNET_RECORD_REGULAR: *out = static_cast<int32_t>(simproto::RecordType::kRegular); return true;
    case GTNET_RECORD_MOTION: *out = static_cast<int32_t>(simproto::RecordType::kMotion); return true;
    case GTNET_RECORD_ALARM: *out = static_cast<int32_t>(simproto::RecordType::kAlarm); return true;
    case GTNET_RECORD_MANUAL: *out = static_cast<int32_t>(simproto::RecordType::kManual); return true;
    case GTNET_RECORD_ALL: *out = simproto::kRecordTypeAny; return true;
    default: return false;
  }
}

// The way back for search results. A kind without a case here is reported as regular, so an entry
// is not lost because of its type.
uint8_t GtType(simproto::RecordType type) {
  switch (type) {
    case simproto::RecordType::kMotion: return GTNET_RECORD_MOTION;
    case simproto::RecordType::kAlarm: return GTNET_RECORD_ALARM;
    case simproto::RecordType::kManual: return GTNET_RECORD_MANUAL;
    default: return GTNET_RECORD_REGULAR;
  }
}

}  // namespace

GTNET_API int GTNET_FindFile(int handle, int channel, int type, int, const GT_TIME* start, const GT_TIME* end, int,
                             int waitMs) {
  Library& lib = Library::Get();
  std::shared_ptr<Login> login;
  {
    // The shared pointer keeps the login object alive once the lock is released, so the request
    // below can wait for the device without holding up other handle calls.
    std::lock_guard<std::mutex> lock(lib.mu);
    login = lib.FindLogin(handle);
  }
  if (!login) {
    SetLastError(GTNET_ERR_NO_SUCH_HANDLE);
    return -1;
  }
  simproto::RecordQuery query;
  if (!start || !end || !DeviceType(type, &query.type)) {
    SetLastError(GTNET_ERR_ARGUMENT);
    return -1;
  }
  query.channel = channel;
  query.start = TimeOf(*start);
  query.end = TimeOf(*end);
  query.maxCount = kMaxFindEntries;
  simproto::ByteWriter w;
  query.write(w);
  std::vector<uint8_t> answer;
  const simproto::Status s = login->link->request(simproto::MsgType::kRecordSearch, w.data(), &answer, waitMs);
  if (s != simproto::Status::kOk) {
    SetLastError(ErrorOf(s));
    return -1;
  }
  std::vector<simproto::RecordEntry> entries;
  simproto::ByteReader r(answer);
  const uint32_t count = r.u32();
  // The count comes from the answer itself, so the loop also ends at the first reader failure. The
  // check after it then drops what was already read: a caller gets no partial list.
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    simproto::RecordEntry e;
    if (e.read(r)) entries.push_back(std::move(e));
  }
  if (!r.ok()) {
    SetLastError(GTNET_ERR_NETWORK);
    return -1;
  }
  auto find = std::make_shared<Find>();
  for (const simproto::RecordEntry& e : entries) {
    GT_RECORD_ENTRY g;
    std::memset(&g, 0, sizeof(g));
    g.channel = e.channel;
    std::memcpy(g.fileName, e.name.data(), std::min(sizeof(g.fileName) - 1, e.name.size()));
    // The field is a signed 32-bit number: a recording of 3221225472 bytes is reported as
    // 2147483647 instead of turning negative.
    g.fileSize = static_cast<int32_t>(std::min<uint64_t>(e.size, 0x7FFFFFFF));
    g.start = GtTimeOf(e.start);
    g.end = GtTimeOf(e.end);
    g.type = GtType(e.type);
    find->entries.push_back(g);
  }
  std::lock_guard<std::mutex> lock(lib.mu);
  // Choosing the number and storing the search share one lock, so two threads cannot be given the
  // same handle.
  const int id = lib.NextFind();
  lib.finds[id] = find;
  SetLastError(GTNET_OK);
  return id;
}

GTNET_API int GTNET_FindNextFile(int id, GT_RECORD_ENTRY* entry) {
  Library& lib = Library::Get();
  std::lock_guard<std::mutex> lock(lib.mu);
  auto it = lib.finds.find(id);
  if (it == lib.finds.end() || !entry) {
    SetLastError(GTNET_ERR_NO_SUCH_HANDLE);
    return GTNET_FIND_ERROR;
  }
  Find& find = *it->second;
  // An empty result ends here on the first call, and repeated calls at the end keep giving the
  // same answer.
  if (find.next >= find.entries.size()) return GTNET_FIND_NO_MORE;
  *entry = find.entries[find.next++];
  return GTNET_FIND_ENTRY;
}
