/*
 * Checks the pixel arithmetic of the rulers: where the ticks stand, how a thumb position and a
 * value turn into each other, and how a list of colours becomes painted runs. Everything here is
 * plain integer work on passed-in numbers, so no widget is needed. The expected values depend on
 * division rounding down, and a change in the rounding or in the order of the operations shows up
 * here first.
 */
#include "Mosaro/RulerGeometry.h"

#include "Mosaro/MosaroConstants.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace mosaro;

TEST(RulerGeometryTest, TicksOfTheRulers)
{
    // The step is the width less 16 pixels at each end, divided and rounded down: (832 - 32) / 24
    // = 33, so the last tick is at 16 + 24 * 33 = 808. The pixels lost in rounding stay free on
    // the right.
    const struct {
        int width;
        int divisions;
        int first;
        int step;
        int last;
    } cases[] = {
        {832, 24, 16, 33, 808},  // day ruler
        {832, 60, 16, 13, 796},  // hour ruler
        {672, 20, 16, 32, 656},  // progress ruler
        {32, 24, 16, 0, 16},     // no room: every tick on the first
    };
    for (const auto& c : cases) {
        const QList<int> ticks = RulerTicks(c.width, c.divisions);
        ASSERT_EQ(c.divisions + 1, ticks.size()) << c.width;
        EXPECT_EQ(c.first, ticks.first()) << c.width;
        EXPECT_EQ(c.last, ticks.last()) << c.width;
        EXPECT_EQ(c.step, ticks[1] - ticks[0]) << c.width;
    }
    // The hour ruler labels every fifth tick: 65 pixels apart on 832.
    const QList<int> hour = RulerTicks(832, RulerKindOf(kHourRuler).divisions);
    EXPECT_EQ(65, hour[5] - hour[0]);
    EXPECT_EQ(5, RulerKindOf(kHourRuler).labelEvery);
    EXPECT_EQ(1, RulerKindOf(kDayRuler).labelEvery);
}

TEST(RulerGeometryTest, ValueAndThumbPosition)
{
    // Thumb 10 wide: minimum x 11, d = right end 796 - 11 - 5 = 780.
    const struct {
        int x;
        int value;
    } hour[] = {{11, 0}, {791, 3600}, {401, 1800}, {12, 4}};
    // The value is rounded down: x 12 gives 1 * 3600 / 780 = 4.6, so 4, and x 401 gives 390 * 3600
    // / 780 = 1800.
    for (const auto& c : hour)
        EXPECT_EQ(c.value, ValueFromThumbX(c.x, 11, 3600, 780)) << c.x;
    EXPECT_EQ(11, ThumbXFromValue(0, 11, 3600, 780));
    EXPECT_EQ(791, ThumbXFromValue(3600, 11, 3600, 780));
    EXPECT_EQ(401, ThumbXFromValue(1800, 11, 3600, 780));
    EXPECT_EQ(795, ThumbXFromValue(86400, 11, 86400, 784));
}

TEST(RulerGeometryTest, RulerTooNarrowGivesZero)
{
    // A distance of zero or less must not be divided by, and neither must a maximum of 0, which
    // puts the thumb at its minimum x.
    for (int d : {0, -1, -50})
        EXPECT_EQ(0, ValueFromThumbX(100, 11, 86400, d)) << d;
    EXPECT_EQ(11, ThumbXFromValue(5, 11, 0, 100));
}

TEST(RulerGeometryTest, OneColourIsOneRunFromOne)
{
    const std::vector<quint32> colours(3600, 0xFF112233u);
    const QList<ColourRun> runs = ColourRuns(colours.data(), int(colours.size()), 780);
    ASSERT_EQ(1, runs.size());
    EXPECT_EQ(1, runs[0].x0);
    EXPECT_EQ(780, runs[0].x1);
    EXPECT_EQ(0x112233u, runs[0].rgb);
}

TEST(RulerGeometryTest, AlphaIsIgnored)
{
    const quint32 colours[] = {0x00808080u, 0x80808080u, 0xFF808080u, 0x12808080u};
    const QList<ColourRun> runs = ColourRuns(colours, 4, 40);
    ASSERT_EQ(1, runs.size());
    EXPECT_EQ(0x808080u, runs[0].rgb);
}

TEST(RulerGeometryTest, NarrowAlternatingBarPaintsNoPixelTwice)
{
    // With 3600 changes of colour on at most 780 pixels, many entries share a pixel. The runs must
    // still go strictly left to right without overlapping, and each must be at least one pixel
    // wide.
    std::vector<quint32> colours(3600);
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = i % 2 ? 0xFF0000u : 0x0000FFu;
    for (int width : {1, 7, 100, 780}) {
        const QList<ColourRun> runs = ColourRuns(colours.data(), int(colours.size()), width);
        ASSERT_FALSE(runs.isEmpty()) << width;
        int right = 0;
        for (const ColourRun& run : runs) {
            EXPECT_GT(run.x0, right) << width;
            EXPECT_GE(run.x1, run.x0) << width;
            right = run.x1;
        }
        EXPECT_LE(runs.size(), width + 1) << width;
    }
}

TEST(RulerGeometryTest, TwoColoursSplitTheBar)
{
    // A run ends at the first entry of the next colour and takes it in.
    const quint32 colours[] = {1, 1, 2, 2};
    const QList<ColourRun> runs = ColourRuns(colours, 4, 40);
    ASSERT_EQ(2, runs.size());
    EXPECT_EQ(1, runs[0].x0);
    EXPECT_EQ(30, runs[0].x1);
    EXPECT_EQ(1u, runs[0].rgb);
    EXPECT_EQ(31, runs[1].x0);
    EXPECT_EQ(40, runs[1].x1);
    EXPECT_EQ(2u, runs[1].rgb);
    EXPECT_TRUE(ColourRuns(nullptr, 4, 40).isEmpty());
    EXPECT_TRUE(ColourRuns(colours, 0, 40).isEmpty());
}

TEST(RulerGeometryTest, ProgressEndLabels)
{
    // The right label is the range rounded down to a multiple of 20: 999 gives 49 * 20 = 980. The
    // left label is 0 even when the minimum is 100.
    const struct {
        int minimum;
        int maximum;
        int right;
    } cases[] = {{0, 1000, 1000}, {0, 999, 980}, {100, 1100, 1000}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ((QList<int>{0, c.right}), ProgressEndLabels(c.minimum, c.maximum)) << c.maximum;
}

}  // namespace
