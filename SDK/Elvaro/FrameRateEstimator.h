#pragma once
// Frame rate from a stream's 90 kHz timestamps: counts frames and, every ten frame intervals,
// divides them by the time they took. Values outside 1-31 fps are taken as noise.
#include <cstdint>

#include "SDK/Elvaro/ElvaroConstants.h"

namespace elvaro {

class CFrameRateEstimator {
 public:
  // Feeds the timestamp of one delivered video frame.
  void OnFrame(uint32_t timestamp);
  int Rate() const { return m_rate; }

 private:
  int m_rate = kInitialFrameRate;
  int m_count = 0;
  uint32_t m_last = 0;
};

}  // namespace elvaro
