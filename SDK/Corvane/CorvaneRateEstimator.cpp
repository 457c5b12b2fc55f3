#include "SDK/Corvane/CorvaneRateEstimator.h"

int CCorvaneRateEstimator::Update(uint64_t timeMs) {
  // Unsigned difference: a timestamp before the window start wraps to a huge value and restarts
  // the window, as a jump forward of more than the restart time does.
  if (timeMs - m_windowStart > static_cast<uint64_t>(corvane::kRateRestartMs)) {
    m_windowStart = timeMs;
    m_count = 0;
  }
  ++m_count;
  if (timeMs - m_windowStart > static_cast<uint64_t>(corvane::kRateWindowMs)) {
    m_rate = m_count / corvane::kRateWindowSeconds;
    m_count = 0;
    m_windowStart = timeMs;
  }
  return m_rate;
}
