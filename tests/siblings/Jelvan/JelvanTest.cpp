/*
 * Tests the CPU load widget from the bottom up: the parser that turns /proc/stat text into busy
 * and total counts, the percentage between two such counts, then the widget that joins both. The
 * widget test feeds canned text through the reader given to the constructor, so its numbers are
 * exact, while the last test reads the live system and can check no more than ranges.
 */
#include "Jelvan.h"

#include <QFile>
#include <gtest/gtest.h>

#include "tests/app/widgets/WidgetTestApp.h"

#include <deque>

namespace {

TEST(JelvanTest, ParsesTheSummaryLine)
{
    struct Case {
        const char* what;
        QByteArray text;
        std::optional<uint64_t> busy;
        uint64_t total;
    };
    // In the full line busy is 10+2+8 = 20 and total is 100, not 110: the last two fields are
    // guest times, which the first two already include.
    const Case cases[] = {
        {"full line", "cpu  10 2 8 70 10 0 0 0 5 5\ncpu0 1 1 1 1\n", 20, 100},
        {"four fields", "cpu 1 2 3 4\n", 6, 10},
        {"not first", "intr 5\ncpu 1 1 1 1\n", 3, 4},
        {"empty", "", std::nullopt, 0},
        {"per-cpu only", "cpu0 1 2 3 4\n", std::nullopt, 0},
        {"too few", "cpu 1 2 3\n", std::nullopt, 0},
        {"text field", "cpu 1 x 3 4\n", std::nullopt, 0},
        {"negative", "cpu 1 -2 3 4\n", std::nullopt, 0},
        {"overflow", "cpu 18446744073709551615 1 1 1\n", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto times = jelvan::ParseProcStat(c.text);
        ASSERT_EQ(times.has_value(), c.busy.has_value()) << c.what;
        if (times) {
            EXPECT_EQ(times->busy, *c.busy) << c.what;
            EXPECT_EQ(times->total, c.total) << c.what;
        }
    }
}

TEST(JelvanTest, PercentBetweenSamples)
{
    struct Case {
        jelvan::CpuTimes before, after;
        int percent;
    };
    const Case cases[] = {
        {{0, 0}, {25, 100}, 25},   {{10, 100}, {10, 200}, 0},  {{10, 100}, {110, 200}, 100},
        {{10, 100}, {10, 100}, 0}, {{50, 100}, {40, 200}, 0},  {{10, 200}, {20, 100}, 0},
        {{0, 0}, {1, 3}, 33},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jelvan::CpuPercent(c.before, c.after), c.percent);
}

TEST(JelvanTest, WidgetShowsEachSampleUntilStopped)
{
    // The first text is used up before the loop, as the baseline. Then 40 of 100 gives 40, garbage
    // gives 0, the repeated text gives 0 and not 40, so garbage never became a zero baseline, and
    // 50 of 100 gives 50.
    std::deque<QByteArray> texts{"cpu 0 0 0 0\n", "cpu 30 0 10 60\n", "garbage", "cpu 30 0 10 60\n",
                                 "cpu 80 0 10 110\n"};
    Jelvan widget(nullptr, [&] {
        QByteArray text = texts.empty() ? QByteArray() : texts.front();
        if (!texts.empty())
            texts.pop_front();
        return text;
    });
    EXPECT_TRUE(widget.IsMeasuring());
    const int expected[] = {40, 0, 0, 50};
    for (int percent : expected) {
        widget.Sample();
        EXPECT_EQ(widget.Percent(), percent);
        EXPECT_EQ(widget.Text(), QStringLiteral("CPU: %1%").arg(percent));
    }
    widget.StopGetInfo();
    EXPECT_FALSE(widget.IsMeasuring());
}

TEST(JelvanTest, ReadsTheRealProcStat)
{
    Jelvan widget;
    widget.Sample();
    EXPECT_GE(widget.Percent(), 0);
    EXPECT_LE(widget.Percent(), 100);
    QFile stat(QStringLiteral("/proc/stat"));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    EXPECT_TRUE(jelvan::ParseProcStat(stat.read(4096)));
}

}  // namespace
