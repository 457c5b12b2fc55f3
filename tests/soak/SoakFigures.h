#pragma once
// The sums a soak run reports: percentiles of waits and how much a counter grew.
#include <vector>

namespace soak {

// The nearest-rank percentile (`share` 0-1) of the values; -1 when there are none.
double Percentile(std::vector<double> values, double share);

// How much `to` grew over `from`, as a share of `from` (0.05 is 5%); 0 for a `from` of 0 or less.
double Growth(double from, double to);

// The level at the start and at the end of a series sampled in time order, each the median of a
// quarter of the samples (at least one), so one sample caught in a passing burst of allocations
// does not decide a trend; both 0 for an empty series.
struct SeriesEnds {
    double first = 0.0;
    double last = 0.0;
};
SeriesEnds EndsOf(const std::vector<double>& series);

}  // namespace soak
