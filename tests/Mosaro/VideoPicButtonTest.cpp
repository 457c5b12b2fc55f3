/*
 * Checks which picture CVideoPicButton shows for each mixture of mouse, enabled and checked state.
 * loadPictures takes the paths of a group from a settings file, and later events or applyState
 * choose among them by number: 0 normal, 1 hover, 2 pressed, 3 disabled, and the same four plus 4
 * when checked. With true as its second argument the picture goes into the style sheet, with false
 * into the palette as a brush. Whether the button is checkable at the time of loading decides if
 * there are four or eight pictures, so the order of those calls matters.
 */
#include "Mosaro/VideoPicButton.h"

#include "support/MosaroTestTree.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QEnterEvent>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

using mosarotest::SkinPath;

const QString kPicFile = QStringLiteral("PicSetting.Conf");

QString Buttons(const QString& name)
{
    return SkinPath(QStringLiteral("Resources/buttons/") + name);
}

// The event is delivered directly and handled before the call returns, so the tests depend neither
// on the real cursor nor on an event loop.
void Enter(QWidget* w)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(w, &event);
}

void Leave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

TEST(VideoPicButtonTest, CheckableGroupWithoutCheckedPictures)
{
    CVideoPicButton button;
    // This has to precede loadPictures, which fixes the number of pictures at eight for a
    // checkable button and four otherwise.
    button.setCheckable(true);
    button.loadPictures(QStringLiteral("Test_NoCheck"), true, kPicFile);
    ASSERT_EQ(8, button.pictures().size());
    EXPECT_EQ(Buttons(QStringLiteral("b0.png")), button.pictures().at(0));
    // The group names no checked pictures, so these places exist but hold empty paths; the list
    // still has its full length and can be indexed by state.
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(QString(), button.pictures().at(i));
    EXPECT_TRUE(button.picturesCheckable());

    button.setChecked(true);  // toggled reaches on_clicked: checked and pressed
    EXPECT_EQ(6, button.shownState());
    // State 6 has an empty path, so the sheet carries an empty url instead of keeping the picture
    // shown before.
    EXPECT_EQ(QStringLiteral("QToolButton{background-image:url()}"), button.styleSheet());
}

TEST(VideoPicButtonTest, MadeCheckableAfterLoadingNeverShowsCheckedStates)
{
    CVideoPicButton button;
    button.loadPictures(QStringLiteral("Test_Chk"), true, kPicFile);
    // The four pictures are already loaded, so turning the button checkable now must not lead to
    // an index of 4 or more, even though it is checked.
    button.setCheckable(true);
    button.setChecked(true);
    EXPECT_EQ(4, button.pictures().size());
    EXPECT_FALSE(button.picturesCheckable());
    button.resize(20, 20);
    button.show();
    Enter(&button);
    button.setEnabled(false);
    button.resize(21, 21);
    EXPECT_EQ(3, button.shownState());
    // Direct requests for checked states are refused too, and the state shown last stays.
    for (int state = 4; state < 8; ++state) {
        button.applyState(state);
        EXPECT_EQ(3, button.shownState());
    }
}

