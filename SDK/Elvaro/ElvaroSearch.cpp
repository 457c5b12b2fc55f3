// LAN search: the searcher runs for the caller's time-out; each device it reports becomes a
// search entry with the adapter's default credentials and port.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "SDK/Elvaro/ElvaroAdapter.h"
#include "SDK/Elvaro/ElvaroConstants.h"

namespace {

// Copies at most limit bytes and at most outSize - 1, so the cleared buffer stays terminated. The
// source needs no terminator within limit: 16 filled bytes with limit 16 copy as 16 into a 32-byte
// field.
void CopyBounded(char* out, size_t outSize, const char* text, size_t limit) {
  std::memset(out, 0, outSize);
  const size_t n = std::min({strnlen(text, limit), limit, outSize - 1});
  std::memcpy(out, text, n);
}

}  // namespace

// Blocks the calling thread for the whole time-out, then copies what was found. A non-null entries
// array needs room for kQelvMaxSearchEntries records, as its size is not passed in.
bool CElvaroAdapter::SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count, int timeoutMs) {
  int searcher;
  {
    // Released before the searcher starts: StoreSearchResult needs the same lock for each device,
    // and holding it through the wait would keep results out.
    std::lock_guard<std::mutex> lock(m_searchLock);
    m_foundCount = 0;
    searcher = m_searcher;
  }
  if (ASD_Start(searcher, &CElvaroAdapter::OnSearchResult, 0, this) != 0) return false;
  if (ASD_Check(searcher) != 0) {
    ASD_Stop(searcher);
    return false;
  }
  // Devices are stored during this wait; a time-out of zero or less goes straight to the stop.
  if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
  ASD_Stop(searcher);
  std::lock_guard<std::mutex> lock(m_searchLock);
  if (entries) std::memcpy(entries, m_found, sizeof(KD_SEARCH_DEVICE_INFO) * static_cast<size_t>(m_foundCount));
  if (count) *count = m_foundCount;
  return true;
}

void CElvaroAdapter::OnSearchResult(const ASD_DEVICE_RECORD* device, void* user) {
  if (device && user) static_cast<CElvaroAdapter*>(user)->StoreSearchResult(*device);
}

void CElvaroAdapter::StoreSearchResult(const ASD_DEVICE_RECORD& device) {
  int protocolId;
  {
    std::lock_guard<std::mutex> lock(m_callbackLock);
    protocolId = m_protocolId;
  }
  std::lock_guard<std::mutex> lock(m_searchLock);
  // An address text of 16 characters still passes and one of 17 is dropped. Once the table holds
  // 100 entries, further devices are ignored.
  if (strnlen(device.ip, sizeof(device.ip)) >= elvaro::kMaxIpTextLength || m_foundCount >= kQelvMaxSearchEntries) {
    return;
  }
  KD_SEARCH_DEVICE_INFO& entry = m_found[m_foundCount];
  // The table is reused between searches, so this also empties the fields not filled below, such
  // as Name and Net.
  std::memset(&entry, 0, sizeof(entry));
  entry.ProtocolId = protocolId;
  entry.DevType = elvaro::kDeviceType;
  CopyBounded(entry.IpAddress, sizeof(entry.IpAddress), device.ip, elvaro::kSearchIpBytes);
  CopyBounded(entry.Mac, sizeof(entry.Mac), device.mac, elvaro::kSearchMacBytes);
  CopyBounded(entry.UserName, sizeof(entry.UserName), m_defaultUser.c_str(), m_defaultUser.size());
  CopyBounded(entry.Password, sizeof(entry.Password), m_defaultPassword.c_str(), m_defaultPassword.size());
  entry.Port = m_defaultPort;
  ++m_foundCount;
}
