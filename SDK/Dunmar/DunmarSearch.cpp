// LAN device search: the library's answers collect in the adapter's table for the time-out.
#include <cstring>
#include <string>

#include "SDK/Dunmar/DunmarAdapter.h"
#include "SDK/Dunmar/DunmarConstants.h"
#include "SDK/Dunmar/DunmarMaps.h"
#include "app/core/util/MyThread.h"
#include "platform/DebugOutput.h"

namespace {

// limit bounds the reading of a source that may lack its zero, and size bounds the writing. A
// 20-character text in a 16-byte field keeps 15 characters, and the memset supplies the zero.
void CopyText(char* out, size_t size, const char* text, size_t limit) {
  std::memset(out, 0, size);
  const size_t n = strnlen(text, limit);
  std::memcpy(out, text, n < size - 1 ? n : size - 1);
}

}  // namespace

bool CDunmarAdapter::SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count, int timeoutMs) {
  {
    std::lock_guard<std::mutex> lock(m_searchLock);
    // Empties the table before the search starts, so answers of an earlier search are not returned
    // again.
    m_foundCount = 0;
  }
  const int search = SKNET_StartSearch(&CDunmarAdapter::OnSearchDevice, this, 0);
  if (search <= 0) return false;
  // The answers are collected by the callback during this sleep. Zero or a negative time-out does
  // not wait.
  CMyThread::Sleep(timeoutMs > 0 ? static_cast<unsigned long>(timeoutMs) : 0);
  SKNET_StopSearch(search);
  std::lock_guard<std::mutex> lock(m_searchLock);
  // A search without any answer also counts as failure, and count is then left unchanged.
  if (m_foundCount <= 0 || !entries || !count) return false;
  std::memcpy(entries, m_searchTable, sizeof(KD_SEARCH_DEVICE_INFO) * static_cast<size_t>(m_foundCount));
  *count = m_foundCount;
  return true;
}

void CDunmarAdapter::OnSearchDevice(const SK_SEARCH_DEVICE* device, void* user) {
  auto* self = static_cast<CDunmarAdapter*>(user);
  if (!device) return;
  const std::string ip(device->ip, strnlen(device->ip, sizeof(device->ip)));
  // Lets through texts of up to 16 characters without "::"; "fe80::1", for example, is dropped.
  if (ip.size() > 16 || ip.find("::") != std::string::npos) return;
  std::lock_guard<std::mutex> lock(self->m_searchLock);
  // Once the table is full, further answers are dropped, which keeps the copy in SearchDevice
  // within bounds.
  if (self->m_foundCount >= kQelvMaxSearchEntries) return;
  KD_SEARCH_DEVICE_INFO& entry = self->m_searchTable[self->m_foundCount];
  std::memset(&entry, 0, sizeof(entry));
  entry.ProtocolId = dunmar::kProtocolId;
  // The extra byte stays zero and ends a type text that fills its whole field.
  char type[sizeof(device->deviceType) + 1] = {};
  std::memcpy(type, device->deviceType, sizeof(device->deviceType));
  entry.DevType = dunmar::DeviceTypeFromName(type);
  CopyText(entry.IpAddress, sizeof(entry.IpAddress), ip.c_str(), 16);
  if (device->name[0] != 0) {
    CopyText(entry.Name, sizeof(entry.Name), device->name, 32);
  } else {
    CopyText(entry.Name, sizeof(entry.Name), ip.c_str(), 16);
  }
  std::memcpy(entry.Mac, device->mac, sizeof(entry.Mac));
  entry.Port = device->port;
  CopyText(entry.UserName, sizeof(entry.UserName), self->m_defaultUser.c_str(), sizeof(entry.UserName));
  CopyText(entry.Password, sizeof(entry.Password), self->m_defaultPassword.c_str(), sizeof(entry.Password));
  char mac[sizeof(device->mac) + 1] = {};
  std::memcpy(mac, device->mac, sizeof(device->mac));
  const std::string line = std::string(dunmar::kSearchLogText) + " " + mac + " ip is " + ip;
  platform::DebugOutput(line.c_str());
  // Counted last, after the entry is filled, under the lock that SearchDevice also takes to read
  // the table.
  ++self->m_foundCount;
}
