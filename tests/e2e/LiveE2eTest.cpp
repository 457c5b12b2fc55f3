// The live view of the staged program on devsim's demo devices, under Xvfb, driven with real X
// input: the device tree fills with channels once the devices are online, and double clicks on
// channels bring moving video into the cells of the display, drawn through X11.
#include "tests/e2e/E2eRun.h"
#include "tests/e2e/LiveGrid.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <string>
#include <vector>

namespace {

using e2e::TileCell;
using e2e::TileCore;

constexpr int kWindowDeadlineMs = 30000;
constexpr int kTreeDeadlineMs = 45000;
// The device tree in the main window: the left panel's device section, below its title, with the
// PTZ section below it closed.
const QRect kTreeArea(4, 81, 200, 540);
const QPoint kPtzSectionTitle(64, 424);
// The grid's tool buttons, acting on the active window.
const QPoint kStopButton(260, 77);
const QPoint kSnapshotButton(335, 77);
const QPoint kAudioButton(592, 77);
const QRect kAudioButtonArea(562, 68, 60, 18);
// Root, then GT, KLW, the recorder SK with its 16 channels, and YOKO. The devices that report
// themselves as cameras are one row each, standing for their only channel.
constexpr int kRowsOnline = 1 + 1 + 1 + 17 + 1;
constexpr int kRowGt = 1;
constexpr int kRowKlw = 2;
constexpr int kRowSk = 3;
constexpr int kRowSkChannel1 = 4;
constexpr int kSkChannels = 16;
// SK-NVR-Hall is away this long when it reboots.
constexpr int kRebootSeconds = 15;
constexpr int kReconnectDeadlineMs = 120000;

// Every picture file under `root`, for the failure message.
std::string PicturesUnder(const QString& root)
{
    std::string found;
    QDirIterator it(root, {QStringLiteral("*.jpg"), QStringLiteral("*.bmp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found += it.next().toStdString() + " ";
    return found;
}

class LiveE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    }

    void LogIn(e2e::XWindow* main)
    {
        QString error;
        ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("secret1"), main, &error, &program))
            << error.toStdString();
    }

    void Pause(int ms)
    {
        run.WaitUntil([] { return false; }, ms);
    }

    // Waits until every device shows its channels; the rows of the tree, top to bottom.
    std::vector<e2e::Band> WaitForOnlineTree(const QRect& tree)
    {
        std::vector<e2e::Band> rows;
        run.WaitUntil(
            [&] {
                rows = e2e::InkBands(run.Screenshot(), tree);
                return static_cast<int>(rows.size()) >= kRowsOnline;
            },
            kTreeDeadlineMs);
        return rows;
    }

    // Every tile of the first `count` windows shows moving video (an idle cell's picture stands
    // still), no two alike.
    void ExpectMovingTiles(const QRect& main, int count, int columns, const QString& name)
    {
        std::vector<QRect> tiles;
        for (int window = 0; window < count; ++window)
            tiles.push_back(TileCore(main, window, columns));
        const bool playing = run.WaitForMovingTiles(tiles, kReconnectDeadlineMs);
        const QImage first = run.SaveScreenshot(name);
        ASSERT_TRUE(playing) << name.toStdString() << ": not every window shows moving video";
        for (int a = 0; a < count; ++a)
            for (int b = a + 1; b < count; ++b)
                EXPECT_NE(first.copy(TileCore(main, a, columns)), first.copy(TileCore(main, b, columns)))
                    << name.toStdString() << ": windows " << a << " and " << b;
    }

    e2e::E2eRun run{QStringLiteral("live")};
    QProcess* program = nullptr;
};

