/*
 * Checks with tables of offsets and pointer positions how a direction is chosen from the slope of
 * an offset and how a dead zone around the centre gives none.
 */
#include "Mosaro/PtzDirection.h"

#include "Mosaro/include/MosaroValues.h"

#include <gtest/gtest.h>

namespace {

TEST(PtzDirectionTest, SectorLimits)
{
    EXPECT_DOUBLE_EQ(0.41421355452505154, mosaro::kTanPiOver8);
    EXPECT_DOUBLE_EQ(2.4142134251478535, mosaro::kTan3PiOver8);
}

TEST(PtzDirectionTest, DirectionOfOffsets)
{
    // The limits are slopes: for dx 100, right ends at 41.42 and right-up at 241.42, so dy -41 and
    // -42 fall on either side, as do -241 and -242. Negative dy points up.
    const struct {
        int dx, dy, direction;
    } cases[] = {
        {0, 0, PTZ_NONE},       {0, 5, PTZ_DOWN},        {0, -5, PTZ_UP},       {5, 0, PTZ_RIGHT},
        {-5, 0, PTZ_LEFT},      {100, -41, PTZ_RIGHT},   {100, -42, PTZ_RIGHT_UP}, {100, -241, PTZ_RIGHT_UP},
        {100, -242, PTZ_UP},    {-100, -50, PTZ_LEFT_UP}, {-100, 30, PTZ_LEFT},  {-100, 50, PTZ_LEFT_DOWN},
        {-10, 100, PTZ_DOWN},   {100, 100, PTZ_RIGHT_DOWN}, {-100, -300, PTZ_UP}, {1, 1, PTZ_RIGHT_DOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.direction, mosaro::PtzDirectionOf(c.dx, c.dy)) << c.dx << "," << c.dy;
}

// On a 400 by 300 surface: halves 200 and 150, dead zones 40 and 30.
TEST(PtzDirectionTest, PointerCodesOnASurface)
{
    // The dead zone includes its edge: (240, 180) is off by exactly 40 and 30 and gives none,
    // while 241 already gives right.
    const struct {
        int x, y, code;
    } cases[] = {
        {230, 170, PTZ_NONE}, {240, 180, PTZ_NONE},  {241, 150, PTZ_RIGHT}, {200, 119, PTZ_UP},
        {300, 150, PTZ_RIGHT}, {300, 110, PTZ_RIGHT}, {300, 100, PTZ_RIGHT_UP}, {220, 50, PTZ_UP},
        {100, 250, PTZ_LEFT_DOWN}, {0, 150, PTZ_LEFT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, mosaro::PtzPointerCode(c.x, c.y, 200, 150, 40, 30)) << c.x << "," << c.y;
}

}  // namespace
