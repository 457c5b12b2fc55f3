#pragma once
// Lateness of pictures against a steady frame schedule: picture k of a stream is due k periods
// after the stream's start, placed where a given share of its pictures (by default half) come
// no later. What a stream holds back on purpose (a live buffer, the network) shifts its whole
// schedule and does not count; a picture behind it does.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace benchsupport {

using LateClock = std::chrono::steady_clock;

// The value below which `fraction` (0..1) of `values` lie; 0 for none.
inline double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(static_cast<double>(values.size()) * fraction));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

// Adds the lateness (ms) of moments[skip..] of one stream, one picture every `periodMs`; the
// schedule is placed at the `onTime` share of the stream's pictures.
inline void AddLateness(const std::vector<LateClock::time_point>& moments, double periodMs, size_t skip,
                        std::vector<double>* late, double onTime = 0.5) {
  if (moments.size() <= skip) return;
  std::vector<double> placed;
  for (size_t k = skip; k < moments.size(); ++k)
    placed.push_back(std::chrono::duration<double, std::milli>(moments[k] - moments[0]).count() -
                     static_cast<double>(k) * periodMs);
  const double base = Percentile(placed, onTime);
  for (double p : placed) late->push_back(std::max(0.0, p - base));
}

}  // namespace benchsupport
