/*
 * Covers three widgets: a text that rolls across its parent, a splitter that reports its sizes,
 * and a bar that drags the window around it. The tests never wait for time to pass; the rolling
 * test sends the timer event itself and reads the animation's state. Two of the drag tests share
 * DragBarFixture, where a press, a move and a release on the bar act on the window two levels up.
 */
#include "WidgetEvents.h"
#include "WidgetTestApp.h"

#include "app/widgets/containers/RollingSubtitles.h"
#include "app/widgets/containers/Splitter.h"
#include "app/widgets/containers/TopMoveWiget.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTimerEvent>

namespace {

TEST(RollingSubtitlesTest, PassAndPeriodFollowTheDistance)
{
    CRollingSubtitles rolling;
    rolling.m_lbText->resize(500, 20);
    rolling.resize(600, 30);
    rolling.show();
    // The text enters at the right edge and leaves fully at the left, so it travels widget width
    // plus text width: 600 + 500 = 1100 pixels. At 10 ms a pixel that is 11000 ms, and the period
    // is 1.2 times that, 13200 ms. The y of 5 centres 20 pixels in 30.
    EXPECT_EQ(rolling.distance(), 1100);
    EXPECT_EQ(rolling.animation()->duration(), 11000);
    EXPECT_EQ(rolling.periodMs(), 13200);
    EXPECT_EQ(rolling.animation()->startValue().toRect(), QRect(600, 5, 500, 20));
    EXPECT_EQ(rolling.animation()->endValue().toRect(), QRect(-500, 5, 500, 20));
}

TEST(RollingSubtitlesTest, NeverStartedNeverAsks)
{
    CRollingSubtitles rolling;
    QSignalSpy next(&rolling, &CRollingSubtitles::sig_nextItem);
    rolling.resize(300, 30);
    rolling.show();
    EXPECT_EQ(rolling.timerId(), 0);
    EXPECT_EQ(rolling.animation()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(next.count(), 0);
}

TEST(RollingSubtitlesTest, PeriodAsksForNextTextAndRestartsPass)
{
    CRollingSubtitles rolling;
    rolling.resize(300, 30);
    rolling.show();
    QSignalSpy next(&rolling, &CRollingSubtitles::sig_nextItem);
    rolling.start();
    ASSERT_NE(rolling.timerId(), 0);
    // Carries the widget's own timer id, so the event counts as its period tick; sendEvent
    // delivers it before returning.
    QTimerEvent tick(rolling.timerId());
    QCoreApplication::sendEvent(&rolling, &tick);
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(rolling.animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(rolling.animation()->currentTime(), 0);
    rolling.stop();
    EXPECT_EQ(rolling.timerId(), 0);
}

TEST(RollingSubtitlesTest, ResizeWhileRunningRestartsWithNewDistance)
{
    CRollingSubtitles rolling;
    rolling.m_lbText->resize(100, 20);
    rolling.resize(300, 30);
    rolling.show();
    rolling.start();
    rolling.resize(500, 30);
    // New width 500 plus text 100 gives 600 pixels, hence 6000 ms, and the pass starts again at
    // time 0.
    EXPECT_EQ(rolling.distance(), 600);
    EXPECT_NE(rolling.timerId(), 0);
    EXPECT_EQ(rolling.animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(rolling.animation()->currentTime(), 0);
    EXPECT_EQ(rolling.animation()->duration(), 6000);
    EXPECT_EQ(rolling.animation()->startValue().toRect().x(), 500);
}

TEST(RollingSubtitlesTest, OnlyALeftPressAloneIsReported)
{
    CRollingSubtitles rolling;
    QSignalSpy press(&rolling, &CRollingSubtitles::sig_mousePress);
    // The left button goes down while the right one is also held, which must not be reported.
    widgettest::Mouse(&rolling, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton,
                      Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(press.count(), 0);
    widgettest::Press(&rolling, QPoint(1, 1));
    EXPECT_EQ(press.count(), 1);
}

TEST(SplitterTest, ReportsSizesOnShowAndResize)
{
    CSplitter splitter;
    for (int i = 0; i < 3; ++i)
        splitter.addWidget(new QWidget);
    QList<QList<int>> sizes;
    QObject::connect(&splitter, qOverload<QList<int>&>(&CSplitter::splitterMoved),
                     [&sizes](QList<int>& current) { sizes << current; });
    splitter.resize(300, 20);
    splitter.show();
    ASSERT_GE(sizes.size(), 1);
    EXPECT_EQ(sizes.last().size(), 3);
    // Showing may report more than once, so the next check is relative: one resize adds exactly
    // one report.
    const qsizetype shown = sizes.size();
    splitter.resize(450, 20);
    ASSERT_EQ(sizes.size(), shown + 1);
    EXPECT_EQ(sizes.last(), splitter.sizes());
}

// A frame inside a holder inside the moved window.
struct DragBarFixture {
    QWidget window;
    // The bar moves its grandparent, so holder sits between them; window owns both and frees them.
    QWidget* holder = new QWidget(&window);
    CTopMoveWiget* bar = new CTopMoveWiget(holder);
    DragBarFixture()
    {
        window.setGeometry(100, 100, 400, 300);
        bar->setGeometry(0, 0, 400, 80);
        window.show();
    }
    void Drag(QPoint from, QPoint by)
    {
        widgettest::Press(bar, from);
        widgettest::Move(bar, from + by, Qt::LeftButton);
        widgettest::Release(bar, from + by);
    }
};

TEST(TopMoveWigetTest, DragMovesTheWindow)
{
    DragBarFixture f;
    const QPoint start = f.window.pos();
    f.Drag(QPoint(10, 10), QPoint(30, 20));
    EXPECT_EQ(f.window.pos(), start + QPoint(30, 20));
    EXPECT_FALSE(f.bar->isDragging());
}

TEST(TopMoveWigetTest, LowPressOrFullScreenDoesNotMove)
{
    DragBarFixture low;
    const QPoint start = low.window.pos();
    // y = 60 is still on the bar, which is 80 high, but too low to start a move; the test above
    // drags from y = 10.
    low.Drag(QPoint(10, 60), QPoint(30, 20));
    EXPECT_EQ(low.window.pos(), start);

    DragBarFixture full;
    full.window.showFullScreen();
    const QPoint fullStart = full.window.pos();
    full.Drag(QPoint(10, 10), QPoint(30, 20));
    EXPECT_EQ(full.window.pos(), fullStart);
}

TEST(TopMoveWigetTest, WithoutGrandparentNothingMoves)
{
    CTopMoveWiget bar;
    bar.resize(100, 40);
    widgettest::Press(&bar, QPoint(5, 5));
    widgettest::Move(&bar, QPoint(40, 40), Qt::LeftButton);
    // With no parent at all, press and move must cope without a window to shift; the drag state is
    // still set, as no release was sent.
    EXPECT_TRUE(bar.isDragging());
}

}  // namespace
