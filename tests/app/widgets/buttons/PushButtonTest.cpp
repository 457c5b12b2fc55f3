/*
 * Sends mouse events and direct calls to the two button classes and checks the signals, bold font
 * and style sheet that result. The tests share no state: each builds its buttons on the stack. A
 * spy records sig_btnClick, and the Click alias lets a test compare the command number and the
 * state value of one emission in a single step.
 */
#include "WidgetTestApp.h"

#include "app/widgets/buttons/MyToolButton.h"
#include "app/widgets/buttons/PushButton.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Click = QList<QVariant>;

TEST(PushButtonTest, ToggleModeReportsOnRelease)
{
    CPushButton button;
    button.setCheckable(true);
    button.setCommand(40);
    button.setToggleMode(true);
    QSignalSpy spy(&button, &CPushButton::sig_btnClick);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(spy.count(), 0) << "nothing on press";
    QTest::mouseRelease(&button, Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    // takeFirst removes the entry, so the next count of 1 covers the second click alone. The state
    // value starts at 0 and is 1 on the next click.
    EXPECT_EQ(spy.takeFirst(), (Click{40, 0}));
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst(), (Click{40, 1}));
}

TEST(PushButtonTest, PressStartsReleaseStops)
{
    CPushButton button;
    button.setCommand(7);
    QSignalSpy spy(&button, &CPushButton::sig_btnClick);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_TRUE(button.font().bold());
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_FALSE(button.font().bold());
    ASSERT_EQ(spy.count(), 2);
    // Outside toggle mode one click gives two signals: state 0 for the press, then 1 for the
    // release.
    EXPECT_EQ(spy.at(0), (Click{7, 0}));
    EXPECT_EQ(spy.at(1), (Click{7, 1}));
}

TEST(PushButtonTest, WithoutCommandNothingIsEmitted)
{
    CPushButton button;
    QSignalSpy spy(&button, &CPushButton::sig_btnClick);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(spy.count(), 0);
}

TEST(PushButtonTest, EmitCheckedReachesSetChecked)
{
    CPushButton button;
    button.setCheckable(true);
    button.emitChecked(true);
    EXPECT_TRUE(button.isChecked());
    EXPECT_TRUE(button.font().bold());
}

TEST(MyToolButtonTest, CheckedShowsAttachedWidgetInBold)
{
    // Declared before the button and so destroyed after it, which keeps the pointer given to the
    // button valid for the button's whole life.
    QWidget attached;
    CMyToolButton button("Tours", &attached);
    EXPECT_EQ(button.height(), 30);
    EXPECT_TRUE(button.isCheckable());
    button.setChecked(true);
    EXPECT_TRUE(attached.isVisible());
    EXPECT_TRUE(button.font().bold());
    button.setChecked(false);
    EXPECT_FALSE(attached.isVisible());
    EXPECT_FALSE(button.font().bold());

    CMyToolButton alone("Alone", nullptr);
    alone.setChecked(true);
    EXPECT_TRUE(alone.isChecked());
    EXPECT_TRUE(alone.font().bold());
}

TEST(MyToolButtonTest, StyleAndTextColour)
{
    CMyToolButton button("Tours", nullptr);
    // No skin: the parser's default colour 10,10,10 and border width 0.
    EXPECT_EQ(button.styleSheet(), "QToolButton{border:0px solid rgb(10,10,10);color:rgb(10,10,10);}");
    EXPECT_EQ(button.displayText(), "Tours");
    EXPECT_TRUE(button.text().isEmpty());
}

}  // namespace
