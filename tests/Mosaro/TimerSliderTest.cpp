/*
 * Checks how CTimerSlider turns seconds into thumb positions and back, for a slider of one hour
 * and one of a whole day. Make lays out the fixture's slider first; the tests then place the thumb
 * from code or send mouse events to the thumb and the bar, and compare the value, the thumb's
 * position and the emitted signals. The expected pixels follow from a bar that starts at x 16 and
 * a thumb whose left edge sits 5 left of its value.
 */
#include "Mosaro/TimerSlider.h"

#include "Mosaro/ShapeWidget.h"
#include "Mosaro/TimerLine.h"
#include "support/MosaroTestTree.h"
#include "support/MouseEvents.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

using mosarotest::DragBy;
using mosarotest::SendMouse;

// A slider of one kind, 832 pixels wide, shown and painted once so that its bar and thumb are laid out.
class TimerSliderTest : public ::testing::Test {
protected:
    // Size and range are set before show and grab, because grab paints at once without an event
    // loop and the tests read positions straight afterwards.
    void Make(int range, int kind, int width = 832)
    {
        slider.resize(width, 40);
        slider.SetRange(range, kind);
        slider.show();
        slider.grab();
    }

    CTimerSlider slider;
};

TEST_F(TimerSliderTest, LayoutOfTheHourSlider)
{
    Make(3600, 1);
    // The fixture thumb is 10 wide: its left edge at value 0 is 16 - 5.
    ASSERT_EQ(10, slider.Thumb()->width());
    EXPECT_EQ(11, slider.ThumbMinimumX());
    // The bar is 780 long, 60 steps of 13 whole pixels, so it ends at 16 + 780 = 796.
    EXPECT_EQ(796, slider.RightEnd());
    EXPECT_EQ(QRect(16, 20, 780, 6), slider.ColourLine()->geometry());
    EXPECT_EQ(QPoint(11, 26), slider.Thumb()->pos());
}

TEST_F(TimerSliderTest, LayoutOfTheDaySlider)
{
    Make(86400, 0);
    // Here 24 steps of 33 pixels make 792, so the day bar ends further right than the hour bar in
    // the same width.
    EXPECT_EQ(808, slider.RightEnd());
    EXPECT_EQ(QRect(16, 20, 792, 8), slider.ColourLine()->geometry());
    EXPECT_EQ(QPoint(11, 28), slider.Thumb()->pos());
}

TEST_F(TimerSliderTest, HourSliderTakesSecondsOfTheDay)
{
    Make(3600, 1);
    // Only the second within the hour counts: 37815 - 10 * 3600 = 1815. A full hour such as 7200
    // gives 3599 instead of 0, which keeps the thumb near the right end; plain 0 stays 0.
    const struct {
        int n;
        int value;
    } cases[] = {{7200, 3599}, {7201, 1}, {0, 0}, {1815, 1815}, {37815, 1815}, {3600, 3599}};
    for (const auto& c : cases) {
        slider.slot_SetCurNum(c.n);
        EXPECT_EQ(c.value, slider.Value()) << c.n;
        // Integer division rounds down: for 3599 it gives 779, so x is 790.
        EXPECT_EQ(780 * c.value / 3600 + 11, slider.ThumbPosition().x()) << c.n;
        EXPECT_EQ(slider.ThumbPosition(), slider.Thumb()->pos()) << c.n;
    }
}

TEST_F(TimerSliderTest, DaySliderAddsTheHourItShows)
{
    Make(86400, 0);
    QSignalSpy moved(&slider, &CTimerSlider::sig_SliderMoved);
    // The hour is taken from the value before the call: 37815 lies in hour 10, so 10 gives 36000 +
    // 10. A full hour adds 3599 and so stays inside the shown hour, and 86400 counts as hour 23,
    // which starts at 82800.
    const struct {
        int before;
        int n;
        int value;
    } cases[] = {{36000, 3600, 39599}, {36000, 0, 36000}, {37815, 10, 36010}, {86400, 0, 82800}, {0, 59, 59}};
    for (const auto& c : cases) {
        slider.SetValue(c.before);
        slider.slot_SetCurNum(c.n);
        EXPECT_EQ(c.value, slider.Value()) << c.before << " " << c.n;
    }
    EXPECT_EQ(0, moved.count());  // placing from code reports nothing
}

TEST_F(TimerSliderTest, DraggingTheThumbToEitherEnd)
{
    Make(3600, 1);
    QSignalSpy moved(&slider, &CTimerSlider::sig_SliderMoved);
    QSignalSpy released(&slider, &CTimerSlider::sig_SliderReleased);
    // A drag far past the bar stops at its end, 796 - 5 = 791. Dragging can reach the full 3600,
    // while slot_SetCurNum gives 3599 for that number.
    DragBy(slider.Thumb(), 5000);
    EXPECT_EQ(3600, slider.Value());
    EXPECT_EQ(791, slider.Thumb()->x());
    ASSERT_EQ(1, moved.count());
    EXPECT_EQ(3600, moved.at(0).at(0).toInt());
    ASSERT_EQ(1, released.count());
    EXPECT_EQ(3600, released.at(0).at(0).toInt());
    EXPECT_FALSE(slider.IsDragging());

    DragBy(slider.Thumb(), -5000);
    EXPECT_EQ(0, slider.Value());
    EXPECT_EQ(11, slider.Thumb()->x());
}

