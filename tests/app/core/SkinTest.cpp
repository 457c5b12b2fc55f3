/*
 * Builds a skin in a temporary folder tree, creates the application context over it and compares
 * the colours, sizes, icons and style sheets that come out. The context reads the skin while it is
 * constructed, so the files have to be in place before that. Most tests share a fixture that
 * copies a complete skin, while the last ones write few files or none to reach the default values.
 * A global environment keeps a QGuiApplication alive around the tests, and a message handler
 * collects warnings about missing pictures.
 */
#include "app/core/AppContext.h"
#include "app/core/ProgramFolder.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {

using coretest::TempTree;

// The skin's icons are pictures: loading them needs the application object.
class GuiApp : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QGuiApplication keeps a reference to argc and uses the argv data for as long as it
        // exists, so these are static and outlive SetUp. The name is an array because argv needs
        // writable characters.
        static int argc = 1;
        static char name[] = "core_test";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    // The application goes here, at the end of the test run, and not during the destruction of
    // static objects.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};

::testing::Environment* const kGuiApp = ::testing::AddGlobalTestEnvironment(new GuiApp);

// Each test gets its own tree and context, so changes made by one test don't reach the next.
class SkinTest : public ::testing::Test {
protected:
    SkinTest()
    {
        // The copy has to come before the context: the tests read m_skin straight after
        // construction, without a separate load call.
        tree.CopyFixture(QStringLiteral("core/skin"));
        context = std::make_unique<CAppContext>(tree.ProgramFolder());
    }

    // Declared before the context so that it is destroyed after it, and the folder still exists
    // while the context lives.
    TempTree tree;
    std::unique_ptr<CAppContext> context;
    // Start of the expected picture paths. It comes from the context itself; FindsTheFolders
    // compares that folder with the tree.
    QString B() const { return context->ButtonsFolder(); }
};

// Records what the context hands a picture button.
struct FakePictureButton {
    bool checkable = false;
    QStringList pictures;
    QStringList fontColors;
    // Tells a call with an empty list from no call, which the list alone can't show.
    bool fontColorsSet = false;
    // Stays -1 until setFixedSize is called, so a test can tell that the button kept its own size.
    int width = -1;
    int height = -1;

    // The fake shares no base class with a real button, so the method names and parameters here
    // must match what SkinPictureButton calls.
    bool isCheckable() const { return checkable; }
    void setPictures(const QStringList& list) { pictures = list; }
    void setFontColors(const QStringList& list)
    {
        fontColors = list;
        fontColorsSet = true;
    }
    void setFixedSize(int w, int h)
    {
        width = w;
        height = h;
    }
};

TEST_F(SkinTest, FindsTheFolders)
{
    // Resources lies beside the program folder, not inside it: the style sheet test below reaches
    // it from there as "../Resources".
    EXPECT_EQ(tree.Path(QStringLiteral("Resources")), context->ResourcesFolder());
    EXPECT_EQ(tree.Path(QStringLiteral("Resources/buttons")), context->ButtonsFolder());
    EXPECT_EQ(tree.Path(QStringLiteral("Resources/icons")), context->IconsFolder());
}

