// The device management tab of the staged program on devsim's demo devices, under Xvfb, driven
// with real X input: the tab lists the managed devices, a network search lists devsim's devices
// with the managed ones in red, and a device deleted and then added from the search is managed
// (and in the live tree) again.
#include "tests/e2e/E2eRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHash>

#include <vector>

namespace {

constexpr int kWindowDeadlineMs = 30000;
constexpr int kSearchDeadlineMs = 30000;
// The captions of the tab row; the device tab is the fourth.
const QRect kTabRow(1, 45, 690, 14);
constexpr int kCaptionGap = 12;
constexpr int kDeviceTab = 3;
// The device list page, in the main window: the managed table above the result table.
const QRect kManagedRows(215, 120, 785, 250);
const QRect kResultRows(215, 470, 785, 190);
const QPoint kSearchButton(270, 443);
const QPoint kManagedRow2(274, 170);
const QPoint kDeleteButton(493, 98);
const QPoint kProtocolsTitle(974, 443);
const QPoint kKlwOption(542, 468);
const QPoint kSelectAll(870, 443);
const QPoint kAddFoundButton(381, 443);
const QSize kDeviceDialogSize(600, 350);
const QPoint kDialogPassword(480, 235);
const QPoint kDialogSave(425, 314);
// The live tree in the monitor tab; online it shows the root, the SK recorder with its 16
// channels, and GT, KLW and YOKO, which report themselves as cameras, one row each.
const QRect kTreeArea(4, 66, 200, 560);
constexpr int kTreeRowsOnline = 1 + 17 + 3;
constexpr int kTreeDeadlineMs = 45000;
// The title of the panel's PTZ section, below the tree: a click closes the section, and the tree
// takes its room.
const QPoint kPtzSectionTitle(64, 424);
const QSize kPromptSize(425, 180);
const QPoint kPromptOk(262, 150);

// Whether a button's caption is drawn in the dark text of an enabled button (a disabled one is grey).
bool DarkText(const QImage& image, const QRect& area)
{
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 60)
                return true;
    return false;
}

// Pixels of the red text of managed rows.
int RedPixels(const QImage& image, const QRect& area)
{
    int red = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                ++red;
        }
    }
    return red;
}

// The bands of screen lines in `area` that hold red text: one per managed result row.
int RedRows(const QImage& image, const QRect& area)
{
    int rows = 0;
    bool inRow = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const bool red = RedPixels(image, QRect(area.left(), y, area.width(), 1)) > 0;
        if (red && !inRow)
            ++rows;
        inRow = red;
    }
    return rows;
}

class DevicesE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    }

    void LogIn(e2e::XWindow* main)
    {
        QString error;
        ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("secret1"), main, &error)) << error.toStdString();
    }

    void Pause(int ms) { run.Pause(ms); }

    void OpenDeviceTab(const QPoint& origin)
    {
        Pause(1000);
        const std::vector<int> tabs = e2e::CaptionMiddles(run.Screenshot(), kTabRow.translated(origin), kCaptionGap);
        ASSERT_GT(tabs.size(), static_cast<size_t>(kDeviceTab));
        ASSERT_TRUE(run.Click(QPoint(tabs[kDeviceTab], origin.y() + kTabRow.center().y())));
        const QRect managed = kManagedRows.translated(origin);
        ASSERT_TRUE(run.WaitUntil([&] { return e2e::IsNonUniform(run.Screenshot(), managed); }, kWindowDeadlineMs));
    }

    // Starts a search and waits until the search button is back; returns the red result rows.
    int Search(const QPoint& origin)
    {
        const QRect button(origin + kSearchButton - QPoint(30, 6), QSize(60, 12));
        EXPECT_TRUE(DarkText(run.Screenshot(), button));
        EXPECT_TRUE(run.Click(origin + kSearchButton));
        bool disabled = false;
        const bool back = run.WaitUntil(
            [&] {
                const bool enabled = DarkText(run.Screenshot(), button);
                disabled = disabled || !enabled;
                return disabled && enabled;
            },
            kSearchDeadlineMs);
        EXPECT_TRUE(back) << "the search did not end";
        return RedRows(run.Screenshot(), kResultRows.translated(origin));
    }

    e2e::E2eRun run{QStringLiteral("devices")};
};

