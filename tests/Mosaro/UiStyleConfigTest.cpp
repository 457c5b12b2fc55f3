/*
 * Checks how CUiStyleConfig reads skin files from a program tree and what it falls back to when
 * they are missing or damaged. Most tests build a temporary tree, write or copy files into it and
 * only then construct the object, because the constructor does the reading of the public fields.
 * Lookups such as GetPtzCursorPath, GetButtonStyleSheet and GetStyleValue are then called on that
 * object. The last test uses the process-wide instance and the shared tree beside the test
 * program, so it has to put back what it changes.
 */
#include "Mosaro/UiStyleConfig.h"

#include "Mosaro/MosaroConstants.h"
#include "support/MosaroTestTree.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using coretest::TempTree;

TEST(UiStyleConfigTest, BuiltInValuesWithoutSkinFiles)
{
    TempTree tree;
    // Only the folder is made, with no files in it. The resource path is therefore filled in,
    // while the icon and button paths stay empty because their folders do not exist.
    QDir(tree.Root()).mkpath(QStringLiteral("Resources"));
    const CUiStyleConfig skin(tree.ProgramFolder());
    EXPECT_EQ(tree.Path(QStringLiteral("Resources")), skin.m_resourcePath);
    EXPECT_EQ(QString(), skin.m_iconsPath);
    EXPECT_EQ(QString(), skin.m_buttonsPath);
    // Comparing one list shows all the numbers in a single failure message; both lists must keep
    // the same order.
    EXPECT_EQ((QList<int>{0, 28, 0, 25, 75, 75, 25, 41, 0}),
              (QList<int>{skin.m_barPlace, skin.m_barHeight, skin.m_contentSpace, skin.m_stopBtnHeight,
                          skin.m_stopBtnMaxWidth, skin.m_stopBtnMinWidth, skin.m_oneScreenBtnHeight,
                          skin.m_oneScreenBtnWidth, skin.m_oemType}));
    EXPECT_EQ(QColor(249, 249, 249, 255), skin.m_flushColor);
    EXPECT_EQ(QString(), skin.m_barStyle);
    EXPECT_EQ(QString(), skin.m_titleStyle);
    EXPECT_EQ(QString(), skin.m_widgetStyle);
}

TEST(UiStyleConfigTest, BrokenSkinFileGivesBuiltInValues)
{
    TempTree tree;
    // The lengths are given because both byte strings contain a zero byte, where a plain C string
    // would end and cut the damaged data short.
    tree.Write(QStringLiteral("Resources/OEMStyle.conf"), QByteArray("\x00\xff[Mosaro_MonitoBar\n=\n\x01\x02", 14));
    tree.Write(QStringLiteral("User/Config.ini"), QByteArray("\xff\xfe\x00[", 4));
    const CUiStyleConfig skin(tree.ProgramFolder());
    EXPECT_EQ(28, skin.m_barHeight);
    EXPECT_EQ(QColor(249, 249, 249, 255), skin.m_flushColor);
    EXPECT_EQ(QString(), skin.m_barStyle);
    EXPECT_EQ(0, skin.m_oemType);
}

TEST(UiStyleConfigTest, ReadsTheSkinFiles)
{
    TempTree tree;
    tree.CopyFixture(QStringLiteral("mosaro"));
    const CUiStyleConfig skin(tree.ProgramFolder());
    EXPECT_EQ(tree.Path(QStringLiteral("Resources/icons")), skin.m_iconsPath);
    EXPECT_EQ(tree.Path(QStringLiteral("Resources")), skin.GetResourcePath());
    EXPECT_EQ(tree.Path(QStringLiteral("Resources/buttons")), skin.m_buttonsPath);
    // OneScreenbtnHeight "abc" is no number and reads as 0.
    EXPECT_EQ((QList<int>{1, 30, 4, 22, 80, 60, 0, 40, 1}),
              (QList<int>{skin.m_barPlace, skin.m_barHeight, skin.m_contentSpace, skin.m_stopBtnHeight,
                          skin.m_stopBtnMaxWidth, skin.m_stopBtnMinWidth, skin.m_oneScreenBtnHeight,
                          skin.m_oneScreenBtnWidth, skin.m_oemType}));
    EXPECT_EQ(QColor(10, 20, 30, 255), skin.m_flushColor);
    EXPECT_EQ(QStringLiteral("QWidget{background:rgb(1,2,3)}"), skin.m_barStyle);
    EXPECT_EQ(QStringLiteral("QWidget{color:red;}"), skin.m_titleStyle);
    EXPECT_EQ(QString(), skin.m_widgetStyle);
}