TEST_F(LiveE2e, DoubleClickedChannelsShowMovingVideo)
{
    e2e::XWindow main;
    LogIn(&main);
    const QRect tree = kTreeArea.translated(main.geometry.topLeft());
    ASSERT_TRUE(run.Click(main.geometry.topLeft() + kPtzSectionTitle));

    // The four devices log in by themselves; each online device shows its channels.
    std::vector<e2e::Band> rows;
    const bool online = run.WaitUntil(
        [&] {
            rows = e2e::InkBands(run.Screenshot(), tree);
            return static_cast<int>(rows.size()) >= kRowsOnline;
        },
        kTreeDeadlineMs);
    const QImage idle = run.SaveScreenshot(QStringLiteral("tree-online"));
    ASSERT_TRUE(online) << "rows in the tree: " << rows.size();
    const int pitch = rows[1].top - rows[0].top;
    ASSERT_GT(pitch, 8);
    auto rowCentre = [&](int row) {
        return QPoint(tree.left() + 60, rows[0].top + row * pitch + (rows[0].bottom - rows[0].top) / 2);
    };

    // Two cameras and two recorder channels fill windows 0-3 in turn.
    for (int row : {kRowGt, kRowKlw, kRowSkChannel1, kRowSkChannel1 + 1}) {
        ASSERT_TRUE(run.DoubleClick(rowCentre(row)));
        Pause(300);
    }
    ExpectMovingTiles(main.geometry, 4, 2, QStringLiteral("four-windows"));
    const QImage later = run.SaveScreenshot(QStringLiteral("four-windows-later"));

    // Window 3 closed from the tool bar shows the idle cell again; the others play on.
    ASSERT_TRUE(run.Click(TileCore(main.geometry, 3).center()));
    ASSERT_TRUE(run.Click(main.geometry.topLeft() + kStopButton));
    const bool blank = run.WaitUntil(
        [&] { return run.Screenshot().copy(TileCore(main.geometry, 3)) == idle.copy(TileCore(main.geometry, 3)); },
        kWindowDeadlineMs);
    const QImage closed = run.SaveScreenshot(QStringLiteral("window-3-closed"));
    EXPECT_TRUE(blank) << "window 3 still shows a picture";
    // The moving mark of the test picture crosses the whole cell, not only its middle.
    EXPECT_NE(later.copy(TileCell(main.geometry, 0)), closed.copy(TileCell(main.geometry, 0)));

    // A snapshot of window 0 is a JPEG of the channel's size under the name the display chose:
    // device, channel word and number, time.
    ASSERT_TRUE(run.Click(TileCore(main.geometry, 0).center()));
    Pause(500);
    ASSERT_TRUE(run.Click(main.geometry.topLeft() + kSnapshotButton));
    Pause(500);
    run.SaveScreenshot(QStringLiteral("snapshot"));
    const QDir pictures(run.RunTree() + QStringLiteral("/User/admin/Picture"));
    QStringList files;
    EXPECT_TRUE(run.WaitUntil(
        [&] {
            files = pictures.entryList({QStringLiteral("*.jpg")}, QDir::Files);
            return !files.isEmpty() && QImage(pictures.filePath(files.first())).width() > 0;
        },
        kWindowDeadlineMs))
        << "no snapshot in " << pictures.path().toStdString() << "; pictures anywhere: " << PicturesUnder(run.RunTree());
    if (!files.isEmpty()) {
        EXPECT_TRUE(files.first().startsWith(QStringLiteral("GT-NVR-Lobby_Channel_1-"))) << files.first().toStdString();
        EXPECT_EQ(QSize(1280, 720), QImage(pictures.filePath(files.first())).size());
    }

    // Sound on in window 0, then in window 2: only window 2 keeps it, as its window's audio
    // button shows; without an audio device nothing hangs.
    for (int window : {0, 2}) {
        ASSERT_TRUE(run.Click(TileCore(main.geometry, window).center()));
        Pause(500);
        ASSERT_TRUE(run.Click(main.geometry.topLeft() + kAudioButton));
        Pause(500);
    }
    const QRect audio = kAudioButtonArea.translated(main.geometry.topLeft());
    const QImage soundIn2 = run.SaveScreenshot(QStringLiteral("sound-window-2")).copy(audio);
    ASSERT_TRUE(run.Click(TileCore(main.geometry, 0).center()));
    Pause(800);
    const QImage soundIn0 = run.SaveScreenshot(QStringLiteral("sound-window-0-off")).copy(audio);
    EXPECT_NE(soundIn2, soundIn0) << "window 0 kept its sound";
    EXPECT_TRUE(run.WaitUntil([&] { return run.Screenshot().copy(TileCore(main.geometry, 2)) != later.copy(TileCore(main.geometry, 2)); },
                              kWindowDeadlineMs))
        << "window 2 stands still after the sound changes";
    EXPECT_EQ(program->state(), QProcess::Running);
}

