/*
 * Loads a picture named in a skin configuration file into a button, either as its icon or as a
 * style sheet background, and checks what an unknown name leaves behind.
 */
#include "Mosaro/PictureIcon.h"

#include "support/MosaroTestTree.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

namespace {

using mosarotest::SkinPath;

TEST(PictureIconTest, LoadsIconOrBackground)
{
    const QString icons = SkinPath(QStringLiteral("Resources/icons"));
    CPictureIcon icon;
    icon.loadIcon(QStringLiteral("configIcon"), false, QStringLiteral("IconSetting.Conf"));
    EXPECT_EQ(QSize(14, 10), icon.iconSize());
    EXPECT_FALSE(icon.icon().isNull());

    CPictureIcon missing;
    missing.loadIcon(QStringLiteral("absent"), false, QStringLiteral("IconSetting.Conf"));
    // An unknown name leaves the button without a picture: the size is zero and the icon yields a
    // null pixmap.
    EXPECT_EQ(QSize(0, 0), missing.iconSize());
    EXPECT_TRUE(missing.icon().pixmap(QSize(16, 16)).isNull());

    CPictureIcon background;
    background.loadIcon(QStringLiteral("configIcon"), true, QStringLiteral("IconSetting.Conf"));
    EXPECT_EQ(QStringLiteral("QToolButton{background-image:url(") + icons + QStringLiteral("/config.png)}"),
              background.styleSheet());
}

}  // namespace