TEST(UiStyleConfigTest, OemFlagOnlyForTheExactName)
{
    // The comparison is case-sensitive and covers the whole name; a different name or a missing
    // key leaves the flag at 0.
    const struct {
        const char* config;
        int flag;
    } cases[] = {
        {"[UIStyle]\nOEMType=OEM_Morvik\n", 1},
        {"[UIStyle]\nOEMType=oem_morvik\n", 0},
        {"[UIStyle]\nOEMType=OEM_Other\n", 0},
        {"[Other]\nx=1\n", 0},
    };
    for (const auto& c : cases) {
        TempTree tree;
        tree.Write(QStringLiteral("User/Config.ini"), c.config);
        EXPECT_EQ(c.flag, CUiStyleConfig(tree.ProgramFolder()).m_oemType) << c.config;
    }
    // Nothing is written to this tree, so a missing Config.ini must also give 0.
    TempTree noUserFolder;
    EXPECT_EQ(0, CUiStyleConfig(noUserFolder.ProgramFolder()).m_oemType);
}

TEST(UiStyleConfigTest, ParseColorString)
{
    // The colour passed in is both the default and the result. With two numbers the second serves
    // for green and blue, and a fourth number makes blue 0. Text that is no number reads as 0, but
    // a leading colon, a missing colon or a part above 255 leaves the colour as it was.
    const struct {
        const char* text;
        QColor expected;
    } cases[] = {
        {"10:20:30", QColor(10, 20, 30, 77)},
        {"200:100", QColor(200, 100, 100, 77)},
        {"1:2:3:4", QColor(1, 2, 0, 77)},
        {":1:2", QColor(249, 249, 249, 77)},
        {"", QColor(249, 249, 249, 77)},
        {"7", QColor(249, 249, 249, 77)},
        {"x:5:5", QColor(0, 5, 5, 77)},
        {"300:5:5", QColor(249, 249, 249, 77)},
    };
    for (const auto& c : cases) {
        // Alpha 77 differs from the usual 255, so the test notices if parsing replaces the alpha
        // instead of keeping it.
        QColor color(249, 249, 249, 77);
        ParseColorString(QString::fromUtf8(c.text), color);
        EXPECT_EQ(c.expected, color) << c.text;
    }
}

TEST(UiStyleConfigTest, CursorPaths)
{
    TempTree tree;
    tree.CopyFixture(QStringLiteral("mosaro"));
    const CUiStyleConfig skin(tree.ProgramFolder());
    const QString icons = tree.Path(QStringLiteral("Resources/icons"));
    // An empty name gives the icon folder itself, not an empty path.
    EXPECT_EQ(icons, skin.GetPtzCursorPath(QString()));
    EXPECT_EQ(icons + QStringLiteral("/ptzup.png"), skin.GetPtzCursorPath(QStringLiteral("ptzup")));
    // A cursor the file does not name, or whose picture is missing, has no picture.
    EXPECT_EQ(QString(), skin.GetPtzCursorPath(QStringLiteral("ptznothere")));

    // With no icon folder at all, even a name known to the fixture has no picture.
    TempTree bare;
    EXPECT_EQ(QString(), CUiStyleConfig(bare.ProgramFolder()).GetPtzCursorPath(QStringLiteral("ptzup")));
}

