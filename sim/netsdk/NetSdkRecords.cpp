// Record search.
#include <algorithm>
#include <cstring>

#include "sim/netsdk/NetSdkState.h"
#include "sim/netsdk/SkTimeConvert.h"

using namespace sknet;

namespace {

// The record search with the caller's time-out.
simproto::Status SearchRecords(devlink::DeviceLink& link, const simproto::RecordQuery& query, int waitMs,
                        std::vector<simproto::RecordEntry>* found) {
  simproto::ByteWriter w;
  query.write(w);
  std::vector<uint8_t> answer;
  const simproto::Status s = link.request(simproto::MsgType::kRecordSearch, w.data(), &answer, waitMs);
  if (s != simproto::Status::kOk) return s;
  simproto::ByteReader r(answer);
  // The answer is a count followed by that many entries.
  const uint32_t n = r.u32();
  found->clear();
  // The reader's state ends the loop as well, so a count larger than the data cannot keep it
  // running. The result is then kBadRequest, even if some entries were read.
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    simproto::RecordEntry e;
    if (e.read(r)) found->push_back(std::move(e));
  }
  return r.ok() ? simproto::Status::kOk : simproto::Status::kBadRequest;
}

}  // namespace

// The buffer size is given in bytes and the number of filled entries goes to count. A buffer
// without room for one entry succeeds with a count of 0 and never asks the device.
SKNET_API int SKNET_QueryRecordFile(int handle, int channel, int type, const SK_TIME* start, const SK_TIME* end,
                                    const char*, SK_RECORD_FILE* entries, int bytes, int* count, int waitMs, int) {
  auto login = Library::Get().FindLogin(handle);
  if (!login) {
    SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  if (!start || !end || !count || bytes < 0 || (bytes > 0 && !entries)) {
    SetLastError(SKNET_ERR_BAD_ARGUMENT);
    return 0;
  }
  // Only whole entries count: a buffer of two and a half entries has room for 2.
  const int room = bytes / static_cast<int>(sizeof(SK_RECORD_FILE));
  simproto::RecordQuery query;
  query.channel = channel;
  query.start = SkTimeToTimeT(*start);
  query.end = SkTimeToTimeT(*end);
  query.pictures = type == 4;
  // Types 1 to 3 are passed on and anything else searches all types. Type 4 sets the picture flag
  // above and also leaves the type open.
  query.type = type >= 1 && type <= 3 ? type : simproto::kRecordTypeAny;
  query.maxCount = room;
  std::vector<simproto::RecordEntry> found;
  if (room > 0) {
    const simproto::Status s = SearchRecords(*login->link, query, waitMs, &found);
    if (s != simproto::Status::kOk) return FailWith(s);
  }
  // Bounded by the room again, so an answer longer than maxCount cannot run past the caller's
  // buffer.
  const int n = std::min(room, static_cast<int>(found.size()));
  for (int i = 0; i < n; ++i) {
    const simproto::RecordEntry& e = found[static_cast<size_t>(i)];
    SK_RECORD_FILE& out = entries[i];
    std::memset(&out, 0, sizeof(out));
    out.channel = e.channel;
    std::memcpy(out.name, e.name.data(), std::min(sizeof(out.name) - 1, e.name.size()));
    // Rounded up to whole KB: 1024 bytes give 1, 1025 give 2, and an empty record gives 0.
    out.sizeKb = static_cast<uint32_t>((e.size + 1023) / 1024);
    out.start = SkTimeFromTimeT(e.start);
    out.end = SkTimeFromTimeT(e.end);
    out.type = e.picture ? 4 : static_cast<uint8_t>(e.type);
    // Holds the low 32 bits of the size in bytes: a record of 4 GiB plus 5 bytes gives 5 here,
    // while sizeKb still reflects the full size.
    out.valueA = static_cast<int32_t>(e.size & 0xFFFFFFFFu);
    out.valueB = i;
    out.valueC = out.type;
  }
  *count = n;
  SetLastError(SKNET_OK);
  return 1;
}
