// Record queries: one at a time, on a worker thread; the caller's callback gets the result once.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "SDK/Brisel/BriselAdapter.h"
#include "SDK/Brisel/BriselConstants.h"
#include "SDK/Brisel/BriselTime.h"

namespace {

// The query's record type in the library's numbering.
int VendorType(int queryType) {
  // Types 0 and anything above 4 fall to the default, so a query with a type not listed here asks
  // for all recordings instead of failing.
  switch (queryType) {
    case 1: return GTNET_RECORD_ALARM;
    case 2: return GTNET_RECORD_MOTION;
    case 3: return GTNET_RECORD_REGULAR;
    case 4: return GTNET_RECORD_MANUAL;
    default: return brisel::kVendorRecordAll;
  }
}

// A found recording's type in the program's numbering.
uint8_t ProgramType(uint8_t vendorType) {
  // The numbers differ from those VendorType takes: a regular recording is asked for with 3 but
  // reported as 0, and a manual one is asked for with 4 but reported as 3. The two switches can't
  // be merged or used as each other's inverse.
  switch (vendorType) {
    case GTNET_RECORD_REGULAR: return 0;
    case GTNET_RECORD_MOTION: return 2;
    case GTNET_RECORD_ALARM: return 1;
    case GTNET_RECORD_MANUAL: return 3;
    default: return brisel::kRecordTypeUnknown;
  }
}

}  // namespace

// Returns 0 once the worker is started and -1 for a null query or while an earlier query still
// runs. Whether the search itself worked is known only from the count given to the callback.
int CBriselAdapter::QueryRecordFile(const KD_Record_Query_Info* query, RecordQueryCallback callback, void* user) {
  if (!query) return -1;
  // The worker outlives this call, so it gets its own copy and the caller may drop the query right
  // after the return.
  const KD_Record_Query_Info copy = *query;
  std::lock_guard<std::mutex> lock(m_queryLock);
  if (m_queryRunning) return -1;
  // The last worker may have finished but is still joinable, and assigning to a joinable
  // std::thread ends the program.
  if (m_queryThread.joinable()) m_queryThread.join();
  m_queryCallback = callback;
  m_queryUser = user;
  // Set before the thread starts; set afterwards, it could overwrite the false of a worker that
  // was already done and block later queries.
  m_queryRunning = true;
  m_queryThread = std::thread([this, copy] { RunQuery(copy); });
  return 0;
}

void CBriselAdapter::RunQuery(KD_Record_Query_Info query) {
  RecordQueryCallback callback;
  void* user;
  {
    std::lock_guard<std::mutex> lock(m_queryLock);
    callback = m_queryCallback;
    user = m_queryUser;
  }
  const GT_TIME start = brisel::ToGtTime(query.StartTime);
  const GT_TIME end = brisel::ToGtTime(query.EndTime);
  std::vector<KD_Record_Result_Info> results(brisel::kMaxQueryEntries);
  // Unfilled entries and fields stay zero, as the callback gets a pointer to the whole array.
  std::memset(results.data(), 0, results.size() * sizeof(KD_Record_Result_Info));
  const int find = GTNET_FindFile(m_handles.ToVendor(query.LoginHandle), query.Channel, VendorType(query.RecordType),
                                  0, &start, &end, 0, brisel::kFindWaitMs);
  // Becomes the count for the callback: -1 when the search can't be opened, 0 when nothing is
  // found, otherwise the entries stored, up to kMaxQueryEntries.
  int filled = 0;
  if (find < 0) {
    GTNET_GetLastError();
    filled = -1;
  } else {
    while (filled < brisel::kMaxQueryEntries) {
      GT_RECORD_ENTRY entry;
      std::memset(&entry, 0, sizeof(entry));
      const int next = GTNET_FindNextFile(find, &entry);
      // The library has no entry ready yet. The same slot is tried again after a pause, since
      // filled has not moved.
      if (next == GTNET_FIND_PENDING) {
        std::this_thread::sleep_for(std::chrono::milliseconds(brisel::kQueryRetryMs));
        continue;
      }
      if (next != GTNET_FIND_ENTRY) break;
      KD_Record_Result_Info& r = results[static_cast<size_t>(filled++)];
      r.DeviceId = query.DeviceId;
      r.bPicture = 0;
      r.RecordType = ProgramType(entry.type);
      r.Channel = static_cast<unsigned char>(query.Channel);
      std::memcpy(r.FileName, entry.fileName, strnlen(entry.fileName, sizeof(entry.fileName)));
      r.StartTime = brisel::ToTimeT(entry.start);
      r.EndTime = brisel::ToTimeT(entry.end);
      r.FileSize = entry.fileSize;
    }
  }
  // The array belongs to this function and is freed on return, so the callback must copy what it
  // wants to keep.
  if (callback) callback(results.data(), filled, user);
  GTNET_Close(find);
  // Cleared only after the callback, so a new query started from inside the callback is refused
  // with -1.
  m_queryRunning = false;
}
