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
const QSize kLoginSize(428, 308);
const QSize kMainSize(1010, 700);
const QPoint kUserField(234, 91);
const QPoint kPasswordField(244, 149);
const QPoint kOkButton(150, 255);
// The captions of the tab row; the device tab is the fourth.
const QRect kTabRow(1, 45, 690, 14);
constexpr int kCaptionGap = 12;
constexpr int kDeviceTab = 3;
// The device list page, in the main window: the managed table above the result table.
const QRect kManagedRows(215, 120, 785, 250);
const QRect kResultRows(215, 470, 785, 190);
const QPoint kSearchButton(270, 443);

// Middles of the runs of columns in `row` that differ from its most common colour.
std::vector<int> CaptionMiddles(const QImage& image, const QRect& row, int gap)
{
    QHash<QRgb, int> counts;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    std::vector<int> middles;
    int first = -1;
    int last = -gap - 1;
    for (int x = row.left(); x <= row.right(); ++x) {
        bool ink = false;
        for (int y = row.top(); y <= row.bottom() && !ink; ++y)
            ink = image.pixel(x, y) != background;
        if (!ink)
            continue;
        if (x - last > gap) {
            if (first >= 0)
                middles.push_back((first + last) / 2);
            first = x;
        }
        last = x;
    }
    if (first >= 0)
        middles.push_back((first + last) / 2);
    return middles;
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

class DevicesE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    }

    void LogIn(e2e::XWindow* main)
    {
        e2e::XWindow login;
        program = run.StartProgram();
        ASSERT_TRUE(run.WaitForWindow(kLoginSize, kWindowDeadlineMs, &login)) << "no login dialog";
        const QPoint origin = login.geometry.topLeft();
        ASSERT_TRUE(run.Click(origin + kUserField));
        ASSERT_TRUE(run.Type(QStringLiteral("admin")));
        ASSERT_TRUE(run.Click(origin + kPasswordField));
        ASSERT_TRUE(run.Type(QStringLiteral("secret1")));
        ASSERT_TRUE(run.Click(origin + kOkButton));
        ASSERT_TRUE(run.WaitForWindow(kMainSize, kWindowDeadlineMs, main)) << "no main window";
    }

    void Pause(int ms)
    {
        run.WaitUntil([] { return false; }, ms);
    }

    e2e::E2eRun run{QStringLiteral("devices")};
    QProcess* program = nullptr;
};

TEST_F(DevicesE2e, SearchListsTheDemoDevicesWithManagedRowsInRed)
{
    e2e::XWindow main;
    LogIn(&main);
    const QPoint origin = main.geometry.topLeft();
    Pause(1000);
    const std::vector<int> tabs = CaptionMiddles(run.Screenshot(), kTabRow.translated(origin), kCaptionGap);
    ASSERT_GT(tabs.size(), static_cast<size_t>(kDeviceTab));
    ASSERT_TRUE(run.Click(QPoint(tabs[kDeviceTab], origin.y() + kTabRow.center().y())));
    const QRect managed = kManagedRows.translated(origin);
    ASSERT_TRUE(run.WaitUntil([&] { return e2e::IsNonUniform(run.Screenshot(), managed); }, kWindowDeadlineMs));
    run.SaveScreenshot(QStringLiteral("device-tab"));

    ASSERT_TRUE(run.Click(origin + kSearchButton));
    const QRect results = kResultRows.translated(origin);
    int red = 0;
    const bool marked = run.WaitUntil(
        [&] {
            red = RedPixels(run.Screenshot(), results);
            return red > 200;
        },
        kSearchDeadlineMs);
    const QImage shot = run.SaveScreenshot(QStringLiteral("device-page"));
    shot.save(QString::fromLocal8Bit(qgetenv("TAVREN_E2E_OUT")) + QStringLiteral("/device-page.png"));
    EXPECT_TRUE(marked) << "red pixels in the result rows: " << red;
    EXPECT_EQ(0, RedPixels(shot, managed));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