TEST_F(SkinTest, FixedValues)
{
    const SKIN_VALUES& s = context->m_skin;
    EXPECT_EQ(QColor(20, 30, 40), s.mainColor);
    // The closing semicolon is part of the colour text. Templates that add their own end up with
    // two, as in the tool button sheets below.
    EXPECT_EQ(QStringLiteral("rgb(20,30,40);"), s.mainColorText);
    EXPECT_EQ(QColor(1, 2, 3), s.sideItemColor);
    EXPECT_EQ(QColor(44, 0, 0), s.sideItemSelColor);
    EXPECT_EQ(QColor(10, 10, 10), s.subSideItemColor);
    EXPECT_EQ(QColor(0, 0, 0), s.subSideItemSelColor);
    EXPECT_EQ(1, s.sideBorderWidth);
    EXPECT_EQ(QStringLiteral("rgb(204,204,204);"), s.borderColorText);
    // Side 0 draws the right and top borders, side 1 all four, and another number gives the empty
    // text. No semicolon is added after the colour, because its text brings one.
    EXPECT_EQ(QStringLiteral("border-right:1px solid rgb(204,204,204);border-top:1px solid rgb(204,204,204);"),
              context->GetSideBorderStyle(0));
    EXPECT_EQ(QStringLiteral("border-left:1px solid rgb(204,204,204);border-right:1px solid rgb(204,204,204);"
                             "border-top:1px solid rgb(204,204,204);border-bottom:1px solid rgb(204,204,204);"),
              context->GetSideBorderStyle(1));
    EXPECT_EQ(QString(), context->GetSideBorderStyle(2));
    EXPECT_EQ(2, s.subItemBorderWidth);

    // The values come back through reference parameters. They are compared as one list, so a
    // failure prints left, top, right, bottom and spacing together.
    int left = 0, top = 0, right = 0, bottom = 0, spacing = 0;
    context->GetMainMargins(left, top, right, bottom);
    context->GetMainSpacing(spacing);
    EXPECT_EQ((QList<int>{1, 2, 3, 4, 6}), (QList<int>{left, top, right, bottom, spacing}));
    EXPECT_EQ(1, s.sidePanelPlacement);
    EXPECT_EQ(250, s.mainSideWidth);
    EXPECT_EQ((QList<int>{5, 6, 7, 8}),
              (QList<int>{s.mainSideMargins.left, s.mainSideMargins.top, s.mainSideMargins.right,
                          s.mainSideMargins.bottom}));
    EXPECT_EQ(200, s.playbackSideWidth);
    EXPECT_EQ(0, s.playbackSideMargins.left + s.playbackSideMargins.top + s.playbackSideMargins.right +
                     s.playbackSideMargins.bottom);

    EXPECT_EQ(200, s.ptzWheelWidth);
    EXPECT_EQ(150, s.ptzWheelHeight);
    EXPECT_EQ(60, s.ptzOutRadius);
    EXPECT_EQ(20, s.ptzInRadius);
    EXPECT_EQ(30, s.sysButtonWidth);
    EXPECT_EQ(20, s.sysButtonHeight);
    EXPECT_EQ(0, s.sysSingleButtonWidth);  // "40" has no colon
    EXPECT_EQ(3, s.sysButtonSpacing);
}

TEST_F(SkinTest, TreeIconsFollowTheIndexTable)
{
    const QList<QIcon>& icons = context->m_skin.treeIcons;
    // An assertion that stops the test, because the loop below reads icons up to index 13 and
    // would run past the end of a shorter list.
    ASSERT_EQ(14, icons.size());
    // The index can't be computed from kind and state: kind 4 has 12 for state 0 and 11 for state
    // 1, and kind 5 shares 13 between two states. Pairs without an icon, such as kind -1 or state
    // 4, must give a null icon and no access outside the table.
    struct {
        int kind;
        int state;
        int index;  // -1: no icon
    } rows[] = {{0, 0, 0},  {0, 1, -1}, {1, 0, 1},  {1, 1, 2},  {2, 0, 3},  {2, 1, 4},  {2, 2, 5},
                {2, 3, 6},  {3, 0, 7},  {3, 3, 10}, {4, 0, 12}, {4, 1, 11}, {5, 0, 13}, {5, 1, 13},
                {5, 2, -1}, {6, 0, -1}, {7, 0, -1}, {-1, 0, -1}, {0, 4, -1}};
    for (const auto& row : rows) {
        // Copies of a QIcon share their cache key, so equal keys prove that this is the very icon
        // from the list and not one that merely looks the same.
        const QIcon icon = context->GetTreeIcon(row.kind, row.state);
        if (row.index < 0)
            EXPECT_TRUE(icon.isNull()) << row.kind << "/" << row.state;
        else
            EXPECT_EQ(icons.at(row.index).cacheKey(), icon.cacheKey()) << row.kind << "/" << row.state;
    }
}

