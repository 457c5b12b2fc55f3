// The skin and language texts shipped in the staged tree: every name the library looks up is
// there, and every picture it names loads.
#include "Mosaro/LanguageTable.h"
#include "Mosaro/SkinNames.h"
#include "Mosaro/UiStyleConfig.h"

#include "tests/app/core/CoreTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QImage>
#include <QSettings>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// The staged folder comes from the environment of the test run. If the variable is unset, the path
// starts at the root directory and the lookups find nothing.
QString Staged(const QString& relative)
{
    return QString::fromLocal8Bit(std::getenv("TAVREN_STAGE_DIR")) + QLatin1Char('/') + relative;
}

// The staged program folder, as the library sees it beside the program.
const CUiStyleConfig& StagedSkin()
{
    // Built on first use and kept until the program ends, so the tests share one loaded skin and
    // may hold references into it.
    static const CUiStyleConfig skin(Staged(QStringLiteral("bin")));
    return skin;
}

// Checks both halves of a lookup: the key must name a picture, and that picture must load from the
// folder. Failures print the key, since one test goes through many of them.
void ExpectPicture(const QString& folder, const QSettings& file, const QString& key)
{
    const QString name = MosaroSkinText(file, key);
    EXPECT_FALSE(name.isEmpty()) << key.toStdString();
    EXPECT_FALSE(QImage(folder + QLatin1Char('/') + name).isNull()) << key.toStdString() << " " << name.toStdString();
}

TEST(ShippedSkinTest, ButtonGroupsHaveTheirPictures)
{
    const QString buttons = StagedSkin().m_buttonsPath;
    // Stops here when the folder was not found; otherwise each key below would fail as well and
    // bury the cause.
    ASSERT_FALSE(buttons.isEmpty());
    const QSettings file(buttons + QStringLiteral("/") + QLatin1String(mosaro::kPictureFile), QSettings::IniFormat);
    QStringList groups;
    for (const char* g : mosaro::kLiveToolbarGroups)
        groups << QLatin1String(g);
    for (const char* g : mosaro::kPlaybackToolbarGroups)
        groups << QLatin1String(g);
    groups << QLatin1String(mosaro::kAlarmStopGroup);
    for (const QString& group : groups) {
        for (const char* key : {"/Normal", "/Hover", "/Click", "/Disable"})
            ExpectPicture(buttons, file, group + QLatin1String(key));
        // A group whose name ends in _Chk belongs to a checkable button and needs five more
        // pictures, for its checked states.
        if (group.endsWith(QStringLiteral("_Chk"))) {
            for (const char* key : {"/CheckNormal", "/CheckHover", "/CheckClick", "/CheckDisable", "/Check"})
                ExpectPicture(buttons, file, group + QLatin1String(key));
        }
    }
}

TEST(ShippedSkinTest, IconsAndCursorsHaveTheirPictures)
{
    const QString icons = StagedSkin().m_iconsPath;
    ASSERT_FALSE(icons.isEmpty());
    const QSettings file(icons + QStringLiteral("/") + QLatin1String(mosaro::kIconFile), QSettings::IniFormat);
    for (const char* name : mosaro::kIconNames)
        ExpectPicture(icons, file, QStringLiteral("Mosaro/") + QLatin1String(name));
    // Cursor pictures are not listed in the icon file; the skin builds their paths from the name,
    // so they are loaded directly.
    for (const char* name : mosaro::kPtzCursorNames)
        EXPECT_FALSE(QImage(StagedSkin().GetPtzCursorPath(QLatin1String(name))).isNull()) << name;
    EXPECT_FALSE(QImage(StagedSkin().GetPtzCursorPath(QLatin1String(mosaro::kDragCursorName))).isNull());
}

TEST(ShippedSkinTest, StyleValuesAndBackground)
{
    // These values come from the style files, not from the picture lists. A missing key would show
    // up as an empty text, so being non-empty is enough here, while the bar height is compared
    // exactly.
    const CUiStyleConfig& skin = StagedSkin();
    EXPECT_EQ(28, skin.m_barHeight);
    EXPECT_FALSE(skin.m_barStyle.isEmpty());
    EXPECT_FALSE(skin.m_widgetStyle.isEmpty());
    EXPECT_FALSE(skin.GetStyleValue(QStringLiteral("/MultiView/SUB_BKGround"), QLatin1String(mosaro::kOemStyleFile)).isEmpty());
    EXPECT_FALSE(QImage(skin.GetResourcePath() + QLatin1Char('/') + QLatin1String(mosaro::kBackgroundPicture)).isNull());
}

TEST(ShippedSkinTest, ThumbPictureHasAShape)
{
    const QImage thumb(StagedSkin().m_buttonsPath + QLatin1Char('/') + QLatin1String(mosaro::kThumbPicture));
    // Reading pixels needs a loaded image, so a missing picture ends the test here.
    ASSERT_FALSE(thumb.isNull());
    // Its mask shapes the thumb: the corners beside the point are transparent, the body is not.
    EXPECT_EQ(0, thumb.pixelColor(0, 0).alpha());
    // This pixel is in the middle column, one row above the bottom one, where the body must be
    // fully opaque.
    EXPECT_EQ(255, thumb.pixelColor(thumb.width() / 2, thumb.height() - 2).alpha());
}

TEST(ShippedSkinTest, LanguageFileHasTheLibraryTexts)
{
    // The library's keys sit in the file's String group. The colon in "Wnd.Quick:" and "Wnd.Slow:"
    // is part of the key, so the file must spell it the same way.
    CLanguageTable table(Staged(QStringLiteral("Language/English.ini")));
    for (const char* key : {"Mosaro.Stop", "Mosaro.AllRecord", "Mosaro.StopAllRecord", "Mosaro.Capture", "Mosaro.Audio",
                            "Wnd.Play", "Wnd.Pause", "Wnd.Stop", "Wnd.Record", "Wnd.Snap", "Wnd.Open", "Wnd.Quick:",
                            "Wnd.Slow:", "Wnd.Switch Bar"})
        EXPECT_FALSE(table.GetValue(QStringLiteral("String/") + QLatin1String(key)).isEmpty()) << key;
}

}  // namespace
