// The record query worker of a KLW device: one vendor search per accepted query, delivered with
// exactly one callback.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "SDK/Corvane/CorvaneDevice.h"
#include "SDK/Corvane/CorvaneMaps.h"

namespace {

// The local time of `day`'s date at the given time of day.
int AtTimeOfDay(time_t day, int hour, int minute, int second) {
  struct tm local {};
  localtime_r(&day, &local);
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // With -1, mktime works out itself whether summer time holds at the new hour; the flag copied
  // from `day` could be wrong on a changeover day.
  local.tm_isdst = -1;
  return static_cast<int>(mktime(&local));
}

}  // namespace

int CCorvaneDevice::QueryRecordFile(const KD_Record_Query_Info& query, RecordQueryCallback callback, void* user) {
  // RunQuery clears the busy flag only after its callback has returned, so a query made from
  // inside the callback ends here with -1 and never reaches the join, where the worker would wait
  // for itself.
  if (m_queryBusy) return -1;
  // A worker that delivered its result may still be on its way out.
  if (m_queryWorker.joinable()) m_queryWorker.join();
  m_query = query;
  m_queryCallback = callback;
  m_queryUser = user;
  // Set before the thread starts, because the worker clears it: set afterwards, it could overwrite
  // a quick worker's false and block later queries.
  m_queryBusy = true;
  m_queryWorker = std::thread(&CCorvaneDevice::RunQuery, this);
  return 0;
}

void CCorvaneDevice::RunQuery() {
  if (!m_queryCallback) {
    m_queryBusy = false;
    return;
  }
  const KD_Record_Query_Info& q = m_query;
  QV_TIME_BLOCK block = corvane::TimeBlock(q.Channel, q.StartTime, q.EndTime);
  if (q.bPicture) {
    block.pictureType = corvane::PictureTypeByte(q.RecordType);
  } else {
    block.recordType = corvane::RecordTypeByte(q.RecordType);
  }
  QV_AV_FILE_LIST list{};
  if (QV_NET_SearchAVFileList(m_handle, &block, &list) != 0) {
    m_queryCallback(nullptr, -1, m_queryUser);
    m_queryBusy = false;
    return;
  }
  // A vendor count of 500 with a MaxCount of 200 gives 200 entries; a negative value on either
  // side gives none.
  const int count = std::max(0, std::min(list.count, q.MaxCount));
  std::vector<KD_Record_Result_Info> entries(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const QV_AV_FILE& f = list.files[i];
    KD_Record_Result_Info& e = entries[static_cast<size_t>(i)];
    std::memset(&e, 0, sizeof(e));
    e.DeviceId = q.DeviceId;
    e.bPicture = q.bPicture ? 1 : 0;
    e.RecordType = static_cast<unsigned char>(q.RecordType);
    e.Channel = static_cast<unsigned char>(q.Channel);
    e.StartTime = AtTimeOfDay(q.StartTime, f.startHour, f.startMinute, f.startSecond);
    e.EndTime = AtTimeOfDay(q.StartTime, f.endHour, f.endMinute, f.endSecond);
    e.FileSize = f.fileSize;
    static_assert(sizeof(f.fileName) < sizeof(e.FileName), "the vendor's name fits with its end");
    std::memcpy(e.FileName, f.fileName, sizeof(f.fileName));
    std::strncpy(e.DeviceAddress, m_address.c_str(), sizeof(e.DeviceAddress) - 1);
  }
  // The entries live in a local vector, so the receiver must copy what it needs before returning.
  // An empty result arrives as null with count 0, a failed search as null with -1.
  m_queryCallback(entries.empty() ? nullptr : entries.data(), count, m_queryUser);
  QV_NET_FreeAVFileList(m_handle, &list);
  m_queryBusy = false;
}