TEST_F(SkinTest, IconPathsAndStyleValues)
{
    const QString icons = context->IconsFolder();
    EXPECT_EQ(icons + QStringLiteral("/warn.png"), context->GetIconPath(QStringLiteral("Warning_tip"), QStringLiteral("MainWnd")));
    EXPECT_EQ(icons + QStringLiteral("/sub.png"), context->GetIconPath(QStringLiteral("subItem"), QStringLiteral("bus_subitem")));
    // An unknown name gives the empty text and not the bare folder, so a caller can test for it.
    EXPECT_EQ(QString(), context->GetIconPath(QStringLiteral("missing"), QStringLiteral("MainWnd")));

    const QString file = QStringLiteral("OEMStyle.conf");
    // Of the three values found, just this one ends in a semicolon. Code that appends another
    // property to the other two has to add one.
    EXPECT_EQ(QStringLiteral("background-color:rgb(1,2,3);"), context->GetStyleValue(QStringLiteral("/MultiView/POP_BKGround"), file));
    EXPECT_EQ(QStringLiteral("border-image:url(main.png)"), context->GetStyleValue(QStringLiteral("/MultiView/MAIN_BKGround"), file));
    EXPECT_EQ(QStringLiteral("color:rgb(4,5,6)"), context->GetStyleValue(QStringLiteral("/MultiView/SUB_BKGround"), file));
    EXPECT_EQ(QString(), context->GetStyleValue(QStringLiteral("/MultiView/TAIL_BKGround"), file));
}

TEST_F(SkinTest, ToolButtonStyleIsTheExactTemplate)
{
    // Width and height go in and out: TB_Group replaces 5 and 6 with 80 and 24, while TB_Plain,
    // further down, leaves them alone.
    int width = 5;
    int height = 6;
    const QString sheet = context->GetToolButtonStyle(QStringLiteral("TB_Group"), width, height, false, true,
                                                      QStringLiteral("PicSetting.Conf"));
    // The sheet is compared character by character, with its leading space and double semicolons,
    // so a change of spacing in the template fails here. One arg call fills in each %1.
    const QString expected =
        QStringLiteral(" QToolButton{background-image:url(%1/tb_normal.png);color:rgb(255,255,255);;border:1px solid rgb(204,204,204);;border-radius:4px;}"
                       "QToolButton:hover{background-image:url(%1/tb_hover.png);color:rgb(255,255,255);;}"
                       "QToolButton:pressed{background-image:url(%1/tb_click.png);color:rgb(0,128,255);;}"
                       "QToolButton:disable{background-image:url(%1/tb_disable.png);color:rgb(255,255,255);;}"
                       "QToolButton:checked{background-image:url(%1/tb_click.png);color:rgb(0,128,255);;}")
            .arg(B());
    EXPECT_EQ(expected, sheet);
    EXPECT_EQ(80, width);
    EXPECT_EQ(24, height);

    // Compared with the first call, just the first flag has changed. Pressed and checked now use
    // tb_check.png, and tb_click.png must be gone from the whole sheet.
    const QString checkable = context->GetToolButtonStyle(QStringLiteral("TB_Group"), width, height, true, true,
                                                          QStringLiteral("PicSetting.Conf"));
    EXPECT_TRUE(checkable.contains(QStringLiteral("QToolButton:pressed{background-image:url(%1/tb_check.png)").arg(B())));
    EXPECT_TRUE(checkable.contains(QStringLiteral("QToolButton:checked{background-image:url(%1/tb_check.png)").arg(B())));
    EXPECT_FALSE(checkable.contains(QStringLiteral("tb_click.png")));

    width = 5;
    height = 6;
    const QString plain = context->GetToolButtonStyle(QStringLiteral("TB_Plain"), width, height, false, false,
                                                      QStringLiteral("PicSetting.Conf"));
    // The font colour in these five rules is the skin's main colour, rgb(20,30,40), and the border
    // has a width of 0.
    EXPECT_EQ(QStringLiteral(" QToolButton{background-image:url(%1/n.png);color:rgb(20,30,40);;border:0px solid rgb(204,204,204);;border-radius:4px;}"
                             "QToolButton:hover{background-image:url(%1/h.png);color:rgb(20,30,40);;}"
                             "QToolButton:pressed{background-image:url(%1/c.png);color:rgb(20,30,40);;}"
                             "QToolButton:disable{background-image:url(%1/d.png);color:rgb(20,30,40);;}"
                             "QToolButton:checked{background-image:url(%1/c.png);color:rgb(20,30,40);;}")
                  .arg(B()),
              plain);
    EXPECT_EQ(5, width);
    EXPECT_EQ(6, height);
}

