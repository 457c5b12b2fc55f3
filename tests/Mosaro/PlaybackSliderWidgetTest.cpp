/*
 * Drives a time line made of two sliders, one over the 86400 seconds of the day and one over the
 * 3600 seconds of the hour selected on it. Poses set in code and mouse drags both change one
 * selected time, which the tests read back together with the sliders' values and colours. A table
 * with one colour per second fills the day bar, and the hour bar shows the current hour's slice of
 * it. A drag reports its move on release, whereas setting a pose reports none.
 */
#include "Mosaro/PlaybackSliderWidget.h"

#include "Mosaro/ShapeWidget.h"
#include "Mosaro/TimerLine.h"
#include "Mosaro/TimerSlider.h"
#include "support/MouseEvents.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using mosarotest::DragBy;
using mosarotest::SendMouse;

// What both bars hold until a table is set.
constexpr quint32 kGrey = 0x80808080u;

std::array<qint16, 6> Selected(const CPlaybackSliderWidget& line)
{
    // The -1 entries make a field that the call leaves unwritten show up in the comparison.
    std::array<qint16, 6> t{-1, -1, -1, -1, -1, -1};
    line.GetSelectedTime(t[0], t[1], t[2], t[3], t[4], t[5]);
    return t;
}

// A colour per hour of the day: entry s has the colour 0xFF000000 + s / 3600.
std::vector<quint32> HourColours()
{
    std::vector<quint32> table(86400);
    // The colour carries the hour, so one entry of the hour bar tells which slice it shows: second
    // 37815 / 3600 gives 10, hence 0xFF00000A.
    for (std::size_t s = 0; s < table.size(); ++s)
        table[s] = 0xFF000000u + quint32(s / 3600);
    return table;
}

class PlaybackSliderWidgetTest : public ::testing::Test {
protected:
    PlaybackSliderWidgetTest()
    {
        line.resize(850, 100);
        line.show();
        // Rendering settles pending layout at once, so the tests start with the bars at their
        // final sizes.
        line.grab();
    }

    quint32 HourColour(int second) const { return line.HourSlider()->ColourLine()->Colors()[second]; }

    CPlaybackSliderWidget line;
};

TEST_F(PlaybackSliderWidgetTest, AfterConstruction)
{
    EXPECT_EQ((std::array<qint16, 6>{0, 0, 0, 23, 59, 59}), Selected(line));
    EXPECT_EQ(std::vector<quint32>(3600, kGrey), line.HourSlider()->ColourLine()->Colors());
    EXPECT_EQ(std::vector<quint32>(86400, kGrey), line.DaySlider()->ColourLine()->Colors());
    EXPECT_EQ(QStringLiteral("m_hourWidget"), line.HourSlider()->objectName());
    EXPECT_EQ(QStringLiteral("m_dayWidget"), line.DaySlider()->objectName());
}

TEST_F(PlaybackSliderWidgetTest, PosePlacesBothThumbs)
{
    const std::vector<quint32> table = HourColours();
    line.SetTimerPeriod(table.data());
    QSignalSpy moved(&line, &CPlaybackSliderWidget::sig_SliderMoved);
    line.SetTimerSliderPose(10, 30, 15);
    EXPECT_EQ((std::array<qint16, 6>{10, 30, 15, 23, 59, 59}), Selected(line));
    // 10 * 3600 + 30 * 60 + 15 = 37815; less the 36000 seconds of the full hours, 1815 remain for
    // the hour slider.
    EXPECT_EQ(37815, line.DaySlider()->Value());
    EXPECT_EQ(1815, line.HourSlider()->Value());
    EXPECT_EQ(0xFF00000Au, HourColour(0));
    EXPECT_EQ(0xFF00000Au, HourColour(3599));
    EXPECT_EQ(0, moved.count());
}

TEST_F(PlaybackSliderWidgetTest, PosesOutsideTheDay)
{
    line.SetTimerSliderPose(10, 30, 15);
    const struct {
        qint16 hour;
        qint16 minute;
        qint16 second;
        // Whether the pose replaces the one before it. In seconds the cases are 86401, -3600, -30
        // and 86400, so the end of the day itself still counts as inside.
        bool taken;
    } cases[] = {{24, 0, 1, false}, {-1, 0, 0, false}, {0, -1, 30, false}, {24, 0, 0, true}};
    for (const auto& c : cases) {
        // Starts each case from hour 10, so a refused pose is recognised by the hour still being
        // 10.
        line.SetTimerSliderPose(10, 30, 15);
        line.SetTimerSliderPose(c.hour, c.minute, c.second);
        EXPECT_EQ(c.taken, Selected(line)[0] != 10) << c.hour << ":" << c.minute << ":" << c.second;
    }
    // The last case, 24:00:00, was taken, yet it reads back as hour 23.
    EXPECT_EQ(23, Selected(line)[0]);
}

