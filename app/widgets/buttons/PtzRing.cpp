/*
 * Computes the pad's polygons in widget coordinates, where y grows downwards. SectorPolygon joins
 * three neighbouring points of one ring to the same three of another, so both must come from
 * RingPoints with the same outerRadius.
 */
#include "app/widgets/buttons/PtzRing.h"

#include "app/widgets/WidgetConstants.h"

#include <cmath>

namespace ptzring {

QPolygon RingPoints(int outerRadius, int radius)
{
    const int c = outerRadius;
    constexpr int quarter = widgets::kPtzRingPoints / 4;
    QPolygon points(widgets::kPtzRingPoints);
    points[0] = QPoint(c, c - radius);
    points[quarter] = QPoint(c + radius, c);
    points[2 * quarter] = QPoint(c, c + radius);
    points[3 * quarter] = QPoint(c - radius, c);
    const double step = widgets::kPtzPi / 8;
    // One quadrant is computed and mirrored, which keeps rounding symmetric: with both radii 100,
    // j = 1 gives dx 38 and dy 92, hence point 1 at (138, 8) and point 15 at (62, 8).
    for (int j = 1; j < quarter; ++j) {
        const int dx = static_cast<int>(std::lround(radius * std::sin(j * step)));
        const int dy = static_cast<int>(std::lround(radius * std::cos(j * step)));
        points[j] = QPoint(c + dx, c - dy);
        points[2 * quarter - j] = QPoint(c + dx, c + dy);
        points[2 * quarter + j] = QPoint(c - dx, c + dy);
        points[4 * quarter - j] = QPoint(c - dx, c - dy);
    }
    return points;
}

QPolygon SectorPolygon(const QPolygon& outer, const QPolygon& inner, int sector)
{
    const int n = widgets::kPtzRingPoints;
    const int mid = (sector * 2) % n;
    // Adding n avoids a negative index: sector 0 has mid 0, before 15 and after 1.
    const int before = (mid + n - 1) % n;
    const int after = (mid + 1) % n;
    QPolygon shape;
    // The inner points run backwards so that the outline does not cross itself.
    shape << outer.at(before) << outer.at(mid) << outer.at(after) << inner.at(after) << inner.at(mid)
          << inner.at(before);
    return shape;
}

}  // namespace ptzring
