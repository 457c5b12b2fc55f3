/*
 * Measures the rate over a window of frames; the frame that closes one window opens the next.
 */
#include "SDK/Elvaro/FrameRateEstimator.h"

#include "SDK/Elvaro/ElvaroConstants.h"

namespace elvaro {

void CFrameRateEstimator::OnFrame(uint32_t timestamp) {
  if (m_count <= 0) {
    m_count = 0;
    m_last = timestamp;
  }
  ++m_count;
  // A zero or repeated timestamp only postpones the measurement, which also keeps elapsed above
  // zero.
  if (m_count <= kRateWindowFrames || timestamp == 0 || timestamp == m_last) return;
  const uint64_t elapsed = static_cast<uint32_t>(timestamp - m_last);  // wraps with the clock
  const uint64_t ticks = static_cast<uint64_t>(m_count - 1) * kTimestampHz;
  uint64_t rate = ticks / elapsed;
  // Rounds to nearest: 900000 ticks over 30030 give 29, remainder 29130, so 30.
  if (ticks % elapsed >= elapsed / 2) ++rate;
  if (rate >= static_cast<uint64_t>(kMinRate) && rate <= static_cast<uint64_t>(kMaxRate)) {
    m_rate = static_cast<int>(rate);
  }
  m_last = timestamp;
  m_count = 1;
}

}  // namespace elvaro
