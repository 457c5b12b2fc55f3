/*
 * Sends mouse and wheel events to the surface of a QSubWidget and compares the signals it emits
 * with the expected lists. The function mode decides what the same events mean: camera commands
 * with a start and a stop, a dragged region, or plain clicks. A fake clock replaces the real
 * timers, so a test moves the time and fires the ticks itself, and the result does not depend on
 * the speed of the machine. The lists keep growing through a test, so most comparisons show the
 * full history up to that point and not just the last step.
 */
#include "Mosaro/SubWidget.h"

#include "Mosaro/MyLabel.h"
#include "Mosaro/include/MosaroValues.h"
#include "support/FakeMouseClock.h"
#include "support/MosaroTestTree.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using mosarotest::FakeMouseClock;
using mosarotest::Pairs;

const QColor kFlushColor(10, 20, 30);  // flushColor of the fixture skin

// One region or rectangle report. The comparison lets whole lists of reports be checked at once,
// including their order.
struct Region {
    int index;
    QPoint start;
    QPoint end;
    bool operator==(const Region& o) const { return index == o.index && start == o.start && end == o.end; }
};

// A 400 by 300 surface in a shown video area, with every report recorded.
class SubWidgetTest : public ::testing::Test {
protected:
    SubWidgetTest()
    {
        // The clock goes in before any event is sent, so no real timer is ever started by a test.
        area.SetClock(&clock);
        area.resize(402, 302);
        area.show();
        // The surface is one pixel smaller than the area on each side, which leaves room for the
        // frame. The positions in the tests assume exactly 400 by 300: centre (200, 150), dead
        // zone 40 by 30.
        surface()->resize(400, 300);
        QObject::connect(&area, &QSubWidget::sig_sendPtzCommand, [this](int c, int t) { commands.append({c, t}); });
        QObject::connect(&area, &QSubWidget::sig_RectanglePoint,
                         [this](int i, QPoint s, QPoint e) { rectangles.append({i, s, e}); });
        QObject::connect(&area, &QSubWidget::sig_selectRegion,
                         [this](int i, QPoint s, QPoint e) { regions.append({i, s, e}); });
        QObject::connect(&area, &QSubWidget::action, [this](QSubWidget* a) { actions.append(a); });
        QObject::connect(&area, &QSubWidget::sig_mouseRelease, [this] { ++releases; });
        QObject::connect(&area, &QSubWidget::sig_rightBtnClick, [this] { ++rightClicks; });
        QObject::connect(&area, &QSubWidget::DoubleClickVideoWidget,
                         [this](int i, int flag) { doubleClicks.append({i, flag}); });
        // No real pointer crosses the surface, so the enter event has to be sent by hand.
        Send(QEvent::Enter);
    }
    // The area lets go of the clock before the members are destroyed.
    ~SubWidgetTest() override { area.SetClock(nullptr); }