TEST(VideoPicButtonTest, ColoursNeedFontNormal)
{
    CVideoPicButton button;
    const QStringList before{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    // These colours are set before loading to show that a group without colours of its own leaves
    // all four untouched.
    button.setFontColors(before);
    button.loadPictures(QStringLiteral("Test_NoCheck"), true, kPicFile);
    EXPECT_EQ(before, button.fontColors());

    CVideoPicButton coloured;
    coloured.loadPictures(QStringLiteral("Test_Chk"), true, kPicFile);
    EXPECT_EQ((QStringList{"#010101", "#020202", "#030303", "#040404"}), coloured.fontColors());
    // The state number picks both the colour and the picture: 2 takes the third colour, #030303,
    // and b2.
    coloured.applyState(2);
    EXPECT_EQ(QStringLiteral("QToolButton{ color:#030303;background-image:url(") + Buttons(QStringLiteral("b2.png")) +
                  QStringLiteral(")}"),
              coloured.styleSheet());
}

TEST(VideoPicButtonTest, NothingChangesBeforeLoading)
{
    CVideoPicButton button;
    button.show();
    Enter(&button);
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    Leave(&button);
    button.resize(33, 17);
    button.applyState(0);
    // The value -1 means that no state has been shown yet; neither events nor applyState(0) may
    // change it before pictures are loaded.
    EXPECT_EQ(-1, button.shownState());
    EXPECT_EQ(QString(), button.styleSheet());
    EXPECT_FALSE(button.autoFillBackground());
}

TEST(VideoPicButtonTest, StateEightChangesNothing)
{
    CVideoPicButton button;
    button.loadPictures(QStringLiteral("Test_Chk"), true, kPicFile);
    const QString sheet = button.styleSheet();
    // Numbers outside the states are ignored on both sides, leaving state 0 and its sheet in
    // place.
    button.applyState(8);
    button.applyState(-1);
    EXPECT_EQ(0, button.shownState());
    EXPECT_EQ(sheet, button.styleSheet());
}

TEST(VideoPicButtonTest, PalettePictureFollowsTheSize)
{
    CVideoPicButton button;
    button.loadPictures(QStringLiteral("Mosaro_Alarmstop_Btn"), false, kPicFile);
    for (const QSize size : {QSize(20, 10), QSize(31, 13)}) {
        button.resize(size);
        // Qt holds back the resize event of a hidden widget until it is shown, so the brush is
        // read only after this call. On the second pass the button is visible and the resize takes
        // effect at once.
        button.show();
        const QBrush brush = button.palette().brush(button.backgroundRole());
        EXPECT_EQ(size, brush.texture().size());
        // Picture b0 of the fixture is (10, 0, 200).
        EXPECT_EQ(QColor(10, 0, 200), brush.textureImage().pixelColor(size.width() / 2, size.height() / 2));
        EXPECT_TRUE(button.autoFillBackground());
    }
}

TEST(VideoPicButtonTest, BrokenOrMissingPicturesLeaveTheBackground)
{
    // One group has pictures that cannot be used and the other is absent. State 0 counts as shown
    // in both cases, but the background is not filled and the brush has no texture.
    for (const char* group : {"Test_Broken", "Absent_Group"}) {
        CVideoPicButton button;
        button.resize(20, 20);
        button.loadPictures(QString::fromUtf8(group), false, kPicFile);
        EXPECT_EQ(0, button.shownState()) << group;
        EXPECT_FALSE(button.autoFillBackground()) << group;
        EXPECT_TRUE(button.palette().brush(button.backgroundRole()).texture().isNull()) << group;
    }
}

// Which state each event shows: (checkable and checked, the events, the state shown last).
TEST(VideoPicButtonTest, EventTable)
{
    using Step = std::function<void(CVideoPicButton&)>;
    const Step press = [](CVideoPicButton& b) { QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(2, 2)); };
    const Step release = [](CVideoPicButton& b) { QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(2, 2)); };
    const Step enter = [](CVideoPicButton& b) { Enter(&b); };
    const Step leave = [](CVideoPicButton& b) { Leave(&b); };
    const Step disable = [](CVideoPicButton& b) { b.setEnabled(false); };
    const Step enable = [](CVideoPicButton& b) { b.setEnabled(true); };
    // One pixel is added because setting the same size again sends no resize event. A resize must
    // repeat the current state and not fall back to normal.
    const Step resize = [](CVideoPicButton& b) { b.resize(b.width() + 1, b.height()); };
    // Two rules are easy to miss here: leaving while the button is held down keeps the pressed
    // state, so enter, press, leave ends at 2 and not 0, and a disabled button ignores entering.
    // Enabling goes back to 0, or to 4 when checked.
    const struct {
        bool checked;
        std::vector<Step> steps;
        int state;
    } cases[] = {
        {false, {press}, 2},
        {true, {press}, 6},
        {false, {enter}, 1},
        {true, {enter}, 5},
        {false, {enter, press, leave}, 2},
        {true, {press, leave}, 6},
        {false, {enter, leave}, 0},
        {true, {enter, leave}, 4},
        {false, {disable}, 3},
        {true, {disable}, 7},
        {false, {disable, enter}, 3},
        {false, {disable, resize}, 3},
        {true, {disable, resize}, 7},
        {false, {enter, resize}, 1},
        {true, {enter, resize}, 5},
        {false, {disable, enable}, 0},
        {true, {disable, enable}, 4},
    };
    // The steps are functions and cannot be printed, so a failure names its row by number, counted
    // from 0.
    int row = 0;
    for (const auto& c : cases) {
        CVideoPicButton button;
        // Checkable comes first, as Qt ignores setChecked on a button that is not checkable, and
        // both precede loading so that eight pictures are read.
        button.setCheckable(c.checked);
        button.setChecked(c.checked);
        button.loadPictures(QStringLiteral("Test_Chk"), true, kPicFile);
        button.resize(20, 20);
        button.show();
        for (const Step& step : c.steps)
            step(button);
        EXPECT_EQ(c.state, button.shownState()) << "row " << row;
        ++row;
    }

    // A release shows the hover state, then the click toggles a checkable button: 5 or 1 first,
    // then on_clicked shows 6 (now checked) or 2.
    CVideoPicButton button;
    button.setCheckable(true);
    button.loadPictures(QStringLiteral("Test_Chk"), true, kPicFile);
    button.resize(20, 20);
    button.show();
    enter(button);
    press(button);
    release(button);
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(6, button.shownState());
}

}  // namespace