TEST_F(LiveE2e, OpenAllFillsSixteenWindowsThatComeBackAfterAReboot)
{
    e2e::XWindow main;
    LogIn(&main);
    const QRect tree = kTreeArea.translated(main.geometry.topLeft());
    ASSERT_TRUE(run.Click(main.geometry.topLeft() + kPtzSectionTitle));
    const std::vector<e2e::Band> rows = WaitForOnlineTree(tree);
    ASSERT_GE(static_cast<int>(rows.size()), kRowsOnline) << "rows in the tree: " << rows.size();
    const int pitch = rows[1].top - rows[0].top;
    const QPoint skRow(tree.left() + 60, rows[0].top + kRowSk * pitch + (rows[0].bottom - rows[0].top) / 2);

    // The recorder's menu ends with "Open All (Main Stream)", "Open All (Sub Stream)" and
    // "Close All Channels": from the bottom, the third entry.
    ASSERT_TRUE(run.RightClick(skRow));
    Pause(500);
    run.SaveScreenshot(QStringLiteral("sk-menu"));
    ASSERT_TRUE(run.Key(QStringLiteral("Up")));
    ASSERT_TRUE(run.Key(QStringLiteral("Up")));
    ASSERT_TRUE(run.Key(QStringLiteral("Up")));
    ASSERT_TRUE(run.Key(QStringLiteral("Return")));
    ExpectMovingTiles(main.geometry, kSkChannels, 4, QStringLiteral("sixteen-windows"));

    // The recorder reboots: its windows wait, then play again in the same places after one
    // new login.
    const int loginsBefore = run.DeviceLogins(QStringLiteral("SK-NVR-Hall"));
    ASSERT_TRUE(run.DevsimCommand(QStringLiteral("reboot SK-NVR-Hall %1").arg(kRebootSeconds)).startsWith(QStringLiteral("OK")));
    Pause(12000);
    // Meanwhile the recorder's channels have left the tree: the root and four devices remain.
    EXPECT_EQ(5u, e2e::InkBands(run.SaveScreenshot(QStringLiteral("sk-rebooting")), tree).size());
    ExpectMovingTiles(main.geometry, kSkChannels, 4, QStringLiteral("sixteen-windows-reconnected"));
    EXPECT_EQ(loginsBefore + 1, run.DeviceLogins(QStringLiteral("SK-NVR-Hall")));
    EXPECT_EQ(program->state(), QProcess::Running);
}

// A number from devsim's `stats` line of a device ("... key=value ..."); -1 without it.
int DevsimStat(e2e::E2eRun& run, const QString& device, const QString& key)
{
    const QString line = run.DevsimCommand(QStringLiteral("stats ") + device);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral(" %1=(\\d+)").arg(key)).match(line);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The cells of the grid with their title lines: below the grid's toolbar.
const QRect kCellsArea(222, 91, 784, 581);

// The title line of a cell of the grid (device and channel name), inside the cell's frame.
QRect TileTitle(const QRect& main, int window, int columns)
{
    const QRect cells = kCellsArea.translated(main.topLeft());
    const int w = cells.width() / columns;
    const int h = cells.height() / columns;
    return QRect(cells.left() + (window % columns) * w + 4, cells.top() + (window / columns) * h + 3, w - 8, 8);
}

