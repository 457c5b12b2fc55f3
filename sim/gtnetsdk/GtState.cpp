/*
 * Hands out handles, finds the objects behind them, and translates statuses, frame kinds and times
 * between the device protocol and the library's own types. The handle and lookup methods do not
 * lock, so callers hold Library::mu, and keep it from choosing a number until its entry is stored.
 * The last error is kept per thread, so a failure in one thread does not change what another
 * reads.
 */
#include "sim/gtnetsdk/GtState.h"
#include "platform/LocalTime.h"

#include <ctime>

#include "SDK/include/StreamFrame.h"

namespace gtnet {

namespace {
thread_local int t_lastError = GTNET_OK;
}  // namespace

Library& Library::Get() {
  static Library lib;
  return lib;
}

int Library::NextHandle() {
  // Three tables share this counter, so a number used in any of them is skipped: at 5, with 5 and
  // 6 taken, it returns 7 and continues from 8.
  while (m_nextHandle <= 0 || logins.count(m_nextHandle) || lives.count(static_cast<unsigned int>(m_nextHandle)) ||
         talks.count(m_nextHandle)) {
    m_nextHandle = m_nextHandle <= 0 ? 1 : m_nextHandle + 1;
  }
  return m_nextHandle++;
}

int Library::NextFind() {
  while (m_nextFind < 0x10000 || finds.count(m_nextFind)) m_nextFind = m_nextFind < 0x10000 ? 0x10000 : m_nextFind + 1;
  return m_nextFind++;
}

int Library::FreeSession(int first) {
  int n = first;
  while (sessions.count(n)) ++n;
  return n;
}

std::shared_ptr<Login> Library::FindLogin(int handle) {
  auto it = logins.find(handle);
  return it == logins.end() ? nullptr : it->second;
}

std::shared_ptr<Session> Library::FindSession(int number) {
  auto it = sessions.find(number);
  return it == sessions.end() ? nullptr : it->second;
}

void SetLastError(int error) { t_lastError = error; }

int ErrorOf(simproto::Status status) {
  switch (status) {
    case simproto::Status::kOk: return GTNET_OK;
    case simproto::Status::kBadPassword: return GTNET_ERR_PASSWORD;
    case simproto::Status::kLoginRefused: return GTNET_ERR_REFUSED;
    case simproto::Status::kBadRequest: return GTNET_ERR_ARGUMENT;
    case simproto::Status::kNotFound: return GTNET_ERR_NOT_FOUND;
    case simproto::Status::kUnsupported: return GTNET_ERR_UNSUPPORTED;
    case simproto::Status::kTimeout: return GTNET_ERR_TIMEOUT;
    default: return GTNET_ERR_NETWORK;
  }
}

int DataTypeOf(const uint8_t* data, size_t size) {
  kdframe::FrameHeader h;
  // A buffer whose header cannot be parsed is still passed on, as an ordinary frame.
  if (kdframe::ParseFrameHeader(data, size, &h) != kdframe::ParseResult::kOk) return GTNET_DATA_FRAME;
  switch (h.kind) {
    case kdframe::HeaderKind::kKeyFrame: return GTNET_DATA_KEY_FRAME;
    case kdframe::HeaderKind::kAudio: return GTNET_DATA_AUDIO;
    default: return GTNET_DATA_FRAME;
  }
}

int64_t TimeOf(const GT_TIME& t) { return platform::FromLocalCalendar(t); }

GT_TIME GtTimeOf(int64_t when) { return platform::ToLocalCalendar<GT_TIME>(when); }

}  // namespace gtnet

GTNET_API int GTNET_GetLastError() { return gtnet::t_lastError; }