TEST_F(PlaybackSliderWidgetTest, PoseWhileAThumbIsHeldIsIgnored)
{
    for (CTimerSlider* held : {line.HourSlider(), line.DaySlider()}) {
        line.SetTimerSliderPose(1, 2, 3);
        SendMouse(held->Thumb(), QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
        line.SetTimerSliderPose(10, 30, 15);
        EXPECT_EQ((std::array<qint16, 6>{1, 2, 3, 23, 59, 59}), Selected(line));
        // Ends the hold, so that the pose opening the next round is taken again.
        SendMouse(held->Thumb(), QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 5));
    }
}

TEST_F(PlaybackSliderWidgetTest, HourThumbToItsRightEnd)
{
    line.SetTimerSliderPose(10, 30, 15);
    QSignalSpy moved(&line, &CPlaybackSliderWidget::sig_SliderMoved);
    // Far more than the 850 pixels of the widget, so the thumb stops at its end.
    DragBy(line.HourSlider()->Thumb(), 5000);
    const std::array<qint16, 6> t = Selected(line);
    EXPECT_EQ(10, t[0]);
    // The end of the hour reads as 10:60:00, not 11:00:00, while the day slider stops at 39599,
    // the last second of hour 10.
    EXPECT_EQ(60, t[1]);
    EXPECT_EQ(0, t[2]);
    EXPECT_EQ(10 * 3600 + 3599, line.DaySlider()->Value());
    EXPECT_EQ(1, moved.count());  // once, on the release
}

TEST_F(PlaybackSliderWidgetTest, DayDragAcrossAnHourRepaintsTheHourBar)
{
    const std::vector<quint32> table = HourColours();
    line.SetTimerPeriod(table.data());
    line.SetTimerSliderPose(10, 0, 0);
    CShapeWidget* thumb = line.DaySlider()->Thumb();
    const QPoint local(5, 5);
    // Taken once, before the thumb moves; mapping again later would add the distance already
    // dragged.
    const QPoint global = thumb->mapToGlobal(local);
    // Within the hour: the hour bar keeps its colours.
    mosarotest::SendMouseAt(thumb, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, local, global);
    // With at most 850 pixels for 86400 seconds, a pixel is worth about 102 seconds or more: 10
    // pixels are some 17 minutes, 100 nearly three hours.
    mosarotest::SendMouseAt(thumb, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, local, global + QPoint(10, 0));
    EXPECT_EQ(10, Selected(line)[0]);
    EXPECT_EQ(0xFF00000Au, HourColour(0));
    // Into the next hours: at once, before the release.
    mosarotest::SendMouseAt(thumb, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, local, global + QPoint(100, 0));
    const int hour = Selected(line)[0];
    EXPECT_GT(hour, 10);
    EXPECT_EQ(0xFF000000u + quint32(hour), HourColour(0));
    // Created only now, so it counts the release alone.
    QSignalSpy moved(&line, &CPlaybackSliderWidget::sig_SliderMoved);
    mosarotest::SendMouseAt(thumb, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, local,
                            global + QPoint(100, 0));
    EXPECT_EQ(1, moved.count());
}

TEST_F(PlaybackSliderWidgetTest, DoubleClickOnABar)
{
    QSignalSpy clicked(&line, &CPlaybackSliderWidget::sig_SliderDbClicked);
    QSignalSpy moved(&line, &CPlaybackSliderWidget::sig_SliderMoved);
    CTimerLine* bar = line.DaySlider()->ColourLine();
    // The middle of the day bar stands for about second 43200, hour 12.
    SendMouse(bar, QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(bar->width() / 2, 2));
    EXPECT_EQ(1, clicked.count());
    EXPECT_EQ(0, moved.count());
    EXPECT_EQ(12, Selected(line)[0]);
}

TEST_F(PlaybackSliderWidgetTest, NullTableChangesNothing)
{
    const std::vector<quint32> table = HourColours();
    line.SetTimerPeriod(table.data());
    line.SetTimerPeriod(nullptr);
    // The selection is still at hour 0, so the hour bar keeps that hour's colour from the first
    // table.
    EXPECT_EQ(0xFF000000u, HourColour(0));
    EXPECT_EQ(table, line.DaySlider()->ColourLine()->Colors());
}

TEST(TimerLine, WithoutRecordsTheLineIsWhite)
{
    CTimerLine bar(nullptr, 0);
    bar.resize(200, 12);
    const QImage shot = bar.grab().toImage();
    // The mask drops the alpha byte and compares only red, green and blue.
    EXPECT_EQ(shot.pixel(100, 6) & 0xFFFFFFu, 0xFFFFFFu);
}

}  // namespace
