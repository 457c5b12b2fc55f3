// The seeded live view: channel 0 of each device of the account in the given windows, the grid
// that holds them, and the account's restore switched on.
#include "app/seed/PreviewSeed.h"

#include "app/mainwnd/preview/PreviewFile.h"
#include "tests/app/core/CoreTestUtil.h"

#include <gtest/gtest.h>

#include <QSettings>

namespace {

using preview::RestoreWnd;

// Each test starts with the account admin, two devices in the order Gate, Yard, and no preview
// file yet.
class PreviewSeedTest : public ::testing::Test {
protected:
    coretest::TempTree tree;

    void SetUp() override
    {
        // The account comes before its devices, which are stored under it. A failed assertion in
        // SetUp makes gtest skip the test body.
        ASSERT_TRUE(seed::SeedAccount(tree.Root(), QStringLiteral("admin"), QStringLiteral("s3cret")).ok);
        const QList<seed::SeedDevice> devices = {
            {QStringLiteral("Gate"), 0, QStringLiteral("127.0.1.1"), 5000, QStringLiteral("u"), QStringLiteral("p"), 1},
            {QStringLiteral("Yard"), 1, QStringLiteral("127.0.1.2"), 5001, QStringLiteral("u"), QStringLiteral("p"), 4},
        };
        ASSERT_TRUE(seed::SeedDevices(tree.Root(), QStringLiteral("admin"), devices).ok);
    }

    // Reads the file anew on each call, so a test sees the latest seeding. It is empty when there
    // is no layout to read, which the refusal test relies on.
    std::optional<preview::RestoreLayout> Layout() const
    {
        return preview::ReadLayout(tree.Path(QStringLiteral("User/admin/preview.xml")));
    }
};

TEST(PreviewSeedGridTest, SmallestSquareHoldingTheWindow)
{
    // Windows count from 0, so a highest window of n needs n + 1 cells, rounded up to a square: 3
    // needs 4 and gets 4, while 4 needs 5 and gets 9.
    const std::pair<int, int> rows[] = {{0, 1}, {1, 4}, {3, 4}, {4, 9}, {7, 9}, {9, 16}, {63, 64}};
    for (const auto& [highest, grid] : rows)
        EXPECT_EQ(seed::GridFor(highest), grid) << highest;
}

TEST_F(PreviewSeedTest, EachDeviceInTurnFromWindowZero)
{
    // An empty window list means one window for each device. Two devices take windows 0 and 1, and
    // two cells need a grid of 4.
    ASSERT_TRUE(seed::SeedPreview(tree.Root(), QStringLiteral("admin"), {}).ok);
    const auto layout = Layout();
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->screenNumber, 4);
    ASSERT_EQ(layout->windows.size(), 2u);
    EXPECT_EQ(layout->windows[0].wndNo, 0);
    EXPECT_EQ(layout->windows[1].wndNo, 1);
    EXPECT_NE(layout->windows[0].devId, layout->windows[1].devId);
    EXPECT_EQ(layout->windows[0].channelNo, 0);
    QSettings config(tree.Path(QStringLiteral("User/admin/Config.ini")), QSettings::IniFormat);
    EXPECT_EQ(config.value(QStringLiteral("Basic/RecoverPreview")).toString(), QStringLiteral("true"));
}

TEST_F(PreviewSeedTest, GivenWindowsAndTheirGrid)
{
    ASSERT_TRUE(seed::SeedPreview(tree.Root(), QStringLiteral("admin"), {3, 7}).ok);
    const auto layout = Layout();
    ASSERT_TRUE(layout);
    // The highest window decides the grid, not the number of windows: 7 needs 8 cells, so the grid
    // is 9.
    EXPECT_EQ(layout->screenNumber, 9);
    ASSERT_EQ(layout->windows.size(), 2u);
    EXPECT_EQ(layout->windows[0].wndNo, 3);
    EXPECT_EQ(layout->windows[1].wndNo, 7);

    // More windows than devices: only the devices there are.
    ASSERT_TRUE(seed::SeedPreview(tree.Root(), QStringLiteral("admin"), {5}).ok);
    // One given window takes one device, and the new layout replaces the earlier one instead of
    // adding to it.
    EXPECT_EQ(Layout()->windows.size(), 1u);
}

TEST_F(PreviewSeedTest, OnlyTheDevicesOfANamePrefix)
{
    ASSERT_TRUE(seed::SeedPreview(tree.Root(), QStringLiteral("admin"), {}).ok);
    // The id is not known in advance, so it is taken from a full layout, where the second window
    // holds Yard.
    const int yard = Layout()->windows.at(1).devId;
    ASSERT_TRUE(seed::SeedPreview(tree.Root(), QStringLiteral("admin"), {}, QStringLiteral("Ya")).ok);
    const auto layout = Layout();
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->windows.size(), 1u);
    // Windows are counted over the matching devices only, so Yard moves from window 1 to 0 and a
    // grid of 1 is enough.
    EXPECT_EQ(layout->windows[0].wndNo, 0);
    EXPECT_EQ(layout->windows[0].devId, yard);
    EXPECT_EQ(layout->screenNumber, 1);

    // A prefix that matches nothing is no error: the seeding succeeds and writes a layout without
    // windows.
    ASSERT_TRUE(seed::SeedPreview(tree.Root(), QStringLiteral("admin"), {}, QStringLiteral("Nothing")).ok);
    EXPECT_TRUE(Layout()->windows.empty());
}

TEST_F(PreviewSeedTest, RefusesAnUnknownAccountOrWindow)
{
    EXPECT_FALSE(seed::SeedPreview(tree.Root(), QStringLiteral("nobody"), {}).ok);
    // 64 and -1 lie just outside the range 0 to 63. The last check shows that none of the refusals
    // wrote a file.
    EXPECT_FALSE(seed::SeedPreview(tree.Root(), QStringLiteral("admin"), {64}).ok);
    EXPECT_FALSE(seed::SeedPreview(tree.Root(), QStringLiteral("admin"), {-1}).ok);
    EXPECT_FALSE(Layout());
}

}  // namespace
