/*
 * Computes eight points around the origin, clockwise on the screen from the upper left, and cuts
 * them into four sectors. Each sector is a polygon of the centre and three neighbouring points,
 * moved by the offset on both axes.
 */
#include "app/core/util/DirectionGeometry.h"

#include <cmath>

namespace {

void Sector(int offset, const QPoint points[8], int first, QPoint out[4])
{
    const QPoint shift(offset, offset);
    out[0] = shift;
    // The index wraps for the left sector, which takes points 6, 7 and 0.
    for (int i = 0; i < 3; ++i)
        out[i + 1] = points[(first + i) % 8] + shift;
}

}  // namespace

void GetDirectionPoints(int radius, QPoint points[8])
{
    const double r = radius;
    // With radius 150, b is 100 and f is the root of 12500 cut to 111, so diagonal points lie on
    // or just inside the circle.
    const int b = int(r / 1.5);
    const int f = int(std::sqrt(r * r - (r / 1.5) * (r / 1.5)));
    const QPoint order[8] = {{-b, -f}, {0, -radius}, {b, -f}, {radius, 0},
                             {b, f},   {0, radius},  {-b, f}, {-radius, 0}};
    for (int i = 0; i < 8; ++i)
        points[i] = order[i];
}

void GetUpSector(int offset, const QPoint points[8], QPoint out[4]) { Sector(offset, points, 0, out); }
void GetRightSector(int offset, const QPoint points[8], QPoint out[4]) { Sector(offset, points, 2, out); }
void GetDownSector(int offset, const QPoint points[8], QPoint out[4]) { Sector(offset, points, 4, out); }
void GetLeftSector(int offset, const QPoint points[8], QPoint out[4]) { Sector(offset, points, 6, out); }
