/*
 * Turns a pointer offset into a PTZ code by comparing its slope with two tangents, which avoids
 * computing an angle.
 */
#include "Mosaro/PtzDirection.h"

#include "Mosaro/include/MosaroValues.h"

#include <cmath>
#include <cstdlib>

namespace mosaro {

namespace {
constexpr double kPi = 3.1415926;
}

// About 0.414 and 2.414, the slopes at 22.5 and 67.5 degrees, so each sector spans 45 degrees.
const double kTanPiOver8 = std::tan(kPi / 8);
const double kTan3PiOver8 = std::tan(3 * kPi / 8);

int PtzDirectionOf(int dx, int dy)
{
    if (dx == 0)
        return dy > 0 ? PTZ_DOWN : (dy < 0 ? PTZ_UP : PTZ_NONE);
    if (dy == 0)
        return dx > 0 ? PTZ_RIGHT : PTZ_LEFT;
    const double a = std::abs(dx);
    const double b = std::abs(dy);
    const bool right = dx > 0;
    const bool up = dy < 0;
    // For (100, -30), 30 is below 41.4 and gives PTZ_RIGHT; (100, -100) lies between both borders
    // and gives PTZ_RIGHT_UP.
    if (b < a * kTanPiOver8)
        return right ? PTZ_RIGHT : PTZ_LEFT;
    if (b > a * kTan3PiOver8)
        return up ? PTZ_UP : PTZ_DOWN;
    if (up)
        return right ? PTZ_RIGHT_UP : PTZ_LEFT_UP;
    return right ? PTZ_RIGHT_DOWN : PTZ_LEFT_DOWN;
}

int PtzPointerCode(int x, int y, int halfWidth, int halfHeight, int deadZoneX, int deadZoneY)
{
    const int dx = x - halfWidth;
    const int dy = y - halfHeight;
    // Both offsets must be small, so the dead zone is a rectangle, edges included.
    if (std::abs(dx) <= deadZoneX && std::abs(dy) <= deadZoneY)
        return PTZ_NONE;
    return PtzDirectionOf(dx, dy);
}

}  // namespace mosaro
