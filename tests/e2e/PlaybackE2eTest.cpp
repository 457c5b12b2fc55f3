// The playback window of the staged program on devsim's demo devices, under Xvfb, driven with
// real X input: a device search for yesterday's recordings, a result played in a cell with a
// moving picture, and a result downloaded through the download list into a file.
#include "tests/e2e/E2eRun.h"
#include "tests/e2e/TreeView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {

constexpr int kWindowDeadlineMs = 30000;
constexpr int kOnlineDeadlineMs = 45000;

// The playback window lies on the main window; places inside it.
const QPoint kPlaybackTab(120, 52);
// The device tree of the search page. Its rows are found on the screen, as the headers above it
// may change height: its viewport on a column between the names and the check boxes, its rows in
// the name column. Across, the tree's columns stand where the page puts them: the arrows of
// device rows, the boxes of channels.
const QRgb kTreeBase = qRgb(255, 255, 255);
constexpr int kTreeBlankX = 152;
constexpr int kTreeNamesLeft = 8;
constexpr int kTreeNamesRight = 148;
constexpr int kPanelTop = 60;
constexpr int kPanelBottom = 400;
constexpr int kDeviceArrowX = 36;
constexpr int kChannelBoxX = 162;
// Rows: Root, GT-NVR-Lobby, its channel, KLW-DVR-Yard, four channels, SK-NVR-Hall, its channel 1.
constexpr int kGtRow = 1;
constexpr int kYardRow = 3;
// With KLW-DVR-Yard folded: Root, GT-NVR-Lobby, its channel, KLW-DVR-Yard, SK-NVR-Hall, channel 1.
constexpr int kHallChannel1FoldedRow = 5;
const QPoint kCalendarTopLeft(9, 333);
const QSize kCalendarSize(232, 108);
const QPoint kSearchButton(127, 613);
const QPoint kResultButton(210, 613);
const QPoint kTimeLineTopLeft(285, 650);
const QSize kTimeLineSize(672, 4);
const QPoint kCell0TopLeft(300, 110);
const QSize kCellSize(150, 100);
const QPoint kStopButton(348, 566);
const QPoint kDownloadListHeader(50, 669);
constexpr int kDownloadDeadlineMs = 90000;
// The first row of the download list in the display area.
const QPoint kDownloadRowTopLeft(253, 67);
const QSize kDownloadRowSize(500, 65);
// Inside the result list window.
const QPoint kFirstRowPlay(510, 180);
const QPoint kFirstRowDownload(594, 180);
// The calendar marks today on grey.
const QRgb kTodayGrey = qRgb(160, 160, 164);

// Where the tree's rows stand: the middle line of row 0 and the distance between rows.
struct TreeRowPlaces {
    int firstMiddle = 0;
    int pitch = 0;
    int Middle(int row) const { return firstMiddle + row * pitch; }
};

bool FindTreeRows(const QImage& shot, const QPoint& origin, TreeRowPlaces* rows)
{
    const e2e::Band viewport =
        e2e::LongestRun(shot, origin.x() + kTreeBlankX, origin.y() + kPanelTop, origin.y() + kPanelBottom, kTreeBase);
    const std::vector<e2e::Band> bands =
        e2e::TreeRows(shot, viewport, origin.x() + kTreeNamesLeft, origin.x() + kTreeNamesRight);
    if (static_cast<int>(bands.size()) <= kYardRow)
        return false;
    // Two device rows carry the same arrow and icon, so their middles are exactly rows apart.
    rows->pitch = (e2e::Middle(bands[kYardRow]) - e2e::Middle(bands[kGtRow])) / (kYardRow - kGtRow);
    rows->firstMiddle = e2e::Middle(bands[kGtRow]) - kGtRow * rows->pitch;
    return rows->pitch > 0;
}

// The middle of the run of today's grey in the calendar.
bool FindToday(const QImage& shot, const QRect& area, QPoint* centre)
{
    int count = 0;
    long sumX = 0;
    long sumY = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (shot.pixel(x, y) == kTodayGrey) {
                ++count;
                sumX += x;
                sumY += y;
            }
        }
    }
    if (count < 20)
        return false;
    *centre = QPoint(static_cast<int>(sumX / count), static_cast<int>(sumY / count));
    return true;
}

