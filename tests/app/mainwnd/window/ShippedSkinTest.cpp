// The skin the run tree ships: every device-tree icon and the main window's own pictures name
// files that exist, so no view asks for a picture without a name.
#include "app/core/AppContext.h"
#include "app/core/SkinValues.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstdlib>
#include <memory>

namespace {

class ShippedSkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* stage = std::getenv("TAVREN_STAGE_DIR");
        ASSERT_NE(stage, nullptr);
        context = std::make_unique<CAppContext>(QString::fromLocal8Bit(stage) + QStringLiteral("/bin"));
    }
    std::unique_ptr<CAppContext> context;
};

TEST_F(ShippedSkinTest, EveryTreeIconHasAPicture)
{
    ASSERT_FALSE(context->m_skin.treeIcons.isEmpty());
    for (int n = 0; n < context->m_skin.treeIcons.size(); ++n)
        EXPECT_FALSE(context->m_skin.treeIcons[n].pixmap(16, 16).isNull()) << "tree icon " << n;
    // The live tree's device and channel icons among them.
    for (int kind = 1; kind <= 3; ++kind)
        EXPECT_FALSE(context->GetTreeIcon(kind, 0).pixmap(16, 16).isNull()) << "kind " << kind;
}

TEST_F(ShippedSkinTest, TheMainWindowsIconAndTitleBandAreFiles)
{
    for (const char* name : {"IPC", "titleBack"}) {
        const QFileInfo file(context->GetIconPath(QLatin1String(name), QStringLiteral("MainWnd")));
        EXPECT_TRUE(file.isFile()) << name << ": " << file.filePath().toStdString();
    }
}

}  // namespace
