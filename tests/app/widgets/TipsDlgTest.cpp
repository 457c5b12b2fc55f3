/*
 * Checks the prompt's size and labels, its icon kinds, the answers it returns and its handling of
 * Enter, then the smaller message dialog. The ShowTips cases need no modal loop: an answerer
 * installed with TipsDlg::SetAnswerer receives the dialog, works its buttons, and its return value
 * comes back from ShowTips. That answerer is static and shared by all prompts, so the fixture
 * clears it after every test. The key cases skip ShowTips and send keys to a prompt that is shown
 * and active.
 */
#include "WidgetTestApp.h"

#include "app/widgets/DialogSkin.h"
#include "app/widgets/MessageDialog.h"
#include "app/widgets/TipsDlg.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <string>

namespace {

// Restores the modal loop after each test.
class TipsDlgTest : public ::testing::Test {
protected:
    // The installed lambda refers to a local table row, which is gone once the test body ends, so
    // it must not outlive the test. TearDown also runs after a failed assertion.
    void TearDown() override { TipsDlg::SetAnswerer(TipsDlg::Answerer()); }
};

// Shows the prompt as an ordinary active window so keys reach it.
void ShowActive(TipsDlg& prompt)
{
    prompt.show();
    QApplication::setActiveWindow(&prompt);
    prompt.activateWindow();
    // Lets the event loop run once, so the activation is processed before a test sets focus or
    // sends a key.
    QTest::qWait(0);
}

TEST_F(TipsDlgTest, Layout)
{
    TipsDlg prompt;
    EXPECT_EQ(prompt.size(), QSize(425, 180));
    // The width may grow from 425 to 525 while the height is pinned at 180.
    EXPECT_EQ(prompt.minimumSize(), QSize(425, 180));
    EXPECT_EQ(prompt.maximumSize(), QSize(525, 180));
    EXPECT_TRUE(prompt.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(prompt.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(prompt.styleSheet().isEmpty());
    // Without a language file the keys show as they are.
    EXPECT_EQ(prompt.OkButton()->text(), "OK");
    EXPECT_EQ(prompt.CancelButton()->text(), "Cancel");
    // Tab focus only: clicking a button with the mouse does not move the keyboard focus to it,
    // which matters because Enter acts on the focused button.
    EXPECT_EQ(prompt.OkButton()->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(prompt.OkButton()->minimumSize(), QSize(81, 31));
    EXPECT_EQ(prompt.findChild<QLabel*>("m_Tips")->geometry(), QRect(120, 20, 291, 91));
    EXPECT_EQ(prompt.findChild<QLabel*>("m_lbPic")->geometry(), QRect(20, 20, 91, 91));
}

TEST_F(TipsDlgTest, IconKinds)
{
    struct Case { int iconType; bool picture; };
    // Kinds 0 to 2 have a picture. The values on either side, 3 and -1, must give an empty path
    // even though a warning picture is passed in.
    const Case cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {-1, false}};
    for (const Case& row : cases)
        EXPECT_EQ(TipsIconPath(row.iconType, "/icons/warn.png").isEmpty(), !row.picture) << row.iconType;
}

TEST_F(TipsDlgTest, ShowTipsFillsTheBoxAndReturnsTheAnswer)
{
    struct Case {
        std::string name;
        QString title;
        bool hideCancel;
        std::function<int(TipsDlg&)> answer;
        int expected;
        QString expectedTitle;
    };
    // A click closes the prompt before it returns, so result() can be read right after it. Closing
    // from the title bar counts as Cancel and gives 0. In the last row Enter alone gives 1,
    // because with Cancel hidden OK is the only choice.
    const Case cases[] = {
        {"OK", "System.Prompt", false, [](TipsDlg& p) { p.OkButton()->click(); return p.result(); }, 1,
         "System.Prompt"},
        {"Cancel", "Dev.Dev manage", false, [](TipsDlg& p) { p.CancelButton()->click(); return p.result(); }, 0,
         "Dev.Dev manage"},
        {"title-bar close", "", false, [](TipsDlg& p) { p.closeButton()->click(); return p.result(); }, 0, ""},
        {"Enter with OK alone", "", true,
         [](TipsDlg& p) {
             ShowActive(p);
             QTest::keyClick(&p, Qt::Key_Return);
             return p.result();
         },
         1, ""},
    };
    for (const Case& row : cases) {
        // Replaced on every round, so the captured row is the one being tested. The text and the
        // Cancel button are checked in here because this is when the box is filled and still open.
        TipsDlg::SetAnswerer([&row](TipsDlg& p) {
            EXPECT_EQ(p.Text(), "Tip.Are you sure to Shutdown?") << row.name;
            EXPECT_EQ(p.CancelButton()->isHidden(), row.hideCancel) << row.name;
            return row.answer(p);
        });
        TipsDlg prompt;
        EXPECT_EQ(prompt.ShowTips("Tip.Are you sure to Shutdown?", row.title, row.hideCancel, 0), row.expected)
            << row.name;
        EXPECT_EQ(prompt.title(), row.expectedTitle) << row.name;
    }
}

TEST_F(TipsDlgTest, KeysOtherThanEnterOnAFocusedButtonDoNothing)
{
    struct Case { std::string name; int key; int focus; bool closes; int result; };  // focus: 0 none, 1 OK, 2 Cancel
    // A result of 0 means both Cancel and not answered, so the closes column tells the two apart:
    // Return on Cancel closes with 0, Escape stays open with 0.
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, 1, false, 0},
        {"Enter on OK", Qt::Key_Enter, 1, true, 1},
        {"Return on Cancel", Qt::Key_Return, 2, true, 0},
        {"Enter without a focused button", Qt::Key_Enter, 0, false, 0},
        {"letter", Qt::Key_A, 1, false, 0},
    };
    for (const Case& row : cases) {
        TipsDlg prompt;
        ShowActive(prompt);
        if (row.focus == 1)
            prompt.OkButton()->setFocus();
        else if (row.focus == 2)
            prompt.CancelButton()->setFocus();
        else
            prompt.setFocus();
        // The key goes to the prompt itself, not to the button, so the prompt has to find out
        // which button has the focus.
        QTest::keyClick(&prompt, static_cast<Qt::Key>(row.key));
        EXPECT_EQ(prompt.isVisible(), !row.closes) << row.name;
        EXPECT_EQ(prompt.result(), row.result) << row.name;
    }
}

TEST_F(TipsDlgTest, MessageDialog)
{
    CMessageDialog box;
    EXPECT_EQ(box.size(), QSize(370, 92));
    EXPECT_EQ(box.text(), "TextLabel");
    auto* label = box.findChild<QLabel*>("m_labelText");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parentWidget(), &box);
    EXPECT_EQ(label->geometry(), QRect(70, 10, 251, 71));
    box.setText("Tip.Waite for backup process to quit!");
    EXPECT_EQ(box.text(), "Tip.Waite for backup process to quit!");
    box.setCloseButtonVisible(false);
    // The box is not shown in this test, so isVisible() would be false either way. isHidden()
    // reads the button's own flag.
    EXPECT_TRUE(box.closeButton()->isHidden());
}

}  // namespace