TEST(UiStyleConfigTest, ButtonStyleSheets)
{
    TempTree tree;
    tree.CopyFixture(QStringLiteral("mosaro"));
    const CUiStyleConfig skin(tree.ProgramFolder());
    const QString b = tree.Path(QStringLiteral("Resources/buttons"));
    // The order of the pictures is normal, hover, checked, disabled. The checked part uses b4, the
    // first picture of the checked set, and b2 does not appear in this sheet. The four-argument
    // arg replaces all markers in one pass, so a percent sign in a path cannot be taken for a
    // marker.
    const QString sheet =
        QStringLiteral("QToolButton{background-image:url(%1);}QToolButton:hover{background-image:url(%2);}"
                       "QToolButton:checked{background-image:url(%3);}QToolButton:disabled{background-image:url(%4);}");
    EXPECT_EQ(sheet.arg(b + "/b0.png", b + "/b1.png", b + "/b4.png", b + "/b3.png"),
              skin.GetButtonStyleSheet(QStringLiteral("Mosaro_Wnd1_Chk"), false, QStringLiteral("PicSetting.Conf")));
    // The whole sheet still, each missing picture an empty url that loads nothing.
    EXPECT_EQ(sheet.arg(QString(), QString(), QString(), QString()) + QStringLiteral("QToolButton::menu-indicator {image: None;}"),
              skin.GetButtonStyleSheet(QStringLiteral("Mosaro_WndM_Chk"), true, QStringLiteral("PicSetting.Conf")));
    // A missing file gives the same sheet with empty urls as missing pictures do. The second
    // argument is false here, so the menu-indicator rule is left out.
    EXPECT_EQ(sheet.arg(QString(), QString(), QString(), QString()),
              skin.GetButtonStyleSheet(QStringLiteral("Mosaro_Wnd1_Chk"), false, QStringLiteral("NoSuchFile.Conf")));
}

TEST(UiStyleConfigTest, StyleValues)
{
    TempTree tree;
    tree.CopyFixture(QStringLiteral("mosaro"));
    const CUiStyleConfig skin(tree.ProgramFolder());
    // A value with a comma must come back as one string. An absent key and an absent file both
    // give an empty string, so a caller cannot tell them apart.
    EXPECT_EQ(QStringLiteral("a,b"), skin.GetStyleValue(QStringLiteral("/MultiView/SUB_BKGround"), QStringLiteral("OEMStyle.conf")));
    EXPECT_EQ(QString(), skin.GetStyleValue(QStringLiteral("/MultiView/Absent"), QStringLiteral("OEMStyle.conf")));
    EXPECT_EQ(QString(), skin.GetStyleValue(QStringLiteral("/MultiView/SUB_BKGround"), QStringLiteral("Absent.conf")));
}

// The process-wide object reads the tree beside the test program, and a release rereads it.
TEST(UiStyleConfigTest, ReleaseThenBuildRereads)
{
    const QString path = mosarotest::SkinPath(QStringLiteral("Resources/OEMStyle.conf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The exact bytes are kept so that the shared file can be restored below; other tests use the
    // same tree.
    const QByteArray original = file.readAll();
    file.close();

    // An earlier test may have built the instance already, so it is dropped first to make the next
    // call read the file.
    CUiStyleConfig::ReleaseInstance();
    EXPECT_EQ(30, CUiStyleConfig::GetInstance()->m_barHeight);
    EXPECT_EQ(CUiStyleConfig::GetInstance(), CUiStyleConfig::GetInstance());

    QByteArray changed = original;
    changed.replace("BarHeight=30", "BarHeight=31");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(changed);
    file.close();
    // The file now says 31, but the living object still answers 30, because it reads only while it
    // is being built.
    EXPECT_EQ(30, CUiStyleConfig::GetInstance()->m_barHeight);
    CUiStyleConfig::ReleaseInstance();
    // The value is stored and checked only after the file has been restored, so the check itself
    // cannot come between the change and its undoing.
    const int reread = CUiStyleConfig::GetInstance()->m_barHeight;

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(original);
    file.close();
    // Without this release the instance holding 31 would live on into later tests, although the
    // file says 30 again.
    CUiStyleConfig::ReleaseInstance();
    EXPECT_EQ(31, reread);
}

}  // namespace