TEST_F(SkinTest, ToolBoxButtonStyleIsTheExactTemplate)
{
    int fontSize = 0;
    QColor normal;
    QColor checked;
    const QString sheet = context->GetToolBoxButtonStyle(QStringLiteral("BOX_Group"), fontSize, normal, checked,
                                                         QStringLiteral("PicSetting.Conf"));
    // The 24 and 16 are the size of the normal picture itself, so exchanging that picture changes
    // the sheet.
    EXPECT_EQ(QStringLiteral(" QToolButton{background-image:url(%1/tb_normal.png);min-width:24;max-height:16;min-height:16;}"
                             "QToolButton:hover{background-image:url(%1/box_h.png);}"
                             "QToolButton:checked{background-image:url(%1/box_c.png);}"
                             "QToolButton:disable{background-image:url(%1/box_d.png);}")
                  .arg(B()),
              sheet);
    EXPECT_EQ(14, fontSize);
    EXPECT_EQ(QColor(9, 8, 7), normal);
    EXPECT_EQ(QColor(20, 30, 40), checked);

    struct {
        const char* group;
        int fontSize;
        const char* size;  // the normal picture's, 0 by 0 without one
    } rows[] = {{"BOX_Bad", 0, "min-width:0;max-height:0;min-height:0;"}, {"TB_Plain", 10, "min-width:1;max-height:1;min-height:1;"}};
    for (const auto& row : rows) {
        // The font size still holds the result of the previous call. BOX_Bad has to overwrite the
        // 14 with 0, so a stale value would be noticed.
        const QString other = context->GetToolBoxButtonStyle(QString::fromLatin1(row.group), fontSize, normal,
                                                             checked, QStringLiteral("PicSetting.Conf"));
        EXPECT_EQ(row.fontSize, fontSize) << row.group;
        EXPECT_TRUE(other.contains(QLatin1String(row.size))) << row.group;
    }
}

TEST_F(SkinTest, ButtonImagesAndPictureButtons)
{
    QString normal, hover, checked, disabled;
    context->GetButtonImages(QStringLiteral("PTZ_DIRECTION"), normal, hover, checked, disabled,
                             QStringLiteral("PicSetting.Conf"));
    // The order is normal, hover, checked, disabled. The four output parameters have the same
    // type, so the compiler wouldn't notice a swap.
    EXPECT_EQ((QStringList{B() + "/ptz_n.png", B() + "/ptz_h.png", B() + "/ptz_c.png", B() + "/ptz_d.png"}),
              (QStringList{normal, hover, checked, disabled}));

    FakePictureButton checkable;
    checkable.checkable = true;
    context->SkinPictureButton(&checkable, QStringLiteral("PB_Group"), QStringLiteral("PicSetting.Conf"));
    // A checkable button gets eight pictures, the four for the unchecked state followed by the
    // four for the checked one. The plain button below gets four.
    EXPECT_EQ((QStringList{B() + "/pb_n.png", B() + "/pb_h.png", B() + "/pb_c.png", B() + "/pb_d.png",
                           B() + "/pb_cn.png", B() + "/pb_ch.png", B() + "/pb_cc.png", B() + "/pb_cd.png"}),
              checkable.pictures);
    EXPECT_EQ((QStringList{"rgb(1,2,3);", "rgb(4,5,6);", "rgb(7,8,9);", "rgb(10,10,10);"}), checkable.fontColors);
    // The fake stores width and height together, so -1 here shows that setFixedSize wasn't called,
    // although the height of 30 is usable.
    EXPECT_EQ(-1, checkable.width) << "a size of 0:30 keeps the button's own size";

    FakePictureButton plain;
    context->SkinPictureButton(&plain, QStringLiteral("PB_NoFont"), QStringLiteral("PicSetting.Conf"));
    EXPECT_EQ(4, plain.pictures.size());
    EXPECT_FALSE(plain.fontColorsSet) << "no FontNormal: the button keeps its own colours";
    EXPECT_EQ(50, plain.width);
    EXPECT_EQ(20, plain.height);
}

