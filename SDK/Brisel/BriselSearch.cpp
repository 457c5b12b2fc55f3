// LAN search: the library's search fills its own buffer; entries with a MAC text become search
// entries with the adapter's default user name and no password.
#include <algorithm>
#include <cstring>
#include <vector>

#include "SDK/Brisel/BriselAdapter.h"
#include "SDK/Brisel/BriselConstants.h"

namespace {

void CopyBounded(char* out, size_t outSize, const char* text, size_t textSize) {
  std::memset(out, 0, outSize);
  // The shortest of three limits wins: the text up to its NUL or field end, kSearchTextBytes, and
  // the room left for a terminator. With outSize 16, 15 characters at most are copied and the
  // zeroed last byte ends the string.
  std::memcpy(out, text, std::min({strnlen(text, textSize), brisel::kSearchTextBytes, outSize - 1}));
}

}  // namespace

bool CBriselAdapter::SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count) {
  std::vector<uint8_t> buffer(brisel::kSearchBufferSize, 0);
  const int found = GTNET_SearchDevice(buffer.data(), brisel::kSearchBufferSize, brisel::kSearchLocalAddress);
  // A first value, the library's own count, which stays when the call returns false below. On
  // success it is replaced by the number of entries stored.
  if (count) *count = found;
  if (found <= 0 || !entries) return false;
  int protocolId;
  {
    // The id is copied under its lock once, so all entries of one search carry the same value.
    std::lock_guard<std::mutex> lock(m_callbackLock);
    protocolId = m_protocolId;
  }
  const auto* vendor = reinterpret_cast<const GT_SEARCH_ENTRY*>(buffer.data());
  // The library may report more devices than its buffer holds. If 10 entries fit and 12 are
  // reported, only 10 are read.
  const int available = std::min(found, brisel::kSearchBufferSize / static_cast<int>(sizeof(GT_SEARCH_ENTRY)));
  int stored = 0;
  // The caller's array must have room for kQelvMaxSearchEntries entries, as its size isn't passed
  // in.
  for (int i = 0; i < available && stored < kQelvMaxSearchEntries; ++i) {
    const GT_SEARCH_ENTRY& v = vendor[i];
    // A skipped entry takes no slot, so the stored entries stay without gaps.
    if (v.mac[0] == '\0') continue;
    KD_SEARCH_DEVICE_INFO& e = entries[stored++];
    std::memset(&e, 0, sizeof(e));
    e.DevType = brisel::kDeviceType;
    e.ProtocolId = protocolId;
    CopyBounded(e.IpAddress, sizeof(e.IpAddress), v.ip, sizeof(v.ip));
    CopyBounded(e.Mac, sizeof(e.Mac), v.mac, sizeof(v.mac));
    e.Port = v.port;
    CopyBounded(e.UserName, sizeof(e.UserName), m_defaultUser.c_str(), m_defaultUser.size());
  }
  if (count) *count = stored;
  return true;
}
