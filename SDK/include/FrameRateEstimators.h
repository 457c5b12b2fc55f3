#pragma once
// The two ways adapters estimate the frame rate they write into the key-frame header when their
// vendor library gives none: one from millisecond timestamps of every H.264 unit over 5-second
// windows, one from 90 kHz timestamps of every delivered frame over ten frame intervals.
#include <cstdint>

namespace kdframe {

// Estimate from millisecond timestamps, run on every video unit before it is examined.
class MillisecondRateEstimator {
 public:
  static constexpr int kInitialRate = 25;
  // A gap above this (also backwards) restarts the window without changing the rate.
  static constexpr int64_t kRestartGapMs = 50000;
  // A window longer than this closes: rate = units counted / 5.
  static constexpr int64_t kWindowMs = 4980;

  // Counts one unit with timestamp `ms` and returns the current rate.
  int Add(uint64_t ms) {
    if (static_cast<int64_t>(ms - m_windowStart) > kRestartGapMs || ms < m_windowStart) {
      m_windowStart = ms;
      m_count = 0;
    }
    ++m_count;
    if (static_cast<int64_t>(ms - m_windowStart) > kWindowMs) {
      m_rate = m_count / 5;
      m_count = 0;
      m_windowStart = ms;
    }
    return m_rate;
  }
  int Rate() const { return m_rate; }

 private:
  int m_rate = kInitialRate;
  // Full width: device timestamps are milliseconds since 1970, far above 32 bits.
  uint64_t m_windowStart = 0;
  int m_count = 0;
};

// Estimate from 90 kHz timestamps, run on every delivered video frame.
class NinetyKilohertzRateEstimator {
 public:
  static constexpr int kInitialRate = 25;
  static constexpr int kIntervals = 10;
  static constexpr int kMinRate = 1;
  static constexpr int kMaxRate = 31;

  // Counts one frame with timestamp `ts` and returns the current rate.
  int Add(uint32_t ts) {
    if (m_count <= 0) {
      m_count = 0;
      m_last = ts;
    }
    ++m_count;
    if (m_count <= kIntervals || ts == 0 || ts == m_last) return m_rate;
    const uint32_t d = ts - m_last;
    const uint64_t numerator = static_cast<uint64_t>(m_count - 1) * 90000;
    uint64_t q = numerator / d;
    if (numerator % d >= d / 2 + d % 2) ++q;  // a remainder of at least half rounds up
    if (q >= kMinRate && q <= kMaxRate) m_rate = static_cast<int>(q);
    m_last = ts;
    m_count = 1;
    return m_rate;
  }
  int Rate() const { return m_rate; }

 private:
  int m_rate = kInitialRate;
  uint32_t m_last = 0;
  int m_count = 0;
};

}  // namespace kdframe
