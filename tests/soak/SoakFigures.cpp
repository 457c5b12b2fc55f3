/*
 * Reduces samples to single figures without keeping state; the start and end levels of a series
 * are both medians taken through the percentile code.
 */
#include "tests/soak/SoakFigures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace soak {

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    // Ten values at share 0.95 give ceil(9.5) = 10, hence index 9, the largest.
    const double rank = std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(values.size()));
    const size_t index = rank < 1.0 ? 0 : static_cast<size_t>(rank) - 1;
    return values[std::min(index, values.size() - 1)];
}

double Growth(double from, double to)
{
    return from > 0.0 ? (to - from) / from : 0.0;
}

SeriesEnds EndsOf(const std::vector<double>& series)
{
    if (series.empty())
        return {};
    // Below eight samples this is 1; a lone sample serves as both ends.
    const size_t quarter = std::max<size_t>(1, series.size() / 4);
    const auto start = series.begin();
    const auto end = series.end();
    return {Percentile({start, start + static_cast<std::ptrdiff_t>(quarter)}, 0.5),
            Percentile({end - static_cast<std::ptrdiff_t>(quarter), end}, 0.5)};
}

}  // namespace soak
