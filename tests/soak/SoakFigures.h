#pragma once
// The sums a soak run reports: percentiles of waits and how much a counter grew.
#include <vector>

namespace soak {

// The nearest-rank percentile (`share` 0-1) of the values; -1 when there are none.
double Percentile(std::vector<double> values, double share);

// How much `to` grew over `from`, as a share of `from` (0.05 is 5%); 0 for a `from` of 0 or less.
double Growth(double from, double to);

}  // namespace soak
