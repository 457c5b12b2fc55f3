/*
 * Holds the one Library object that the exported functions share, and turns link results into the
 * library's error codes. Logins, streams and searches draw their handles from one counter and are
 * looked up under the library's mutex. Lookups return shared pointers, so an object outlives its
 * removal from the map while a call still uses it.
 */
#include "sim/netsdk/NetSdkState.h"

namespace sknet {
namespace {
// Kept per thread, so a caller must ask for the error on the thread whose call failed.
thread_local int t_lastError = SKNET_OK;
}  // namespace

Library& Library::Get() {
  static Library library;
  return library;
}

// The counter has no lock of its own, so callers hold mu. Counting starts at 1, as 0 means failure
// to callers.
int Library::NextHandle() {
  const int h = m_nextHandle++;
  if (m_nextHandle <= 0) m_nextHandle = 1;
  return h;
}

std::shared_ptr<Login> Library::FindLogin(int handle) {
  std::lock_guard<std::mutex> lock(mu);
  auto it = logins.find(handle);
  return it == logins.end() ? nullptr : it->second;
}

std::shared_ptr<Stream> Library::FindStream(int handle) {
  std::lock_guard<std::mutex> lock(mu);
  auto it = streams.find(handle);
  return it == streams.end() ? nullptr : it->second;
}

// Takes mu itself, so it must not be called with mu held. Words of 0 or less keep the link's own
// defaults.
devlink::LinkOptions Library::LinkOptionsFromParams() {
  std::lock_guard<std::mutex> lock(mu);
  devlink::LinkOptions o;
  if (params.words[0] > 0) o.connectTimeoutMs = params.words[0];
  if (params.words[4] > 0) o.requestTimeoutMs = params.words[4];
  return o;
}

void SetLastError(int error) { t_lastError = error; }

int FailWith(simproto::Status status) {
  using simproto::Status;
  switch (status) {
    case Status::kOk: SetLastError(SKNET_OK); break;
    case Status::kBadPassword: SetLastError(SKNET_ERR_PASSWORD); break;
    case Status::kLoginRefused: SetLastError(SKNET_ERR_LOGIN_REFUSED); break;
    case Status::kBadRequest: SetLastError(SKNET_ERR_BAD_ARGUMENT); break;
    case Status::kUnsupported: SetLastError(SKNET_ERR_UNSUPPORTED); break;
    case Status::kTimeout: SetLastError(SKNET_ERR_TIMEOUT); break;
    case Status::kDisconnected: SetLastError(SKNET_ERR_NETWORK); break;
    default: SetLastError(SKNET_ERR_DEVICE); break;
  }
  return 0;
}

}  // namespace sknet

SKNET_API int SKNET_GetLastError() { return sknet::t_lastError; }
