/*
 * Checks which picture a button shows as the mouse enters, presses and leaves and as it is checked
 * or disabled. A state number is an index into the picture list: 0 to 3 are normal, hover, pressed
 * and disabled, and adding 4 gives the checked forms. The tests compare the state the button
 * reports, and in places also read the colour really painted in its background. Order counts in
 * the setup, since the button looks at its checkable flag when the pictures are set.
 */
#include "WidgetEvents.h"
#include "WidgetTestApp.h"

#include "app/widgets/buttons/PictureButton.h"

#include <QTest>

namespace {

using widgettest::Enter;
using widgettest::Leave;

// Eight pictures whose colour tells the state: state s is red s*30.
class PictureButtonTest : public ::testing::Test {
protected:
    QStringList PicturesUpTo(int count)
    {
        QStringList list;
        // With eight pictures the reddest is 7 * 30 = 210, well inside the colour range.
        for (int s = 0; s < count; ++s)
            list << m_pictures.Make(QString::number(s), QColor(s * 30, 0, 0));
        return list;
    }
    static int ShownColourState(const CPictureButton& button)
    {
        // Reads the picture from the background brush, so it shows what is painted and not what
        // the button claims. A red of 150 gives 150 / 30 = 5, and -1 means there is no picture.
        const QImage texture = button.palette().brush(button.backgroundRole()).textureImage();
        if (texture.isNull())
            return -1;
        return texture.pixelColor(0, 0).red() / 30;
    }
    widgettest::Pictures m_pictures;
};

TEST_F(PictureButtonTest, FewerThanFourPicturesShowNothing)
{
    CPictureButton button;
    button.resize(20, 20);
    button.setPictures(PicturesUpTo(3));
    Enter(&button);
    Leave(&button);
    // Index 1 exists in the list of three, but a list shorter than four is refused as a whole.
    button.applyState(1);
    EXPECT_EQ(button.shownState(), -1);
    EXPECT_FALSE(button.autoFillBackground());
}

TEST_F(PictureButtonTest, HoverAndLeaveOfPlainButton)
{
    CPictureButton button;
    button.resize(20, 20);
    button.setPictures(PicturesUpTo(4));
    EXPECT_EQ(button.shownState(), 0);
    Enter(&button);
    EXPECT_EQ(button.shownState(), 1);
    EXPECT_EQ(ShownColourState(button), 1);
    Leave(&button);
    EXPECT_EQ(button.shownState(), 0);
    EXPECT_EQ(ShownColourState(button), 0);
}

TEST_F(PictureButtonTest, CheckableClickShowsCheckedHoverThenChecked)
{
    CPictureButton button;
    button.resize(20, 20);
    button.setCheckable(true);
    button.setPictures(PicturesUpTo(8));
    Enter(&button);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.shownState(), 1) << "a press keeps the picture";
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_TRUE(button.isChecked());
    // The pointer is still over the button after the release, so the checked hover picture comes
    // first and the plain checked one, 4, only after leaving.
    EXPECT_EQ(button.shownState(), 5);
    Leave(&button);
    EXPECT_EQ(button.shownState(), 4);
    EXPECT_EQ(ShownColourState(button), 4);
}

TEST_F(PictureButtonTest, HeldButtonLeftShowsPressedPicture)
{
    CPictureButton button;
    button.resize(20, 20);
    button.setPictures(PicturesUpTo(4));
    Enter(&button);
    QTest::mousePress(&button, Qt::LeftButton);
    // The press alone does not change the picture; leaving with the button still held is what
    // brings up the pressed one.
    Leave(&button);
    EXPECT_EQ(button.shownState(), 2);
}

TEST_F(PictureButtonTest, EnablingFollowsCheckedState)
{
    struct Case { bool checked; bool enable; int expected; };
    const Case cases[] = {{true, false, 7}, {true, true, 4}, {false, false, 3}, {false, true, 0}};
    for (const Case& row : cases) {
        CPictureButton button;
        button.resize(20, 20);
        button.setCheckable(true);
        button.setChecked(row.checked);
        button.setPictures(PicturesUpTo(8));
        // Starts from the opposite value so that the next call is a real change. Without it,
        // enabling a button that is already enabled would prove nothing.
        button.setEnabled(!row.enable);
        button.setEnabled(row.enable);
        EXPECT_EQ(button.shownState(), row.expected) << row.checked << row.enable;
        EXPECT_EQ(button.isEnabled(), row.enable);
    }
}

TEST_F(PictureButtonTest, CheckableTakenOnlyWhenPicturesAreSet)
{
    CPictureButton button;
    button.resize(20, 20);
    button.setPictures(PicturesUpTo(8));
    // Set after the pictures, so the button goes on treating itself as plain: hovering shows 1 and
    // not 5, although it is checked.
    button.setCheckable(true);
    button.setChecked(true);
    Enter(&button);
    EXPECT_EQ(button.shownState(), 1);
}

TEST_F(PictureButtonTest, CheckedStatesUsePressedTextColour)
{
    CPictureButton button;
    button.resize(20, 20);
    button.setCheckable(true);
    button.setPictures(PicturesUpTo(8));
    button.setFontColors({"rgb(1,1,1);", "rgb(2,2,2);", "rgb(3,3,3);", "rgb(4,4,4);"});
    button.applyState(1);
    EXPECT_EQ(button.styleSheet(), "QToolButton{ border:0px;}QToolButton{color:rgb(2,2,2);}");
    // State 5 takes the third colour, the pressed one, and not the hover colour that 5 - 4 = 1
    // would suggest.
    button.applyState(5);
    EXPECT_EQ(button.styleSheet(), "QToolButton{ border:0px;}QToolButton{color:rgb(3,3,3);}");
}

TEST_F(PictureButtonTest, MissingOrOutOfRangePictureKeepsBackground)
{
    CPictureButton button;
    button.resize(20, 20);
    QStringList pictures = PicturesUpTo(4);
    // The list keeps its length of four, so it is accepted, and the gap shows only when the hover
    // picture is needed. The button then stays at state 0, just as it does for index 9 past the
    // end.
    pictures[1] = m_pictures.Folder() + "/missing.png";
    button.setPictures(pictures);
    Enter(&button);
    EXPECT_EQ(button.shownState(), 0);
    button.applyState(9);
    EXPECT_EQ(button.shownState(), 0);
    EXPECT_EQ(ShownColourState(button), 0);
}

}  // namespace
