#pragma once
// Frame-rate estimate of a KLW stream from the vendor's millisecond timestamps: every H.264 unit
// counts, and a window of about five seconds closes with count / 5.
#include <cstdint>

#include "SDK/Corvane/CorvaneConstants.h"

class CCorvaneRateEstimator {
 public:
  // Counts one unit stamped `timeMs`; returns the current estimate.
  int Update(uint64_t timeMs);
  int Rate() const { return m_rate; }

 private:
  int m_rate = corvane::kInitialFrameRate;
  // Kept at full width: device timestamps are milliseconds since 1970, far above 32 bits.
  uint64_t m_windowStart = 0;
  int m_count = 0;
};