// Warnings the program writes while a test runs.
QStringList g_warnings;

// Qt takes a plain function as handler, which can't carry a test object, so the texts go to a list
// at namespace level. Messages of other types are dropped while it is installed.
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

TEST_F(SkinTest, AMissingPictureIsLeftOutAndReportedOnce)
{
    // The list outlives a single test and may hold warnings from an earlier one.
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
    FakePictureButton button;
    context->SkinPictureButton(&button, QStringLiteral("PB_Gone"), QStringLiteral("PicSetting.Conf"));
    FakePictureButton again;
    // The same group is asked for three times, by two buttons and one style sheet, yet a single
    // warning is expected at the end.
    context->SkinPictureButton(&again, QStringLiteral("PB_Gone"), QStringLiteral("PicSetting.Conf"));
    int width = 0;
    int height = 0;
    const QString sheet = context->GetToolButtonStyle(QStringLiteral("PB_Gone"), width, height, false, false,
                                                      QStringLiteral("PicSetting.Conf"));
    // The former handler returns before the checks, so later messages of the run take their usual
    // way again.
    qInstallMessageHandler(previous);

    // The missing hover picture keeps its place as an empty text. Dropping it would move the third
    // and fourth pictures forward and give them to the wrong states.
    EXPECT_EQ((QStringList{B() + "/n.png", QString(), B() + "/c.png", B() + "/d.png"}), button.pictures);
    EXPECT_TRUE(sheet.contains(QStringLiteral("QToolButton:hover{background-image:url();"))) << sheet.toStdString();
    // The warning names the full path, the configuration file, the group and the entry, which is
    // enough to find the faulty line in a skin.
    EXPECT_EQ((QStringList{QStringLiteral("missing picture ") + B() + QStringLiteral("/gone_h.png (PicSetting.Conf PB_Gone/Hover)")}),
              g_warnings);
}

TEST_F(SkinTest, StyleSheetPicturesAreFoundFromTheProgramFolder)
{
    const QString resources = tree.Path(QStringLiteral("Resources"));
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
    // Qt resolves relative addresses in a style sheet against the working directory, so they are
    // turned into full paths based on the program folder.
    const QString sheet = core::WithResourcePictures(
        QStringLiteral("QToolButton{background-image:url(../Resources/buttons/tb_normal.png);}"
                       "QToolButton:hover{background-image:url(../Resources/buttons/gone.png);}QLabel{color:red;}"),
        tree.ProgramFolder());
    qInstallMessageHandler(previous);
    // The existing picture gets its full path, the missing one becomes an empty url(), and the
    // QLabel rule passes through unchanged.
    EXPECT_EQ(QStringLiteral("QToolButton{background-image:url(%1/buttons/tb_normal.png);}"
                             "QToolButton:hover{background-image:url();}QLabel{color:red;}")
                  .arg(resources),
              sheet);
    EXPECT_EQ((QStringList{QStringLiteral("missing picture %1/buttons/gone.png (style sheet)").arg(resources)}), g_warnings);
    EXPECT_EQ(resources + QStringLiteral("/loginDlg_back.png"),
              core::ResourceFile(QStringLiteral("loginDlg_back.png"), tree.ProgramFolder()));
}