TEST_F(LiveE2e, StreamsFollowTheWindowsAndOpenAllStartsAtTheActiveWindow)
{
    e2e::XWindow main;
    LogIn(&main);
    const QString sk = QStringLiteral("SK-NVR-Hall");
    const QRect tree = kTreeArea.translated(main.geometry.topLeft());
    ASSERT_TRUE(run.Click(main.geometry.topLeft() + kPtzSectionTitle));
    const std::vector<e2e::Band> rows = WaitForOnlineTree(tree);
    ASSERT_GE(static_cast<int>(rows.size()), kRowsOnline) << "rows in the tree: " << rows.size();
    const int pitch = rows[1].top - rows[0].top;
    const QPoint skRow(tree.left() + 60, rows[0].top + kRowSk * pitch + (rows[0].bottom - rows[0].top) / 2);
    auto openAll = [&] {
        ASSERT_TRUE(run.RightClick(skRow));
        Pause(500);
        for (int up = 0; up < 3; ++up)
            ASSERT_TRUE(run.Key(QStringLiteral("Up")));
        ASSERT_TRUE(run.Key(QStringLiteral("Return")));
    };
    auto streamsAre = [&](int open) {
        return run.WaitUntil([&] { return DevsimStat(run, sk, QStringLiteral("streams")) == open; }, kWindowDeadlineMs);
    };

    // From window 0: one stream per window, each started once.
    const int startsBefore = DevsimStat(run, sk, QStringLiteral("starts"));
    ASSERT_GE(startsBefore, 0) << run.DevsimCommand(QStringLiteral("stats ") + sk).toStdString();
    openAll();
    ExpectMovingTiles(main.geometry, kSkChannels, 4, QStringLiteral("streams-sixteen"));
    EXPECT_TRUE(streamsAre(kSkChannels)) << run.DevsimCommand(QStringLiteral("stats ") + sk).toStdString();
    EXPECT_EQ(startsBefore + kSkChannels, DevsimStat(run, sk, QStringLiteral("starts")));
    // Every title once more with the same window active, so that the frames match.
    ASSERT_TRUE(run.Click(TileCore(main.geometry, 5, 4).center()));
    Pause(800);
    const QImage reference = run.SaveScreenshot(QStringLiteral("streams-titles-from-0"));

    // Closing window 3 closes its stream on the device.
    ASSERT_TRUE(run.Click(TileCore(main.geometry, 3, 4).center()));
    Pause(500);
    ASSERT_TRUE(run.Click(main.geometry.topLeft() + kStopButton));
    EXPECT_TRUE(streamsAre(kSkChannels - 1)) << run.DevsimCommand(QStringLiteral("stats ") + sk).toStdString();
    run.SaveScreenshot(QStringLiteral("streams-window-3-closed"));

    // After a reboot each window that played starts its stream once again.
    const int startsBeforeReboot = DevsimStat(run, sk, QStringLiteral("starts"));
    ASSERT_TRUE(run.DevsimCommand(QStringLiteral("reboot %1 %2").arg(sk).arg(kRebootSeconds)).startsWith(QStringLiteral("OK")));
    Pause(kRebootSeconds * 1000);
    EXPECT_TRUE(run.WaitUntil([&] { return DevsimStat(run, sk, QStringLiteral("streams")) == kSkChannels - 1; },
                              kReconnectDeadlineMs))
        << run.DevsimCommand(QStringLiteral("stats ") + sk).toStdString();
    // Late starts would show here.
    Pause(5000);
    run.SaveScreenshot(QStringLiteral("streams-after-reboot"));
    EXPECT_EQ(kSkChannels - 1, DevsimStat(run, sk, QStringLiteral("streams")));
    EXPECT_EQ(startsBeforeReboot + kSkChannels - 1, DevsimStat(run, sk, QStringLiteral("starts")));

    // "Close All Channels", then "Open All" from window 2: channel 1 lands in window 2 and the
    // walk wraps to windows 0 and 1.
    ASSERT_TRUE(run.RightClick(skRow));
    Pause(500);
    ASSERT_TRUE(run.Key(QStringLiteral("Up")));
    ASSERT_TRUE(run.Key(QStringLiteral("Return")));
    EXPECT_TRUE(streamsAre(0)) << run.DevsimCommand(QStringLiteral("stats ") + sk).toStdString();
    ASSERT_TRUE(run.Click(TileCore(main.geometry, 2, 4).center()));
    Pause(500);
    openAll();
    EXPECT_TRUE(streamsAre(kSkChannels)) << run.DevsimCommand(QStringLiteral("stats ") + sk).toStdString();
    Pause(3000);
    ASSERT_TRUE(run.Click(TileCore(main.geometry, 5, 4).center()));
    Pause(800);
    const QImage shifted = run.SaveScreenshot(QStringLiteral("streams-titles-from-2"));
    for (int channel = 0; channel < kSkChannels; ++channel) {
        const int window = (channel + 2) % kSkChannels;
        EXPECT_EQ(reference.copy(TileTitle(main.geometry, channel, 4)), shifted.copy(TileTitle(main.geometry, window, 4)))
            << "channel " << channel + 1 << " is not in window " << window;
    }
    EXPECT_EQ(program->state(), QProcess::Running);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