TEST_F(DevicesE2e, SearchListsTheDemoDevicesWithManagedRowsInRed)
{
    e2e::XWindow main;
    LogIn(&main);
    const QPoint origin = main.geometry.topLeft();
    OpenDeviceTab(origin);
    run.SaveScreenshot(QStringLiteral("device-tab"));

    const int red = Search(origin);
    const QImage shot = run.SaveScreenshot(QStringLiteral("device-page"));
    shot.save(QString::fromLocal8Bit(qgetenv("TAVREN_E2E_OUT")) + QStringLiteral("/device-page.png"));
    // The four demo devices are all managed. Three answer with the address and port they are
    // managed under and show red; the camera of the YOKO family answers with its family's port,
    // not the free port the test's devsim plays it on, so it counts as another device.
    EXPECT_EQ(3, red);
    EXPECT_EQ(0, RedPixels(shot, kManagedRows.translated(origin)));
}

TEST_F(DevicesE2e, ADeletedDeviceComesBackFromTheSearch)
{
    e2e::XWindow main;
    LogIn(&main);
    const QPoint origin = main.geometry.topLeft();
    OpenDeviceTab(origin);
    ASSERT_TRUE(run.Click(origin + kManagedRow2));
    ASSERT_TRUE(run.Click(origin + kDeleteButton));
    e2e::XWindow prompt;
    ASSERT_TRUE(run.WaitForWindow(kPromptSize, kWindowDeadlineMs, &prompt)) << "no delete question";
    ASSERT_TRUE(run.Click(prompt.geometry.topLeft() + kPromptOk));
    Pause(1000);
    run.SaveScreenshot(QStringLiteral("deleted"));

    // Now two found devices are not managed: the KLW recorder and the YOKO camera (see above).
    EXPECT_EQ(2, Search(origin));
    // Check the KLW rows only: open the protocol options, choose KLW, select all.
    ASSERT_TRUE(run.Click(origin + kProtocolsTitle));
    Pause(500);
    ASSERT_TRUE(run.Click(origin + kKlwOption));
    ASSERT_TRUE(run.Click(origin + kSelectAll));
    Pause(300);
    ASSERT_TRUE(run.Click(origin + kAddFoundButton));
    // One checked row: the device dialog, filled from the search; the password is typed anew.
    e2e::XWindow dialog;
    ASSERT_TRUE(run.WaitForWindow(kDeviceDialogSize, kWindowDeadlineMs, &dialog)) << "no device dialog";
    run.SaveScreenshot(QStringLiteral("add-dialog"));
    ASSERT_TRUE(run.Click(dialog.geometry.topLeft() + kDialogPassword));
    ASSERT_TRUE(run.Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(run.Type(QStringLiteral("demo1234")));
    ASSERT_TRUE(run.Click(dialog.geometry.topLeft() + kDialogSave));
    // The result row of the added device is marked as managed at once.
    int red = 0;
    const bool marked = run.WaitUntil(
        [&] {
            red = RedRows(run.Screenshot(), kResultRows.translated(origin));
            return red == 3;
        },
        kWindowDeadlineMs);
    run.SaveScreenshot(QStringLiteral("added-back"));
    EXPECT_TRUE(marked) << "red result rows: " << red;

    // The live tree has it again, online with its channels.
    const std::vector<int> tabs = e2e::CaptionMiddles(run.Screenshot(), kTabRow.translated(origin), kCaptionGap);
    ASSERT_TRUE(run.Click(QPoint(tabs[0], origin.y() + kTabRow.center().y())));
    Pause(500);
    ASSERT_TRUE(run.Click(origin + kPtzSectionTitle));
    const QRect tree = kTreeArea.translated(origin);
    std::vector<e2e::Band> rows;
    const bool online = run.WaitUntil(
        [&] {
            rows = e2e::InkBands(run.Screenshot(), tree);
            return static_cast<int>(rows.size()) >= kTreeRowsOnline;
        },
        kTreeDeadlineMs);
    run.SaveScreenshot(QStringLiteral("live-tree"));
    EXPECT_TRUE(online) << "rows in the live tree: " << rows.size();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
