/*
 * Checks a frameless dialog that draws its own title bar: its layout, the style sheets built from
 * skin values, the close button and dragging by mouse. Because the window has no system frame,
 * closing and moving depend on the dialog's own event handling. The drag cases feed it a press, a
 * move and a release in that order through the two senders below, which deliver each event at
 * once. A small subclass shows that the close button goes through a virtual method.
 */
#include "WidgetTestApp.h"

#include "app/widgets/DialogSkin.h"
#include "app/widgets/TitleDialog.h"
#include "app/widgets/WidgetConstants.h"

#include <QFrame>
#include <QLayout>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

namespace {

void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button)
{
    const QPointF global = w->mapToGlobal(QPointF(local));
    // Qt lists the buttons still down after the event, so a press includes its own button and a
    // release has none left.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(local), global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// Takes a global starting point, unlike SendMouse, because the dialog moves under the pointer
// during a drag. The local position is worked out from wherever the window is now.
void SendMove(QWidget* w, QPoint globalFrom, QPoint delta)
{
    const QPointF global(globalFrom + delta);
    // A move has no button of its own and reports the held ones instead. Left is reported in every
    // case, even after a right press or a release, so the dialog must go by the press it recorded
    // and not by this flag.
    QMouseEvent event(QEvent::MouseMove, w->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// Counts the calls and does not pass them on to the base class, so the window stays open when the
// close button is clicked.
class CountingDialog : public CTitleDialog {
public:
    void slot_Closewindow() override { ++closes; }
    int closes = 0;
};

TEST(TitleDialogTest, WindowAndTitleBar)
{
    CTitleDialog dialog;
    // Compared as a whole, so one additional window flag would fail the test.
    EXPECT_EQ(dialog.windowFlags(), Qt::Window | Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.objectName(), "CTitleDialog");
    // The object names are part of the contract: the style sheets select QFrame#titlebar,
    // QFrame#background and QDialog#CTitleDialog, and a renamed widget would lose its look.
    auto* bar = dialog.findChild<QFrame*>("titlebar");
    ASSERT_NE(bar, nullptr);
    // Equal minimum and maximum fix the bar at 23 pixels however tall the dialog becomes.
    EXPECT_EQ(bar->minimumHeight(), 23);
    EXPECT_EQ(bar->maximumHeight(), 23);
    EXPECT_EQ(bar->layout()->contentsMargins(), QMargins(6, 1, 1, 2));
    EXPECT_EQ(dialog.closeButton()->size(), QSize(21, 21));
    EXPECT_NE(dialog.findChild<QFrame*>("background"), nullptr);
    EXPECT_EQ(dialog.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_TRUE(dialog.title().isEmpty());
    dialog.setTitle("System.Prompt");
    EXPECT_EQ(dialog.title(), "System.Prompt");
}

TEST(TitleDialogTest, StyleSheets)
{
    struct Case { const char* name; DIALOG_SKIN skin; DIALOG_STYLES expected; };
    // The border colour brings its own semicolon and the template adds another, hence the double
    // one in "rgb(1,2,3);;". The first background goes to both the dialog and the content frame,
    // the second to the title bar alone.
    const Case cases[] = {
        {"with backgrounds", {"rgb(1,2,3);", "background:#111;", "background:#222;"},
         {"QDialog#CTitleDialog{border: 1px solid rgb(1,2,3);;border-radius:1px;background:#111;}",
          "QFrame#background{border: 1px solid rgb(1,2,3);;border-top:0px;border-bottom-left-radius:0px;"
          "border-bottom-right-radius:0px;background:#111;}",
          "QFrame#titlebar{border: 0px outset gray;border-bottom: 0px solid #cccccc;border-top-left-radius:0px;"
          "border-top-right-radius:0px;background:#222;}QToolButton{border:0px;border-radius:3px;}"
          "QToolButton:hover{border:1px solid #cccccc;}"}},
        // A missing skin key still leaves the 1-pixel border.
        {"skin keys missing", {"rgb(10,10,10);", "", ""},
         {"QDialog#CTitleDialog{border: 1px solid rgb(10,10,10);;border-radius:1px;}",
          "QFrame#background{border: 1px solid rgb(10,10,10);;border-top:0px;border-bottom-left-radius:0px;"
          "border-bottom-right-radius:0px;}",
          "QFrame#titlebar{border: 0px outset gray;border-bottom: 0px solid #cccccc;border-top-left-radius:0px;"
          "border-top-right-radius:0px;}QToolButton{border:0px;border-radius:3px;}"
          "QToolButton:hover{border:1px solid #cccccc;}"}},
    };
    for (const Case& row : cases) {
        const DIALOG_STYLES styles = BuildDialogStyles(row.skin);
        EXPECT_EQ(styles.dialog, row.expected.dialog) << row.name;
        EXPECT_EQ(styles.content, row.expected.content) << row.name;
        EXPECT_EQ(styles.titleBar, row.expected.titleBar) << row.name;
    }
    // Values are inserted once: a "%2" inside a skin value is not filled again.
    EXPECT_EQ(BuildDialogStyles({"c;", "x:%2;", ""}).dialog,
              "QDialog#CTitleDialog{border: 1px solid c;;border-radius:1px;x:%2;}");
}

TEST(TitleDialogTest, CloseButtonHidesOrRunsTheOverride)
{
    CTitleDialog base;
    base.show();
    // The click reaches slot_Closewindow, which hides the base dialog. The subclass below replaces
    // it and so stays visible with a count of 1.
    base.closeButton()->click();
    EXPECT_FALSE(base.isVisible());

    CountingDialog derived;
    derived.show();
    derived.closeButton()->click();
    EXPECT_EQ(derived.closes, 1);
    EXPECT_TRUE(derived.isVisible());

    base.setCloseButtonVisible(false);
    // The dialog is already hidden by now, so isHidden() is asked for the button's own flag;
    // isVisible() would be false regardless.
    EXPECT_TRUE(base.closeButton()->isHidden());
}

TEST(TitleDialogTest, DragZone)
{
    struct Case { int pressY; Qt::MouseButton button; bool moves; };
    // The drag zone is the top 50 pixels, y = 0 to 49, which is taller than the 23-pixel title
    // bar. Rows 49 and 50 pin its edge, and the last row shows that a right press inside it does
    // not start a drag.
    const Case cases[] = {
        {0, Qt::LeftButton, true},
        {49, Qt::LeftButton, true},
        {50, Qt::LeftButton, false},
        {10, Qt::RightButton, false},
    };
    for (const Case& row : cases) {
        CTitleDialog dialog;
        dialog.resize(300, 200);
        dialog.move(100, 100);
        dialog.show();
        // Read after show(), in case showing the window shifts it from the requested place.
        const QPoint start = dialog.pos();
        const QPoint press(20, row.pressY);
        SendMouse(&dialog, QEvent::MouseButtonPress, press, row.button);
        SendMove(&dialog, dialog.mapToGlobal(press), QPoint(30, 40));
        // The window follows the pointer exactly: a pointer moved by (30, 40) moves it by (30,
        // 40).
        EXPECT_EQ(dialog.pos(), row.moves ? start + QPoint(30, 40) : start) << "press at y " << row.pressY;
        SendMouse(&dialog, QEvent::MouseButtonRelease, press, row.button);
        EXPECT_FALSE(dialog.isDragging());
        // After the release, moves leave the window where it is.
        const QPoint after = dialog.pos();
        SendMove(&dialog, dialog.mapToGlobal(press), QPoint(5, 5));
        EXPECT_EQ(dialog.pos(), after);
    }
}

}  // namespace
