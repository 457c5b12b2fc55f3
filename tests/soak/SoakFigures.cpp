#include "tests/soak/SoakFigures.h"

#include <algorithm>
#include <cmath>

namespace soak {

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(values.size()));
    const size_t index = rank < 1.0 ? 0 : static_cast<size_t>(rank) - 1;
    return values[std::min(index, values.size() - 1)];
}

double Growth(double from, double to)
{
    return from > 0.0 ? (to - from) / from : 0.0;
}

}  // namespace soak
