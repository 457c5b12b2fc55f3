// Device search: qv_search runs while the searching thread sleeps its fixed time; results that
// arrive outside a search are dropped.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "SDK/Corvane/CorvaneConstants.h"
#include "SDK/Corvane/CorvaneManager.h"

namespace {

void CopyBounded(char* out, size_t outSize, const char* text, size_t limit) {
  std::memset(out, 0, outSize);
  // strnlen reads no further than `limit`, so the text may fill its field without a zero byte. One
  // byte of the output is kept free, and the memset makes it the terminator.
  const size_t n = std::min({strnlen(text, limit), outSize - 1});
  std::memcpy(out, text, n);
}

}  // namespace

bool CCorvaneManager::SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count) {
  if (count) *count = 0;
  m_searchDone = false;
  {
    std::lock_guard<std::mutex> lock(m_searchLock);
    m_found.clear();
  }
  // Registered before the search starts, with the flag already lowered and the list empty, so that
  // early results are not lost.
  QV_SEARCH_RegistSearchResultProc(&CCorvaneManager::OnSearchResult, this);
  if (QV_SEARCH_Start() != 0) {
    m_searchDone = true;
    return false;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(corvane::kSearchSleepMs));
  m_searchDone = true;
  // The flag is raised before the mutex is taken: a result past its check in StoreSearchResult
  // still gets in and is returned, and a later one is dropped, so m_found does not change during
  // the copy.
  std::lock_guard<std::mutex> lock(m_searchLock);
  if (m_found.empty()) return false;
  const size_t n = std::min(m_found.size(), static_cast<size_t>(corvane::kMaxSearchEntries));
  if (entries) std::copy(m_found.begin(), m_found.begin() + static_cast<long>(n), entries);
  if (count) *count = static_cast<int>(n);
  return true;
}

void CCorvaneManager::OnSearchResult(int, int, const QV_SEARCH_RECORD* record, void* manager) {
  CCorvaneManager* self = static_cast<CCorvaneManager*>(manager);
  if (!self || !record || self->m_searchDone) return;
  self->StoreSearchResult(*record);
}

void CCorvaneManager::StoreSearchResult(const QV_SEARCH_RECORD& record) {
  KD_SEARCH_DEVICE_INFO entry;
  std::memset(&entry, 0, sizeof(entry));
  CopyBounded(entry.Name, sizeof(entry.Name), record.name, corvane::kSearchNameBytes);
  CopyBounded(entry.IpAddress, sizeof(entry.IpAddress), record.ip, corvane::kSearchIpBytes);
  CopyBounded(entry.UserName, sizeof(entry.UserName), m_defaultUser.c_str(), m_defaultUser.size());
  CopyBounded(entry.Password, sizeof(entry.Password), m_defaultPassword.c_str(), m_defaultPassword.size());
  // The port is text that may lack a terminator, so it is copied into a zeroed buffer one byte
  // longer; "8000" becomes 8000, and text without a leading number becomes 0.
  char port[sizeof(record.port) + 1] = {};
  std::memcpy(port, record.port, sizeof(record.port));
  entry.Port = static_cast<int>(std::strtol(port, nullptr, 10));
  CopyBounded(entry.Mac, sizeof(entry.Mac), record.mac, corvane::kSearchMacBytes);
  entry.DevType = corvane::kDeviceType;
  {
    std::lock_guard<std::mutex> lock(m_callbackLock);
    entry.ProtocolId = m_protocolId;
  }
  std::lock_guard<std::mutex> lock(m_searchLock);
  // Checked again because the search may have ended between OnSearchResult's check and this lock.
  if (m_searchDone) return;
  m_found.push_back(entry);
}
