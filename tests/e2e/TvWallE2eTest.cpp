// The TV wall of the staged program on devsim's demo devices and a decoder of devsim served by
// the test adapter, under Xvfb, driven with real X input: the administrator lays out a monitor,
// binds the decoder to it (which logged in at start-up, so its screen division is known), switches
// it to one screen and back to four, and saves; then, in tour mode, gives the monitor's first screen
// a camera channel as its first source and applies it to the decoder.
#include "tests/e2e/E2eRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QColor>
#include <QFile>
#include <QRegularExpression>

#include <vector>

namespace {

const QRect kTabRow(1, 45, 690, 14);
constexpr int kCaptionGap = 10;
constexpr int kBusinessTab = 4;
constexpr int kDecoderType = 4;
// The TV-wall item of the business tab's tool box.
const QPoint kTvWallItem(33, 138);
// A monitor drawn on the canvas with the rubber band, corner to corner.
const QPoint kMonitorFrom(236, 119);
const QPoint kMonitorTo(456, 299);
// Inside the monitor the canvas keeps, below its title bar.
const QPoint kMonitorFace(342, 216);
// The option pane's tree: the root's arrow and the first device below it once opened.
const QPoint kTreeRootArrow(12, 182);
const QPoint kFirstTreeChild(75, 200);
// The wall's Save button.
const QPoint kSaveButton(843, 655);
// Where the canvas's own coordinates start, and its grid's cell.
const QPoint kCanvasOrigin(213, 96);
constexpr int kCell = 20;
const QColor kCanvasColour(174, 177, 185);
const QColor kFaceColour(241, 242, 243);
// A monitor's title bar: its height, and the close button's side at its right end (the division
// switch stands left of it).
constexpr int kTitleBar = 23;
constexpr int kTitleButton = 21;
// The option pane's tour-mode button.
const QPoint kTourModeButton(158, 163);
// In tour mode: the first device's arrow and its first channel once opened, the first row of the
// output's source list, and the Apply button.
const QPoint kFirstDeviceArrow(30, 200);
const QPoint kFirstChannel(95, 218);
const QPoint kFirstSource(925, 272);
const QPoint kApplyButton(887, 657);

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TvWallE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.AddDevices("<Device name=\"Hall\" family=\"GT\" ip=\"127.0.1.9\" user=\"admin\" password=\"demo1234\" "
                       "decoder=\"1\" outputs=\"4\"><Channels count=\"1\" width=\"176\" height=\"144\" fps=\"5\"/>"
                       "</Device>");
        run.ServeWithTestAdapter(QStringLiteral("Hall"), kDecoderType);
        QString error;
        ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    }

    void ClickTab(const e2e::XWindow& main, int index)
    {
        const QRect row = kTabRow.translated(main.geometry.topLeft());
        const std::vector<QRect> tabs = e2e::CaptionRuns(run.Screenshot(), row, kCaptionGap);
        ASSERT_GT(static_cast<int>(tabs.size()), index) << "tabs found: " << tabs.size();
        ASSERT_TRUE(run.Click(tabs[static_cast<size_t>(index)].center()));
        run.Pause(800);
    }

    bool ClickIn(const e2e::XWindow& main, const QPoint& place)
    {
        const bool clicked = run.Click(main.geometry.topLeft() + place);
        run.Pause(400);
        return clicked;
    }

    // A drag the toolkit takes for drag and drop: it starts only after the pointer has moved a
    // little while the button is held, and the target sees moves over it before the drop.
    bool DragDrop(const QPoint& from, const QPoint& to)
    {
        if (!run.Press(from))
            return false;
        for (int step = 1; step <= 8; ++step) {
            run.Pause(100);
            if (!run.MoveTo(from + (to - from) * step / 8))
                return false;
        }
        run.Pause(300);
        const bool released = run.Release();
        run.Pause(800);
        return released;
    }

    // The value of `field` in devsim's stats line of the decoder.
    QString Stat(const QString& field)
    {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(" %1=(\\S*)").arg(field)).match(run.DevsimCommand(QStringLiteral("stats Hall")));
        return match.hasMatch() ? match.captured(1) : QString();
    }

    bool WaitStat(const QString& field, const QString& value)
    {
        for (int tries = 0; tries < 50; ++tries) {
            if (Stat(field) == value)
                return true;
            run.Pause(200);
        }
        return false;
    }

    e2e::E2eRun run{QStringLiteral("tvwall")};
};