TEST_F(TimerSliderTest, PressAndReleaseReportWhereTheThumbStands)
{
    Make(3600, 1);
    slider.slot_SetCurNum(1800);
    QSignalSpy released(&slider, &CTimerSlider::sig_SliderReleased);
    SendMouse(slider.Thumb(), QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
    EXPECT_TRUE(slider.IsDragging());
    // No move was sent, so the release converts the standing position back: (401 - 11) * 3600 /
    // 780 = 1800.
    SendMouse(slider.Thumb(), QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 5));
    ASSERT_EQ(1, released.count());
    EXPECT_EQ(1800, released.at(0).at(0).toInt());
}

TEST_F(TimerSliderTest, RightButtonDoesNotGrabTheThumb)
{
    Make(3600, 1);
    SendMouse(slider.Thumb(), QEvent::MouseButtonPress, Qt::RightButton, QPoint(5, 5));
    EXPECT_FALSE(slider.IsDragging());
}

TEST_F(TimerSliderTest, DoubleClickOnTheBar)
{
    Make(3600, 1);
    QSignalSpy moved(&slider, &CTimerSlider::sig_SliderMoved);
    QSignalSpy clicked(&slider, &CTimerSlider::sig_MouseDbCLick);
    SendMouse(slider.ColourLine(), QEvent::MouseButtonDblClick, Qt::RightButton, QPoint(390, 2));
    EXPECT_EQ(0, moved.count());
    EXPECT_EQ(0, clicked.count());
    EXPECT_EQ(0, slider.Value());

    // The click is at 390 of the bar's 780 pixels, which is half of 3600 seconds, and the thumb
    // goes to 390 + 11 = 401.
    SendMouse(slider.ColourLine(), QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(390, 2));
    EXPECT_EQ(1800, slider.Value());
    EXPECT_EQ(401, slider.Thumb()->x());
    ASSERT_EQ(1, moved.count());
    ASSERT_EQ(1, clicked.count());
    EXPECT_EQ(1800, clicked.at(0).at(0).toInt());
}

TEST_F(TimerSliderTest, RelayoutKeepsTheValue)
{
    Make(3600, 1);
    slider.slot_SetCurNum(1800);
    // The bar shrinks to 60 steps of 6 pixels, 360 in all, so the thumb for 1800 moves to 180 + 11
    // = 191.
    slider.resize(432, 40);
    slider.grab();
    EXPECT_EQ(376, slider.RightEnd());
    EXPECT_EQ(191, slider.Thumb()->x());
    // The value read back from the new place is the same second.
    DragBy(slider.Thumb(), 0);
    EXPECT_EQ(1800, slider.Value());
}

TEST_F(TimerSliderTest, ColoursArePaintedOpaque)
{
    Make(3600, 1);
    // The alpha byte is 0, yet the painted pixel must be solid red. The pointer passed on carries
    // no length, so the vector holds one entry for each second of the range.
    const std::vector<quint32> red(3600, 0x00FF0000u);
    slider.SetColors(red.data());
    const QImage bar = slider.ColourLine()->grab().toImage();
    EXPECT_EQ(QColor(255, 0, 0), bar.pixelColor(bar.width() / 2, bar.height() / 2));
    slider.SetColors(nullptr);  // nothing to copy
    EXPECT_EQ(0x00FF0000u, slider.ColourLine()->Colors()[10]);
}

TEST_F(TimerSliderTest, RulerTooNarrowForItsTicksGivesZero)
{
    // In 20 pixels the bar has no length, as its right end equals its left edge of 16. A position
    // cannot be divided by that length, so a drag reports 0 and placing 1800 leaves the thumb at
    // 11.
    Make(86400, 0, 20);
    EXPECT_EQ(16, slider.RightEnd());
    QSignalSpy released(&slider, &CTimerSlider::sig_SliderReleased);
    DragBy(slider.Thumb(), 3);
    ASSERT_EQ(1, released.count());
    EXPECT_EQ(0, released.at(0).at(0).toInt());
    slider.slot_SetCurNum(1800);
    EXPECT_EQ(11, slider.Thumb()->x());
}

// Without SetRange there is no bar yet, so SetColors has to cope with a null ColourLine.
TEST(TimerSliderBareTest, ColoursBeforeTheRangeDoNothing)
{
    CTimerSlider slider;
    const std::vector<quint32> red(3600, 0xFFFF0000u);
    slider.SetColors(red.data());
    EXPECT_EQ(nullptr, slider.ColourLine());
    EXPECT_EQ(QStringLiteral("CTimerSlider"), slider.objectName());
}

}  // namespace