class PlaybackE2e : public ::testing::Test {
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

    // The result list: a window of its own, neither the main window nor a prompt.
    bool FindResultList(e2e::XWindow* found)
    {
        return run.WaitUntil(
            [&] {
                for (const e2e::XWindow& window : run.VisibleWindows()) {
                    if (window.geometry.width() > 600 && window.geometry.width() < 900 && window.geometry.height() > 500) {
                        *found = window;
                        return true;
                    }
                }
                return false;
            },
            kWindowDeadlineMs);
    }

    // A small window that is neither of the program's big ones: a prompt.
    bool FindPrompt(e2e::XWindow* found)
    {
        return run.WaitUntil(
            [&] {
                for (const e2e::XWindow& window : run.VisibleWindows()) {
                    if (window.geometry.width() > 100 && window.geometry.width() < 600 && window.geometry.height() < 400) {
                        *found = window;
                        return true;
                    }
                }
                return false;
            },
            kWindowDeadlineMs);
    }

    e2e::E2eRun run{QStringLiteral("playback")};
    QProcess* program = nullptr;
};

TEST_F(PlaybackE2e, SearchPlayAndDownloadARecording)
{
    e2e::XWindow main;
    LogIn(&main);
    const QPoint origin = main.geometry.topLeft();
    // The devices log in by themselves.
    for (const QString& name : run.DeviceNames()) {
        if (name.startsWith(QLatin1String("SK"))) {
            ASSERT_TRUE(run.WaitUntil([&] { return run.DeviceLogins(name) > 0; }, kOnlineDeadlineMs))
                << name.toStdString();
        }
    }
    Pause(3000);
    ASSERT_TRUE(run.Click(origin + kPlaybackTab));
    Pause(2000);
    run.SaveScreenshot(QStringLiteral("01-playback"));

    // SK-NVR-Hall channel 1, yesterday; KLW-DVR-Yard's channels folded away.
    TreeRowPlaces rows;
    ASSERT_TRUE(FindTreeRows(run.Screenshot(), origin, &rows)) << "no device tree";
    ASSERT_TRUE(run.Click(QPoint(origin.x() + kDeviceArrowX, rows.Middle(kYardRow))));
    Pause(500);
    const QImage folded = run.SaveScreenshot(QStringLiteral("01b-folded"));
    const QPoint boxCentre(origin.x() + kChannelBoxX, rows.Middle(kHallChannel1FoldedRow));
    const QRect box(boxCentre - QPoint(3, 3), QSize(7, 7));
    // The box's inside is blank until the tick shows in it.
    ASSERT_FALSE(e2e::IsNonUniform(folded, box)) << "no empty box at the channel's row";
    for (int attempt = 0; attempt < 3 && !e2e::IsNonUniform(run.Screenshot(), box); ++attempt) {
        ASSERT_TRUE(run.Click(boxCentre));
        Pause(700);
    }
    ASSERT_TRUE(e2e::IsNonUniform(run.Screenshot(), box)) << "the channel's box is not ticked";
    QPoint today;
    ASSERT_TRUE(FindToday(run.Screenshot(), QRect(origin + kCalendarTopLeft, kCalendarSize), &today));
    ASSERT_TRUE(run.Click(today));
    ASSERT_TRUE(run.Key(QStringLiteral("Left")));
    Pause(300);
    const QImage idle = run.SaveScreenshot(QStringLiteral("02-ticked"));
    ASSERT_TRUE(run.Click(origin + kSearchButton));
    Pause(2000);
    ASSERT_TRUE(run.Click(origin + kResultButton));
    Pause(2000);
    e2e::XWindow results;
    ASSERT_TRUE(FindResultList(&results)) << "no result list";
    const QImage listed = run.SaveScreenshot(QStringLiteral("03-results"));
    // 24 rows of 30-minute files from 08:00 to 20:00; the time line is coloured 08:00-20:00 only.
    const QRect timeLine(origin + kTimeLineTopLeft, kTimeLineSize);
    const int hourWidth = kTimeLineSize.width() / 24;
    auto lineAt = [&](const QImage& shot, double hour) {
        return shot.pixel(timeLine.left() + static_cast<int>(hour * hourWidth), timeLine.center().y());
    };
    const QRgb grey = lineAt(listed, 2);
    EXPECT_EQ(lineAt(listed, 22.5), grey);
    EXPECT_NE(lineAt(listed, 10.25), grey);
    EXPECT_NE(lineAt(listed, 15.25), grey);

    // Play the first row: a moving picture in cell 0.
    ASSERT_TRUE(run.Click(results.geometry.topLeft() + kFirstRowPlay));
    const QRect cell(origin + kCell0TopLeft, kCellSize);
    ASSERT_TRUE(run.WaitUntil([&] { return e2e::IsNonUniform(run.Screenshot(), cell); }, kWindowDeadlineMs));
    Pause(1500);
    const QImage first = run.SaveScreenshot(QStringLiteral("04-playing"));
    Pause(1500);
    const QImage later = run.SaveScreenshot(QStringLiteral("05-playing-later"));
    EXPECT_NE(first.copy(cell), later.copy(cell)) << "cell 0 stands still";

    // Stopped, the cell is idle again; a download of the channel may then start.
    ASSERT_TRUE(run.Click(origin + kStopButton));
    ASSERT_TRUE(run.WaitUntil([&] { return run.Screenshot().copy(cell) == idle.copy(cell); }, kWindowDeadlineMs))
        << "cell 0 still shows a picture";

    // Download the first row: the download list shows it running and then done, and the file
    // holds the recording.
    ASSERT_TRUE(run.Click(origin + kResultButton));
    ASSERT_TRUE(FindResultList(&results));
    Pause(1000);
    ASSERT_TRUE(run.Click(results.geometry.topLeft() + kFirstRowDownload));
    e2e::XWindow prompt;
    ASSERT_TRUE(FindPrompt(&prompt)) << "no prompt after the download";
    run.SaveScreenshot(QStringLiteral("06-added"));
    ASSERT_TRUE(run.Click(prompt.geometry.center()));
    ASSERT_TRUE(run.Key(QStringLiteral("Return")));
    Pause(500);
    // The result list, on top, goes away with Escape; the download page is picked.
    ASSERT_TRUE(run.Click(results.geometry.topLeft() + QPoint(200, 10)));
    ASSERT_TRUE(run.Key(QStringLiteral("Escape")));
    Pause(500);
    ASSERT_TRUE(run.Click(origin + kDownloadListHeader));
    const QDir folder(run.RunTree() + QStringLiteral("/User/admin/DeviceRecord"));
    QStringList files;
    auto fileSize = [&] {
        files = folder.entryList({QStringLiteral("*SK-NVR-Hall_1_*")}, QDir::Files);
        return files.isEmpty() ? qint64(0) : QFileInfo(folder.filePath(files.first())).size();
    };
    // The device sends at the recording's pace: the file grows and the row counts up while it does.
    ASSERT_TRUE(run.WaitUntil([&] { return fileSize() > 0; }, kDownloadDeadlineMs))
        << "no downloaded file in " << folder.path().toStdString();
    const QRect row(origin + kDownloadRowTopLeft, kDownloadRowSize);
    const QImage early = run.SaveScreenshot(QStringLiteral("07-downloading"));
    const qint64 earlySize = fileSize();
    EXPECT_TRUE(run.WaitUntil([&] { return fileSize() > earlySize && run.Screenshot().copy(row) != early.copy(row); },
                              kDownloadDeadlineMs))
        << "the download does not move on";
    run.SaveScreenshot(QStringLiteral("08-downloading-later"));
    ASSERT_FALSE(files.isEmpty());
    // The name: protocol, device, channel and the recording's start, as a raw H.264 file.
    EXPECT_TRUE(files.first().contains(QStringLiteral("_SK-NVR-Hall_1_"))) << files.first().toStdString();
    EXPECT_TRUE(files.first().endsWith(QStringLiteral("_080000.h264"))) << files.first().toStdString();
    EXPECT_EQ(program->state(), QProcess::Running);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