    QMyLabel* surface() { return area.GetSurface(); }
    // sendEvent delivers at once, so the event can live on the stack and its effects can be
    // checked on the next line.
    void Send(QEvent::Type type)
    {
        QEvent event(type);
        QCoreApplication::sendEvent(surface(), &event);
    }
    void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt leaves the released button out of buttons(), while a press or double click includes
        // its own button.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, pos, surface()->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(surface(), &event);
    }
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonPress, p, b); }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonRelease, p, b); }
    // A move never names a button of its own; a drag differs from plain pointing only in the held
    // buttons.
    void Move(QPoint p, bool held = false)
    {
        QMouseEvent event(QEvent::MouseMove, p, surface()->mapToGlobal(p), Qt::NoButton,
                          held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(surface(), &event);
    }
    // A delta of 120 is one notch of a common wheel, positive when turned away from the user. The
    // pointer is in the centre, so zooming does not need a direction.
    void Wheel(int delta)
    {
        QWheelEvent event(QPointF(200, 150), QPointF(200, 150), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(surface(), &event);
    }
    // The colour of the centre pixel of the surface's cursor picture.
    QColor CursorColour() { return surface()->cursor().pixmap().toImage().pixelColor(8, 8); }

    FakeMouseClock clock;
    QSubWidget area{nullptr, 5};
    Pairs commands;
    QList<Region> rectangles;
    QList<Region> regions;
    QList<QSubWidget*> actions;
    Pairs doubleClicks;
    int releases = 0;
    int rightClicks = 0;
};

TEST_F(SubWidgetTest, Modes)
{
    // The rows share one area, so each also checks that the mode before it was left: -1 after 2
    // ends region mode. 1 and 7 both give PTZ mode.
    const struct {
        int mode;
        bool ptz;
        bool region;
    } cases[] = {{1, true, false}, {7, true, false}, {2, false, true}, {-1, false, false},
                 {2, false, true}, {0, false, false}, {99, false, false}};
    for (const auto& c : cases) {
        area.SetFunctionParam(c.mode);
        EXPECT_EQ(c.ptz, area.IsPtzMode()) << c.mode;
        EXPECT_EQ(c.region, area.IsRegionMode()) << c.mode;
    }
    area.SetFunctionParam(1);
    area.Reset();
    EXPECT_FALSE(area.IsPtzMode());
}

// Cursor pictures of the fixture are one colour each: (0, 10 * (n + 1), 100) for code n.
TEST_F(SubWidgetTest, CursorFollowsTheSector)
{
    area.SetFunctionParam(1);
    // Offsets are taken from (200, 150). (230, 170) lies inside the dead zone and gives 0; (300,
    // 110) is 100 right and 40 up, still right; 50 up makes it right-up, code 7.
    const struct {
        QPoint pos;
        int code;
    } cases[] = {{{230, 170}, 0}, {{300, 150}, 4}, {{300, 110}, 4}, {{300, 100}, 7}, {{220, 50}, 1},
                 {{100, 250}, 6}, {{100, 150}, 3}};
    for (const auto& c : cases) {
        Move(c.pos);
        EXPECT_EQ(c.code, area.Direction()) << c.pos.x() << "," << c.pos.y();
        EXPECT_EQ(Qt::BitmapCursor, surface()->cursor().shape());
        EXPECT_EQ(QColor(0, 10 * (c.code + 1), 100), CursorColour()) << c.code;
        EXPECT_EQ(QPoint(8, 8), surface()->cursor().hotSpot());  // the 16 by 16 picture's centre
    }
    EXPECT_TRUE(commands.isEmpty());  // pointing without the button only previews

    // 11 does not follow the numbering above: its colour is that of picture 9, as 10 * (9 + 1) =
    // 100. 12 and 9 use system cursors, and 9 is still stored as the direction.
    area.SetMouseCursor(11);
    EXPECT_EQ(QColor(0, 100, 100), CursorColour());
    area.SetMouseCursor(12);
    EXPECT_EQ(Qt::PointingHandCursor, surface()->cursor().shape());
    area.SetMouseCursor(9);
    EXPECT_EQ(Qt::ArrowCursor, surface()->cursor().shape());
    EXPECT_EQ(9, area.Direction());
}

TEST_F(SubWidgetTest, PressMoveRelease)
{
    area.SetFunctionParam(1);
    Move({300, 100});
    Press({300, 100});
    // In each pair the second number is 0 for a start and 1 for a stop. A change of direction
    // stops the old command before starting the new one, so two never run together.
    EXPECT_EQ((Pairs{{7, 0}}), commands);
    EXPECT_EQ(1, actions.size());
    Move({300, 150}, true);
    EXPECT_EQ((Pairs{{7, 0}, {7, 1}, {4, 0}}), commands);
    Move({310, 150}, true);  // same direction: the command keeps running
    EXPECT_EQ(3, commands.size());
    // Dragging into the dead zone stops command 4 but starts nothing. The release still sends a
    // stop, now with code 0.
    Move({200, 150}, true);
    EXPECT_EQ((Pairs{{7, 0}, {7, 1}, {4, 0}, {4, 1}}), commands);
    Release({200, 150});
    EXPECT_EQ((Pairs{{7, 0}, {7, 1}, {4, 0}, {4, 1}, {0, 1}}), commands);
    EXPECT_EQ(1, releases);
}

TEST_F(SubWidgetTest, PressInTheCentre)
{
    area.SetFunctionParam(1);
    Move({200, 150});
    // Unlike a drag into the centre, a press there does send a start with code 0, and the release
    // stops it.
    Press({200, 150});
    Release({200, 150});
    EXPECT_EQ((Pairs{{0, 0}, {0, 1}}), commands);
}

TEST_F(SubWidgetTest, DragOutAndBackIn)
{
    area.SetFunctionParam(1);
    Move({300, 150});
    Press({300, 150});
    // x 401 is outside the 400 wide surface. Leaving it stops the command and clears the direction
    // and the cursor, even though the button is still held.
    Move({401, 150}, true);
    EXPECT_EQ((Pairs{{4, 0}, {4, 1}}), commands);
    EXPECT_EQ(Qt::ArrowCursor, surface()->cursor().shape());
    EXPECT_EQ(0, area.Direction());
    Move({-1, 150}, true);  // still outside: a stop of command 0
    EXPECT_EQ((Pairs{{4, 0}, {4, 1}, {0, 1}}), commands);
    // Coming back in with the button held starts the new direction without another press.
    Move({200, 20}, true);
    EXPECT_EQ((Pairs{{4, 0}, {4, 1}, {0, 1}, {1, 0}}), commands);
    Release({200, 20});
    EXPECT_EQ((Pairs{{4, 0}, {4, 1}, {0, 1}, {1, 0}, {1, 1}}), commands);
}

TEST_F(SubWidgetTest, WheelZoomIn)
{
    area.SetFunctionParam(1);
    // The wheel has no release, so a timer ends the zoom once no notch has come for a while.
    Wheel(120);
    EXPECT_EQ((Pairs{{9, 0}}), commands);
    ASSERT_EQ(1, clock.timers.size());
    EXPECT_EQ(10, clock.timers.first());
    // The second notch at 5 ms renews the wait without a second start. The tick at 10 ms is only 5
    // ms after it and does nothing; the tick at 20 ms is 15 ms after it and sends the stop.
    clock.now += 5;
    Wheel(120);  // a further notch of the same zoom
    clock.now += 5;
    clock.Tick(&area, 10);  // 5 ms after the last notch
    EXPECT_EQ((Pairs{{9, 0}}), commands);
    clock.now += 10;
    clock.Tick(&area, 10);
    EXPECT_EQ((Pairs{{9, 0}, {9, 1}}), commands);
    EXPECT_TRUE(clock.timers.isEmpty());
}

TEST_F(SubWidgetTest, WheelZoomOutAndReverse)
{
    area.SetFunctionParam(1);
    Wheel(-120);
    EXPECT_EQ((Pairs{{10, 0}}), commands);
    // Zooming out waits 1000 ms, a hundred times longer than zooming in.
    EXPECT_EQ(1000, clock.timers.first());
    clock.now += 1000;
    clock.Tick(&area, 1000);
    EXPECT_EQ((Pairs{{10, 0}, {10, 1}}), commands);

    commands.clear();
    Wheel(120);
    // A notch the other way does not wait for the timer: it stops the running zoom and starts the
    // opposite one at once.
    Wheel(-120);
    EXPECT_EQ((Pairs{{9, 0}, {9, 1}, {10, 0}}), commands);
    Wheel(120);
    EXPECT_EQ((Pairs{{9, 0}, {9, 1}, {10, 0}, {10, 1}, {9, 0}}), commands);
    clock.now += 10;
    clock.Tick(&area, 10);  // the timer keeps its first interval
    EXPECT_EQ((Pairs{{9, 0}, {9, 1}, {10, 0}, {10, 1}, {9, 0}, {9, 1}}), commands);
}

TEST_F(SubWidgetTest, WheelIgnoredOutsidePtzMode)
{
    // Neither a command nor a timer may come from the wheel here, as a timer left behind would
    // later send a stop for nothing.
    for (int mode : {0, 2}) {
        area.SetFunctionParam(mode);
        Wheel(120);
        Wheel(-120);
    }
    EXPECT_TRUE(commands.isEmpty());
    EXPECT_TRUE(clock.timers.isEmpty());
}

TEST_F(SubWidgetTest, RegionDrag)
{
    area.SetFunctionParam(2);
    Press({10, 10});
    ASSERT_EQ(1, clock.timers.size());
    clock.Tick(&area, 10);
    EXPECT_TRUE(rectangles.isEmpty());  // no move yet
    // The pointer leaves the surface, and the end point is limited to its size, (400, 300). Each
    // tick then reports the rectangle again, even though it has not changed.
    Move({500, 400}, true);
    clock.Tick(&area, 10);
    clock.Tick(&area, 10);
    const Region grown{5, {10, 10}, {400, 300}};
    EXPECT_EQ((QList<Region>{grown, grown}), rectangles);
    // The release reports the final region once, sends an all-zero rectangle that takes the drawn
    // one away, and ends the timer. It does not count as a normal mouse release.
    Release({500, 400});
    EXPECT_EQ((QList<Region>{grown}), regions);
    EXPECT_EQ((QList<Region>{grown, grown, Region{5, {0, 0}, {0, 0}}}), rectangles);
    EXPECT_TRUE(clock.timers.isEmpty());
    EXPECT_EQ(0, releases);
    EXPECT_TRUE(commands.isEmpty());
}

TEST_F(SubWidgetTest, RegionPressAndReleaseWithoutMove)
{
    area.SetFunctionParam(2);
    Press({30, 40});
    clock.Tick(&area, 10);
    Release({30, 40});
    // Without a move the end point stays at (-1, -1), which tells a receiver that nothing was
    // dragged. The tick before the release reported no rectangle, so only the clearing one is
    // listed.
    EXPECT_EQ((QList<Region>{Region{5, {30, 40}, {-1, -1}}}), regions);
    EXPECT_EQ((QList<Region>{Region{5, {0, 0}, {0, 0}}}), rectangles);
}

TEST_F(SubWidgetTest, ClicksInEveryMode)
{
    for (int mode : {0, 1, 2}) {
        area.SetFunctionParam(mode);
        Press({5, 5}, Qt::RightButton);
        Mouse(QEvent::MouseButtonDblClick, {5, 5});
    }
    EXPECT_EQ(3, rightClicks);
    // The first number is the area's index. The second is 1 only for the double click in region
    // mode, the last of the three; right clicks are reported alike in all three modes.
    EXPECT_EQ((Pairs{{5, 0}, {5, 0}, {5, 1}}), doubleClicks);
}

TEST_F(SubWidgetTest, ActiveFrameColour)
{
    // The fixture's flush colour fills the surface; the frame shows in the area's outer pixels.
    // Small grabs: Qt Gui would spread a whole-area conversion over its own thread pool.
    const auto pixel = [this](int x, int y) { return area.grab(QRect(x, y, 1, 1)).toImage().pixelColor(0, 0); };
    EXPECT_EQ(kFlushColor, surface()->palette().color(QPalette::Window));
    EXPECT_EQ(QColor(0, 255, 0), pixel(200, 150));  // the background picture inside the frame
    EXPECT_EQ(QColor(Qt::gray), pixel(0, 100));
    // One pixel is read on each side, left, bottom, right and top, so a frame missing one edge
    // would be noticed.
    area.SetActiveFrame(true);
    EXPECT_EQ(QColor(Qt::cyan), pixel(0, 100));
    EXPECT_EQ(QColor(Qt::cyan), pixel(200, area.height() - 1));
    EXPECT_EQ(QColor(Qt::cyan), pixel(area.width() - 1, 40));
    EXPECT_EQ(QColor(Qt::cyan), pixel(300, 0));
}

}  // namespace