TEST_F(TvWallE2e, AMonitorBoundToTheDecoderShowsAChannelOnItsScreen)
{
    e2e::XWindow main;
    QString error;
    ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("secret1"), &main, &error)) << error.toStdString();
    run.Pause(2000);
    ClickTab(main, kBusinessTab);
    ASSERT_TRUE(ClickIn(main, kTvWallItem));
    run.Pause(1000);
    run.SaveScreenshot(QStringLiteral("tvwall"));
    ASSERT_TRUE(run.Drag(main.geometry.topLeft() + kMonitorFrom, main.geometry.topLeft() + kMonitorTo));
    run.Pause(800);
    run.SaveScreenshot(QStringLiteral("monitor"));
    ASSERT_TRUE(ClickIn(main, kTreeRootArrow));
    ASSERT_TRUE(DragDrop(main.geometry.topLeft() + kFirstTreeChild, main.geometry.topLeft() + kMonitorFace));
    run.SaveScreenshot(QStringLiteral("bound"));

    // The decoder logged in at start-up and its split view was read: the monitor shows four
    // screens. One screen makes the decoder show one output (mode 0), four its split view (mode 2).
    EXPECT_EQ(Stat("div"), "2");
    const int monitorRight = (kMonitorTo.x() - kCanvasOrigin.x()) / kCell * kCell;
    const int monitorTop = (kMonitorFrom.y() - kCanvasOrigin.y()) / kCell * kCell;
    const QPoint divSwitch = main.geometry.topLeft() + kCanvasOrigin +
                             QPoint(monitorRight - 1 - kTitleButton - kTitleButton / 2, monitorTop + kTitleBar / 2);
    ASSERT_TRUE(run.Click(divSwitch));
    EXPECT_TRUE(WaitStat("div", "0")) << run.DevsimCommand(QStringLiteral("stats Hall")).toStdString();
    run.SaveScreenshot(QStringLiteral("one-screen"));
    ASSERT_TRUE(run.Click(divSwitch));
    EXPECT_TRUE(WaitStat("div", "2")) << run.DevsimCommand(QStringLiteral("stats Hall")).toStdString();
    run.SaveScreenshot(QStringLiteral("four-screens"));
    ASSERT_TRUE(ClickIn(main, kSaveButton));
    run.Pause(1000);
    const QImage saved = run.SaveScreenshot(QStringLiteral("saved"));

    // The layout file holds the one monitor, bound to the decoder, where the canvas shows it.
    const QByteArray layout = ReadFile(run.RunTree() + QStringLiteral("/User/admin/TVWall.xml"));
    const QRegularExpressionMatch monitor =
        QRegularExpression(QStringLiteral("<MONITOR [^>]*LEFT=\"(\\d+)\" TOP=\"(\\d+)\" WIDTH=\"(\\d+)\" "
                                          "HEIGHT=\"(\\d+)\"[^>]*DEVID=\"(\\d+)\""))
            .match(QString::fromUtf8(layout));
    ASSERT_TRUE(monitor.hasMatch()) << layout.toStdString();
    EXPECT_EQ(layout.count("<MONITOR "), 1);
    EXPECT_TRUE(layout.contains("SCRN=\"4\"")) << layout.toStdString();
    EXPECT_TRUE(ReadFile(run.RunTree() + QStringLiteral("/User/admin/data.xml"))
                    .contains(QStringLiteral("ID=\"%1\"").arg(monitor.captured(5)).toUtf8()));
    const QRect rect(monitor.captured(1).toInt(), monitor.captured(2).toInt(), monitor.captured(3).toInt(),
                     monitor.captured(4).toInt());
    const QPoint origin = main.geometry.topLeft() + kCanvasOrigin;
    // Below the title bar, in the first screen and above its centred text: the monitor's face.
    const QPoint face = origin + QPoint(rect.left() + rect.width() / 4, rect.top() + kTitleBar + kCell / 2);
    // Half a cell right of the monitor, between the grid's lines: the canvas.
    const QPoint around = origin + QPoint(rect.right() + kCell / 2, rect.top() + kCell / 2 + rect.height() / 2 / kCell * kCell);
    EXPECT_EQ(QColor(saved.pixel(face)), kFaceColour) << QColor(saved.pixel(face)).name().toStdString();
    EXPECT_EQ(QColor(saved.pixel(around)), kCanvasColour) << QColor(saved.pixel(around)).name().toStdString();

    ASSERT_TRUE(ClickIn(main, kTourModeButton));
    run.Pause(1000);
    // The first screen: the decoder's first output.
    ASSERT_TRUE(run.Click(face));
    run.Pause(1900);
    ASSERT_TRUE(ClickIn(main, kTreeRootArrow));
    ASSERT_TRUE(ClickIn(main, kFirstDeviceArrow));
    run.SaveScreenshot(QStringLiteral("tour-read"));
    ASSERT_TRUE(DragDrop(main.geometry.topLeft() + kFirstChannel, main.geometry.topLeft() + kFirstSource));
    run.SaveScreenshot(QStringLiteral("tour-dropped"));
    ASSERT_TRUE(ClickIn(main, kApplyButton));
    run.Pause(1500);
    const QImage applied = run.SaveScreenshot(QStringLiteral("tour-applied"));

    // The decoder took the channel as the first source of its first output, and nothing else.
    const QString stats = run.DevsimCommand(QStringLiteral("stats Hall"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(" tour0=\\d+:0@127\\.0\\.1\\.1:\\d+/ch0 ")).match(stats).hasMatch())
        << stats.toStdString();
    for (const char* other : {" tour1=0:none", " tour2=0:none", " tour3=0:none"})
        EXPECT_TRUE(stats.contains(QLatin1String(other))) << stats.toStdString();
    // The screen's text changed from the empty screen's to the source's.
    const QRect screenText(origin + rect.topLeft() + QPoint(kCell, kCell * 2),
                           QSize(rect.width() - 2 * kCell, rect.height() - 3 * kCell));
    EXPECT_LT(e2e::MatchingShare(saved.copy(screenText), applied.copy(screenText)), 1.0);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