// No fixture is copied here, so each value comes from the defaults. A program without a skin must
// still start with usable colours and empty pictures.
TEST(SkinDefaults, NoSkinFilesGiveSaneValues)
{
    TempTree tree;
    CAppContext context(tree.ProgramFolder());
    const SKIN_VALUES& s = context.m_skin;
    for (const QColor& color : {s.mainColor, s.sideItemColor, s.sideItemSelColor, s.subSideItemColor,
                                s.subSideItemSelColor, s.borderColor, s.subItemBorderColor})
        EXPECT_EQ(QColor(10, 10, 10), color);
    EXPECT_EQ(QStringLiteral("rgb(10,10,10);"), s.mainColorText);
    // Without a skin the border width is 0, and the style is then empty instead of describing a
    // border of no width.
    EXPECT_TRUE(context.GetSideBorderStyle(0).isEmpty());
    EXPECT_TRUE(context.GetSideBorderStyle(1).isEmpty());
    // The wheel is the exception among the sizes: it falls back to 127 by 127, where the others
    // checked here are 0.
    EXPECT_EQ(127, s.ptzWheelWidth);
    EXPECT_EQ(127, s.ptzWheelHeight);
    EXPECT_EQ(0, s.sysButtonWidth + s.mainSideWidth + s.sideBorderWidth + s.mainSpacing);
    EXPECT_EQ(QString(), context.GetIconPath(QStringLiteral("Area"), QStringLiteral("MainWnd")));
    // An icon made from a file that doesn't exist may be non-null and still hold no picture, so
    // the test asks for available sizes and not for isNull.
    for (int kind = 0; kind < kTreeIconKinds; ++kind)
        EXPECT_TRUE(context.GetTreeIcon(kind, 0).availableSizes().isEmpty()) << kind;

    int width = 1;
    int height = 2;
    // Missing pictures become url() and missing colours rgb(10,10,10), so the sheet keeps its five
    // rules. The width and height of the caller stay as they were.
    EXPECT_EQ(QStringLiteral(" QToolButton{background-image:url();color:rgb(10,10,10);;border:0px solid rgb(10,10,10);;border-radius:4px;}"
                             "QToolButton:hover{background-image:url();color:rgb(10,10,10);;}"
                             "QToolButton:pressed{background-image:url();color:rgb(10,10,10);;}"
                             "QToolButton:disable{background-image:url();color:rgb(10,10,10);;}"
                             "QToolButton:checked{background-image:url();color:rgb(10,10,10);;}"),
              context.GetToolButtonStyle(QStringLiteral("Any"), width, height, false, false,
                                         QStringLiteral("PicSetting.Conf")));
    EXPECT_EQ(1, width);
    EXPECT_EQ(2, height);
}

TEST(SkinSizes, PtzWheelNeedsASizeWithAColon)
{
    // Both parts are needed: "200" has no colon and ":150" has no width, and each falls back as a
    // pair. The 150 isn't combined with a default width.
    struct {
        const char* size;
        int width;
        int height;
    } rows[] = {{"200", 127, 127}, {"200:150", 200, 150}, {":150", 127, 127}, {"", 127, 127}};
    // The size is read while the context is constructed, so each row needs its own tree and a new
    // context.
    for (const auto& row : rows) {
        TempTree tree;
        tree.Write(QStringLiteral("Resources/buttons/PicSetting.Conf"),
                   QByteArray("[PTZ_DIRECTION]\nsize=") + row.size + "\n");
        CAppContext context(tree.ProgramFolder());
        EXPECT_EQ(row.width, context.m_skin.ptzWheelWidth) << row.size;
        EXPECT_EQ(row.height, context.m_skin.ptzWheelHeight) << row.size;
    }
}

}  // namespace
