#include "Mosaro/GridLayout.h"

#include <QList>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using mosaro::CalcPageRect;

TEST(GridLayoutTest, WorkedExamples)
{
    const struct {
        int shown;
        int index;
        QRect area;
        QRect rect;
    } cases[] = {
        {9, 0, QRect(0, 0, 900, 600), QRect(1, 1, 299, 199)},
        {9, 4, QRect(0, 0, 900, 600), QRect(301, 201, 299, 199)},
        {9, 8, QRect(0, 0, 900, 600), QRect(601, 401, 299, 199)},
        {6, 0, QRect(0, 0, 600, 600), QRect(1, 1, 399, 399)},
        {6, 1, QRect(0, 0, 600, 600), QRect(401, 1, 199, 199)},
        {6, 5, QRect(0, 0, 601, 600), QRect(401, 401, 199, 199)},  // unit 200: the last column stays empty
        {1, 0, QRect(0, 0, 640, 480), QRect(1, 1, 639, 479)},
        // The top counts from the area, the left from the grid's own edge.
        {4, 3, QRect(5, 30, 400, 300), QRect(201, 181, 199, 149)},
        // Neither a square nor a pattern: row S and beyond lie below the area.
        {2, 1, QRect(0, 0, 100, 100), QRect(1, 101, 99, 99)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rect, CalcPageRect(c.shown, c.index, c.area)) << c.shown << " " << c.index;
}

// Each uneven pattern, and each square, covers every unit of its S by S grid exactly once.
TEST(GridLayoutTest, PatternsTileTheirUnits)
{
    const struct {
        int shown;
        int side;
    } cases[] = {{6, 3}, {7, 4}, {8, 4}, {10, 4}, {13, 4}, {19, 8}, {20, 6}, {1, 1}, {4, 2}, {9, 3},
                 {16, 4}, {25, 5}, {36, 6}, {49, 7}, {64, 8}};
    for (const auto& c : cases) {
        const int unit = 10;
        const QRect area(0, 0, unit * c.side, unit * c.side);
        QList<int> covered(c.side * c.side, 0);
        for (int i = 0; i < c.shown; ++i) {
            const QRect r = CalcPageRect(c.shown, i, area);
            // A cell starts one pixel into its first unit and ends on the last pixel of its last.
            ASSERT_EQ(1, r.left() % unit) << c.shown << " " << i;
            ASSERT_EQ(1, r.top() % unit) << c.shown << " " << i;
            ASSERT_EQ(0, (r.width() + 1) % unit) << c.shown << " " << i;
            for (int col = r.left() / unit; col <= r.right() / unit; ++col) {
                for (int row = r.top() / unit; row <= r.bottom() / unit; ++row) {
                    ASSERT_LT(col, c.side) << c.shown << " " << i;
                    ASSERT_LT(row, c.side) << c.shown << " " << i;
                    ++covered[row * c.side + col];
                }
            }
        }
        EXPECT_EQ(QList<int>(c.side * c.side, 1), covered) << c.shown;
    }
}

TEST(GridLayoutTest, LargeCellsOfThePatterns)
{
    const QRect area(0, 0, 1200, 1200);
    EXPECT_EQ(QRect(1, 1, 899, 899), CalcPageRect(8, 0, area));
    EXPECT_EQ(QRect(301, 301, 599, 599), CalcPageRect(13, 5, area));
    EXPECT_EQ(QRect(601, 1, 599, 599), CalcPageRect(20, 1, area));
    EXPECT_EQ(QRect(1051, 1051, 149, 149), CalcPageRect(19, 18, area));
}

TEST(GridLayoutTest, ToolbarAndCellArea)
{
    const mosaro::GridAreas above = mosaro::LiveGridAreas(800, 600, 0, 28, 28);
    EXPECT_EQ(QRect(0, 0, 800, 28), above.toolbar);
    EXPECT_EQ(QRect(0, 28, 800, 572), above.cells);
    const mosaro::GridAreas below = mosaro::LiveGridAreas(800, 600, 1, 30, 30);
    EXPECT_EQ(QRect(0, 570, 800, 30), below.toolbar);
    EXPECT_EQ(QRect(0, 0, 800, 570), below.cells);
    const mosaro::GridAreas playback = mosaro::PlaybackGridAreas(800, 600, 125, false);
    EXPECT_EQ(QRect(0, 475, 800, 125), playback.toolbar);
    EXPECT_EQ(QRect(0, 0, 800, 475), playback.cells);
    EXPECT_EQ(QRect(1, 1, 800, 475), mosaro::PlaybackGridAreas(800, 600, 125, true).cells);
}

}  // namespace
