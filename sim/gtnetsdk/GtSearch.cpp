// LAN search: one probe round on the simulated LAN, answered by the GT devices.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "sim/gtnetsdk/GtState.h"

using namespace gtnet;

namespace {

// How long one search listens for answers.
constexpr int kSearchMs = 1000;

void Copy(char* out, size_t size, const std::string& text) {
  std::memset(out, 0, size);
  std::memcpy(out, text.data(), std::min(size - 1, text.size()));
}

}  // namespace

// The simulated LAN is reached on loopback whatever local address is named.
GTNET_API int GTNET_SearchDevice(void* buffer, int size, const char*) {
  if (!buffer || size < static_cast<int>(sizeof(GT_SEARCH_ENTRY))) {
    SetLastError(GTNET_ERR_ARGUMENT);
    return 0;
  }
  std::vector<simproto::SearchAnswer> found;
  const simproto::Status s =
      devlink::SearchDevices(devlink::SearchPortFromEnvironment(), simproto::Family::kGt, kSearchMs, &found);
  if (s != simproto::Status::kOk) {
    SetLastError(ErrorOf(s));
    return 0;
  }
  auto* entries = static_cast<GT_SEARCH_ENTRY*>(buffer);
  const size_t room = static_cast<size_t>(size) / sizeof(GT_SEARCH_ENTRY);
  size_t n = 0;
  for (const simproto::SearchAnswer& a : found) {
    if (n == room) break;
    GT_SEARCH_ENTRY& e = entries[n++];
    std::memset(&e, 0, sizeof(e));
    e.port = a.port;
    Copy(e.ip, sizeof(e.ip), a.ip);
    Copy(e.mac, sizeof(e.mac), a.mac);
    Copy(e.name, sizeof(e.name), a.name);
  }
  SetLastError(GTNET_OK);
  return static_cast<int>(n);
}
