// The grid driven the way the program drives it: through the exported header and libMosaro.so.
#include "Mosaro.h"

#include "tests/app/core/CoreTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Searches all descendants for the first button with exactly this text and returns null if there
// is none. Visible text is the handle here because the exported header gives no access to the
// toolbar's parts.
QToolButton* ButtonWithText(const QWidget& parent, const QString& text)
{
    for (QToolButton* button : parent.findChildren<QToolButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

TEST(MosaroExportTest, LiveGridThroughTheExportedClass)
{
    coretest::TempTree tree;
    // Must come before the grid is built, since its button is looked up by the translated text.
    // The first non-empty path wins for the whole process, so no earlier test may set another
    // file.
    CMosaro::SetLanguageFile(tree.Write(QStringLiteral("lang.ini"), "[String]\nMosaro.Stop=Halt\n"));
    CMosaro grid(nullptr, WND_TYPE_LIVE, 16);
    grid.resize(800, 630);
    grid.show();
    QSignalSpy active(&grid, &CMosaro::sig_activeWnd);
    QSignalSpy buttons(&grid, &CMosaro::sig_OnWndBtnClick);
    grid.SetShowWndNo(4);
    EXPECT_EQ(1, active.count());
    EXPECT_EQ(0, grid.GetCurrentWnd());
    void* surface = grid.GetHWND(0);
    ASSERT_NE(nullptr, surface);
    EXPECT_TRUE(static_cast<QWidget*>(surface)->isVisible());
    // Cell 4 exists among the 16, so it has a surface, but with four windows shown it is hidden.
    // Index 16 is one past the last cell and gives null.
    EXPECT_FALSE(static_cast<QWidget*>(grid.GetHWND(4))->isVisible());
    EXPECT_EQ(nullptr, grid.GetHWND(16));

    QToolButton* stop = ButtonWithText(grid, QStringLiteral("Halt"));
    ASSERT_NE(nullptr, stop);
    stop->click();
    ASSERT_EQ(1, buttons.count());
    // The signal carries the active cell first, then the button; cell 0 became active through
    // SetShowWndNo.
    EXPECT_EQ(0, buttons.at(0).at(0).toInt());
    EXPECT_EQ(BTN_STOP, buttons.at(0).at(1).value<Btn_type_EX>());
}

TEST(MosaroExportTest, PlaybackGridTimeLine)
{
    CMosaro grid(nullptr, WND_TYPE_PLAYBACK, 9);
    grid.SetShowWndNo(4);
    qint16 hour = 10, minute = 30, second = 15;
    grid.SetTimerSliderPose(hour, minute, second);
    qint16 t[6] = {};
    grid.GetSelectedTime(t[0], t[1], t[2], t[3], t[4], t[5]);
    // The slider position becomes the start of the selection, and the end stays at the last second
    // of the day.
    EXPECT_EQ((QList<int>{10, 30, 15, 23, 59, 59}), (QList<int>{t[0], t[1], t[2], t[3], t[4], t[5]}));
    grid.SetSpeedInfo(0, 2048);
    EXPECT_EQ(QStringLiteral("2X"), grid.GetSpeedInfo());
}

}  // namespace
