// The playback window of the staged program on devsim's demo devices, under Xvfb, driven with
// real X input: device searches for yesterday's recordings, results played in cells with moving
// pictures, paused, seeked, sped up, snapshots and clips read back with ffprobe, a playback by
// time of two channels steered on the time line, and a result downloaded through the download
// list into a file.
#include "tests/e2e/E2eRun.h"
#include "tests/e2e/PlaybackRow.h"
#include "tests/e2e/PlaybackSteps.h"
#include "tests/e2e/TreeView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <iostream>
#include <memory>

namespace {

using namespace e2e::playback;

constexpr int kDownloadDeadlineMs = 90000;
constexpr int kFinishDeadlineMs = 240000;
// A small recorder added for the download that runs to its end: with GT-NVR-Lobby,
// KLW-DVR-Yard, SK-NVR-Hall and YOKO-IPC-Gate folded, its channel stands at row 6.
const QString kSmallDevice = QStringLiteral("SK-Mini");
constexpr int kFoldRows[] = {1, 2, 3, 4};
constexpr int kSmallChannelRow = 6;
constexpr int kSmallFileSeconds = 120;
const QByteArray kSmallDeviceElement =
    "<Device name=\"SK-Mini\" family=\"SK\" ip=\"127.0.1.9\" user=\"admin\" password=\"demo1234\" type=\"21\" "
    "serial=\"SK20260099\" mac=\"00:1A:2B:00:09:01\" alarmIn=\"1\" alarmOut=\"1\">"
    "<Channels count=\"1\" width=\"352\" height=\"288\" fps=\"10\" subWidth=\"176\" subHeight=\"144\" subFps=\"5\"/>"
    "<Record days=\"2\" from=\"08:00\" to=\"08:06\" fileMinutes=\"2\" type=\"regular\"/>"
    "</Device>";
// SK-NVR-Hall's channel 1 is a 1920 x 1080 picture.
constexpr int kHallWidth = 1920;
constexpr int kHallHeight = 1080;
constexpr int kClipMs = 4000;
// The progress bar of a download row, its finished colour, and how much of its width is green at
// the end.
constexpr int kProgressBarFromTop = 67;
const QRgb kProgressGreen = qRgb(0, 190, 0);
constexpr double kFullBarShare = 0.95;

// The live view's device tree, its first window and its tool bar; the local page of the playback
// window, open, with its tree and search button.
const QRect kLiveTreeArea(4, 81, 200, 540);
const QPoint kLivePtzSectionTitle(64, 424);
constexpr int kLiveRowsOnline = 1 + 1 + 1 + 17 + 1;
constexpr int kLiveRowHallChannel1 = 4;
const QRect kLiveWindow0(240, 90, 180, 120);
const QPoint kLiveRecordButton(410, 77);
const QPoint kLiveStopAllRecordButton(485, 77);
constexpr int kManualRecordMs = 8000;
// The first row of the result list, inside its window: number, time span and links.
const QRect kFirstResultRow(20, 168, 620, 24);
const QPoint kFirstLocalRowPlay(482, 180);
const QPoint kLocalRecordHeaderBelow(50, 648);
const QRect kLocalTreeArea(10, 150, 200, 120);
constexpr int kLocalArrowX = 26;
constexpr int kLocalNameX = 110;
constexpr int kLocalRowHallChannel1 = 4;
const QPoint kLocalCalendarTopLeft(9, 333);
const QSize kLocalCalendarSize(232, 108);
const QPoint kLocalSearchButton(209, 625);

using PlaybackE2e = e2e::PlaybackRow;

TEST_F(PlaybackE2e, SearchPlayPauseSeekAndCaptureARecording)
{
    Prepare();
    UseAviFiles();
    ASSERT_EQ(1, QSettings(run.GlobalConfig(), QSettings::IniFormat).value(QStringLiteral("Storyage/RecordType")).toInt());
    LogInAndOpen({QStringLiteral("SK-NVR-Hall")});
    // SK-NVR-Hall channel 1, yesterday; KLW-DVR-Yard's channels folded away.
    ASSERT_TRUE(page->ToggleDevice(kYardRow));
    run.SaveScreenshot(QStringLiteral("01b-folded"));
    SearchYesterday({kHallChannel1FoldedRow}, QStringLiteral("02"));
    // 24 rows of 30-minute files from 08:00 to 20:00; the time line is coloured 08:00-20:00 only.
    const QImage listed = run.Screenshot();
    const QRect timeLine(page->At(kTimeLineTopLeft), kTimeLineSize);
    const int hourWidth = kTimeLineSize.width() / 24;
    auto lineAt = [&](const QImage& shot, double hour) {
        return shot.pixel(timeLine.left() + static_cast<int>(hour * hourWidth), timeLine.center().y());
    };
    const QRgb grey = lineAt(listed, 2);
    EXPECT_EQ(lineAt(listed, 22.5), grey);
    EXPECT_NE(lineAt(listed, 10.25), grey);
    EXPECT_NE(lineAt(listed, 15.25), grey);

    // Play the first row: a moving picture in cell 0.
    ASSERT_TRUE(page->PlayRow(results, 0));
    ASSERT_TRUE(page->WaitForMovingCell(0, kWindowDeadlineMs)) << "cell 0 shows no moving picture";
    run.SaveScreenshot(QStringLiteral("03-playing"));

    // Pause freezes the picture; play again moves it on.
    ASSERT_TRUE(run.Click(page->At(kPlayPauseButton)));
    run.Pause(1500);
    run.SaveScreenshot(QStringLiteral("04-paused"));
    EXPECT_FALSE(page->CellMoves(0, 2000)) << "cell 0 moves while paused";
    ASSERT_TRUE(run.Click(page->At(kPlayPauseButton)));
    EXPECT_TRUE(run.WaitUntil([&] { return page->CellMoves(0, 1000); }, kWindowDeadlineMs)) << "cell 0 does not resume";

    // The slider's handle dragged to the middle seeks there: the handle stands near the middle
    // afterwards, and the picture goes on moving.
    const QPoint start = page->At(kProgressLeft) + QPoint(3, 0);
    const QPoint middle = page->At(kProgressLeft) + QPoint(kProgressWidth / 2, 0);
    const QRect aroundMiddle(middle - QPoint(kProgressWidth / 10, 8), QSize(kProgressWidth / 5, 16));
    const QImage beforeSeek = run.Screenshot();
    ASSERT_TRUE(run.Drag(start, middle));
    run.Pause(3500);
    const QImage afterSeek = run.SaveScreenshot(QStringLiteral("05-seeked"));
    EXPECT_NE(beforeSeek.copy(aroundMiddle), afterSeek.copy(aroundMiddle)) << "the slider's handle is not near the middle";
    EXPECT_TRUE(page->CellMoves(0, 1500)) << "cell 0 stands still after the seek";

    // A snapshot and a clip of the cell: files of the picture's size that ffprobe reads.
    const QString pictures = UserFolder(QStringLiteral("Picture"));
    const QString clips = UserFolder(QStringLiteral("ManualRecord"));
    ASSERT_TRUE(run.Click(page->At(kSnapshotButton)));
    ASSERT_TRUE(run.WaitUntil([&] { return !FilesIn(pictures, QStringLiteral("*")).isEmpty(); }, kWindowDeadlineMs))
        << "no snapshot in " << pictures.toStdString();
    const QStringList snapshots = FilesIn(pictures, QStringLiteral("*"));
    ASSERT_EQ(snapshots.size(), 1);
    EXPECT_TRUE(snapshots.first().startsWith(QStringLiteral("SK-NVR-Hall_1_0CapTime_"))) << snapshots.first().toStdString();
    EXPECT_TRUE(snapshots.first().endsWith(QStringLiteral(".jpg"))) << snapshots.first().toStdString();
    run.Pause(1000);
    const e2e::MediaProbe picture = e2e::ProbeMedia(pictures + QLatin1Char('/') + snapshots.first());
    EXPECT_EQ(picture.codec, QStringLiteral("mjpeg"));
    EXPECT_EQ(picture.width, kHallWidth);
    EXPECT_EQ(picture.height, kHallHeight);

    ASSERT_TRUE(run.Click(page->At(kClipButton)));
    run.Pause(kClipMs);
    run.SaveScreenshot(QStringLiteral("06-clip"));
    ASSERT_TRUE(run.Click(page->At(kClipButton)));
    run.Pause(1500);
    const QStringList clipFiles = FilesIn(clips, QStringLiteral("*"));
    ASSERT_EQ(clipFiles.size(), 1) << "clips in " << clips.toStdString() << ": " << clipFiles.join(' ').toStdString();
    // Player, "Net", device, channel, cell and the start; an AVI file as the setting asks.
    EXPECT_TRUE(clipFiles.first().contains(QRegularExpression(QStringLiteral("^\\d+_Net_SK-NVR-Hall_1_0_StartTime_\\d{8}_\\d{6}\\.avi$"))))
        << clipFiles.first().toStdString();
    const e2e::MediaProbe clip = e2e::ProbeMedia(clips + QLatin1Char('/') + clipFiles.first());
    EXPECT_EQ(clip.codec, QStringLiteral("h264"));
    EXPECT_EQ(clip.width, kHallWidth);
    EXPECT_EQ(clip.height, kHallHeight);
    EXPECT_GT(clip.seconds, 1.0);

    // Stopped, the cell is idle again.
    ASSERT_TRUE(run.Click(page->At(kStopButton)));
    const QRect cell = page->Cell(0);
    EXPECT_TRUE(run.WaitUntil([&] { return run.Screenshot().copy(cell) == idle.copy(cell); }, kWindowDeadlineMs))
        << "cell 0 still shows a picture";
    EXPECT_EQ(program->state(), QProcess::Running);
}

TEST_F(PlaybackE2e, FastPlaybackOnAGtDeviceShowsItsSpeed)
{
    Prepare();
    LogInAndOpen({QStringLiteral("GT-NVR-Lobby")});
    SearchYesterday({kGtChannelRow}, QStringLiteral("10"));
    ASSERT_TRUE(page->PlayRow(results, 0));
    ASSERT_TRUE(page->WaitForMovingCell(0, kWindowDeadlineMs)) << "cell 0 shows no moving picture";
    // The speed shows in the tips of the fast and slow buttons: "1X" at first, "2X" after fast,
    // and "1X" again after slow.
    const QPoint fastButton = page->At(kFastButton);
    const QImage normalTip = page->TipAt(fastButton);
    run.SaveScreenshot(QStringLiteral("11-normal"));
    EXPECT_TRUE(e2e::IsNonUniform(normalTip, normalTip.rect())) << "no tip at the fast button";
    ASSERT_TRUE(run.Click(fastButton));
    run.Pause(1000);
    const QImage fastTip = page->TipAt(fastButton);
    run.SaveScreenshot(QStringLiteral("12-fast"));
    EXPECT_NE(fastTip, normalTip) << "the tip shows no new speed after fast";
    EXPECT_TRUE(page->CellMoves(0, 1500)) << "cell 0 stands still at twice the speed";
    ASSERT_TRUE(run.Click(page->At(kSlowButton)));
    run.Pause(1000);
    const QImage slowTip = page->TipAt(fastButton);
    run.SaveScreenshot(QStringLiteral("13-normal-again"));
    EXPECT_EQ(slowTip, normalTip) << "the tip shows no normal speed after slow";
    ASSERT_TRUE(run.Click(page->At(kStopButton)));
}

TEST_F(PlaybackE2e, TimeLinePlaysTwoChannelsByTimeAndSeeks)
{
    Prepare();
    LogInAndOpen({QStringLiteral("SK-NVR-Hall")});
    ASSERT_TRUE(page->ToggleDevice(kYardRow));
    SearchYesterday({kHallChannel1FoldedRow, kHallChannel2FoldedRow}, QStringLiteral("20"));
    ASSERT_TRUE(page->CloseResults(results));
    // A double click at 10:00 on the time line plays both channels by time in cells 0 and 1 of
    // four shown cells.
    const QRect timeLine(page->At(kTimeLineTopLeft), kTimeLineSize);
    const int hourWidth = kTimeLineSize.width() / 24;
    const QPoint tenOClock(timeLine.left() + 10 * hourWidth, timeLine.center().y());
    const QPoint threeOClock(timeLine.left() + 15 * hourWidth, timeLine.center().y());
    ASSERT_TRUE(run.DoubleClick(tenOClock));
    const QRect grid(page->At(kGridTopLeft), QSize(3 * kGridCell.width(), 3 * kGridCell.height()));
    const QSize quarter(grid.width() / 2, grid.height() / 2);
    auto tile = [&](int n) {
        const QRect cell(grid.topLeft() + QPoint((n % 2) * quarter.width(), (n / 2) * quarter.height()), quarter);
        return cell.adjusted(8, 40, -8, -8);
    };
    // Cell 1's right part lies in no cell that plays when three cells a row are shown, and cells
    // 2 and 3 stand still: four cells shown.
    const QRect cell1Right = tile(1).adjusted(tile(1).width() * 3 / 5, 0, 0, 0);
    EXPECT_TRUE(run.WaitForMovingTiles({tile(0), cell1Right}, kDownloadDeadlineMs)) << "cells 0 and 1 do not both move";
    const QImage playing = run.SaveScreenshot(QStringLiteral("21-by-time"));
    run.Pause(1500);
    const QImage later = run.Screenshot();
    EXPECT_EQ(playing.copy(tile(2)), later.copy(tile(2))) << "cell 2 moves";
    EXPECT_EQ(playing.copy(tile(3)), later.copy(tile(3))) << "cell 3 moves";
    // The time line's marker, dragged from 10:00 and let go at 15:00, seeks both: the marker
    // stays there as the cells play on.
    const QRect marker(timeLine.left(), timeLine.bottom() + 6, timeLine.width(), 12);
    auto markerX = [&](const QImage& shot) {
        int sum = 0, count = 0;
        const QRgb base = shot.pixel(marker.right(), marker.center().y());
        for (int x = marker.left(); x <= marker.right(); ++x)
            if (shot.pixel(x, marker.center().y()) != base) {
                sum += x;
                ++count;
            }
        return count ? sum / count : -1;
    };
    const int before = markerX(playing);
    ASSERT_TRUE(run.Drag(QPoint(tenOClock.x(), marker.center().y()), QPoint(threeOClock.x(), marker.center().y())));
    EXPECT_TRUE(run.WaitUntil([&] { return markerX(run.Screenshot()) > threeOClock.x() - hourWidth / 2; }, kWindowDeadlineMs))
        << "the marker stays at " << before << " after the release at " << threeOClock.x();
    run.SaveScreenshot(QStringLiteral("22-seeked"));
    EXPECT_TRUE(run.WaitForMovingTiles({tile(0), tile(1)}, kDownloadDeadlineMs)) << "cells 0 and 1 stand still after the seek";
    ASSERT_TRUE(run.Click(page->At(kStopButton)));
}

TEST_F(PlaybackE2e, DownloadRunsToItsEndIntoAnAviFile)
{
    run.AddDevices(kSmallDeviceElement);
    Prepare();
    UseAviFiles();
    LogInAndOpen({kSmallDevice});
    for (int row : kFoldRows)
        ASSERT_TRUE(page->ToggleDevice(row));
    run.SaveScreenshot(QStringLiteral("30-folded"));
    SearchYesterday({kSmallChannelRow}, QStringLiteral("31"));
    page->NoteWindows();
    ASSERT_TRUE(page->DownloadRow(results, 0));
    ASSERT_TRUE(page->ConfirmPrompt()) << "no prompt after the download";
    ASSERT_TRUE(page->CloseResults(results));
    ASSERT_TRUE(run.Click(page->At(kDownloadListHeaderBelow)));
    const QString folder = UserFolder(QStringLiteral("DeviceRecord"));
    QStringList files;
    auto fileSize = [&] {
        files = FilesIn(folder, QStringLiteral("*SK-Mini_1_*"));
        return files.isEmpty() ? qint64(0) : QFileInfo(folder + QLatin1Char('/') + files.first()).size();
    };
    ASSERT_TRUE(run.WaitUntil([&] { return fileSize() > 0; }, kDownloadDeadlineMs))
        << "no downloaded file in " << folder.toStdString();
    run.SaveScreenshot(QStringLiteral("32-downloading"));
    // The row counts up until its bar runs full.
    const QRect row(page->At(kDownloadRowTopLeft), kDownloadRowSize);
    const int barY = row.top() + kProgressBarFromTop;
    auto greenShare = [&](const QImage& shot) {
        int green = 0;
        for (int x = row.left(); x <= row.right(); ++x)
            for (int y = barY - 3; y <= barY + 3; ++y)
                if (shot.pixel(x, y) == kProgressGreen) {
                    ++green;
                    break;
                }
        return double(green) / row.width();
    };
    QElapsedTimer downloading;
    downloading.start();
    EXPECT_TRUE(run.WaitUntil([&] { return greenShare(run.Screenshot()) > kFullBarShare; }, kFinishDeadlineMs))
        << "the row's bar does not run full";
    std::cout << "download of " << fileSize() << " bytes took " << downloading.elapsed() << " ms" << std::endl;
    run.SaveScreenshot(QStringLiteral("33-done"));
    // The file is closed once the device has sent everything: an AVI file only reads as one
    // then, as its header and index are written last.
    ASSERT_EQ(files.size(), 1);
    const QString path = folder + QLatin1Char('/') + files.first();
    EXPECT_TRUE(run.WaitUntil(
        [&] {
            run.Pause(2000);
            return !e2e::ProbeMedia(path).codec.isEmpty();
        },
        kFinishDeadlineMs))
        << "the file is never closed";
    std::cout << "closed after " << downloading.elapsed() << " ms" << std::endl;
    const qint64 size = fileSize();
    run.Pause(3000);
    EXPECT_EQ(fileSize(), size) << "the file grows after it was closed";
    // Protocol, device, channel and the recording's start: 08:00 of yesterday.
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(files.first().section(QLatin1Char('_'), 1).toStdString(),
              QStringLiteral("SK-Mini_1_%1_080000.avi").arg(yesterday).toStdString());
    // Kept beside the screenshots to be looked at.
    const QString kept = QString::fromLocal8Bit(qgetenv("TAVREN_E2E_OUT")) + QStringLiteral("/playback/downloaded.avi");
    QFile::remove(kept);
    QFile::copy(path, kept);
    const e2e::MediaProbe probe = e2e::ProbeMedia(path);
    EXPECT_EQ(probe.codec, QStringLiteral("h264"));
    EXPECT_EQ(probe.width, 352);
    EXPECT_EQ(probe.height, 288);
    EXPECT_NEAR(probe.seconds, kSmallFileSeconds, kSmallFileSeconds * 0.05);
    EXPECT_EQ(program->state(), QProcess::Running);
}

TEST_F(PlaybackE2e, ALocalManualSearchFindsTheLiveViewsRecordingAndPlaysIt)
{
    Prepare();
    QString error;
    ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("secret1"), &main, &error, &program)) << error.toStdString();
    const QPoint origin = main.geometry.topLeft();
    // The live view: the device tree's rows once every device is online, the PTZ section closed.
    ASSERT_TRUE(run.Click(origin + kLivePtzSectionTitle));
    const QRect tree = kLiveTreeArea.translated(origin);
    std::vector<e2e::Band> rows;
    ASSERT_TRUE(run.WaitUntil(
        [&] {
            rows = e2e::InkBands(run.Screenshot(), tree);
            return static_cast<int>(rows.size()) >= kLiveRowsOnline;
        },
        e2e::kOnlineDeadlineMs))
        << "rows in the live tree: " << rows.size();
    const int pitch = rows[1].top - rows[0].top;
    const QPoint hallChannel1(tree.left() + 60, rows[0].top + kLiveRowHallChannel1 * pitch + (rows[0].bottom - rows[0].top) / 2);
    // SK-NVR-Hall channel 1 into window 0, recorded by hand for a few seconds.
    ASSERT_TRUE(run.DoubleClick(hallChannel1));
    const QRect window0 = kLiveWindow0.translated(origin);
    ASSERT_TRUE(run.WaitForMovingTiles({window0}, kWindowDeadlineMs)) << "window 0 shows no moving video";
    ASSERT_TRUE(run.Click(window0.center()));
    ASSERT_TRUE(run.Click(origin + kLiveRecordButton));
    run.Pause(kManualRecordMs);
    run.SaveScreenshot(QStringLiteral("50-recording"));
    ASSERT_TRUE(run.Click(origin + kLiveStopAllRecordButton));
    const QString recordings = UserFolder(QStringLiteral("ManualRecord"));
    ASSERT_TRUE(run.WaitUntil([&] { return !FilesIn(recordings, QStringLiteral("*")).isEmpty(); }, kWindowDeadlineMs))
        << "no manual recording in " << recordings.toStdString();
    run.Pause(2000);
    run.SaveScreenshot(QStringLiteral("51-recorded"));

    // The local page of the playback window: the recorder's channel 1 picked, today's manual
    // recordings searched.
    page = std::make_unique<e2e::PlaybackPage>(run, main);
    ASSERT_TRUE(page->Open());
    ASSERT_TRUE(run.Click(page->At(kLocalRecordHeaderBelow)));
    run.Pause(1000);
    const QRect localTree = kLocalTreeArea.translated(origin);
    auto localRows = [&] { return e2e::InkBands(run.Screenshot(), localTree); };
    // GT-NVR-Lobby (row 1) and then KLW-DVR-Yard (row 2) folded: SK-NVR-Hall's channel 1 at row 4.
    for (int fold : {1, 2}) {
        const std::vector<e2e::Band> before = localRows();
        ASSERT_GT(static_cast<int>(before.size()), fold) << "rows in the local tree: " << before.size();
        ASSERT_TRUE(run.Click(QPoint(localTree.left() + kLocalArrowX, e2e::Middle(before[static_cast<size_t>(fold)]))));
        run.Pause(500);
    }
    const std::vector<e2e::Band> folded = localRows();
    ASSERT_GT(static_cast<int>(folded.size()), kLocalRowHallChannel1) << "rows in the local tree: " << folded.size();
    ASSERT_TRUE(run.Click(QPoint(localTree.left() + kLocalNameX, e2e::Middle(folded[kLocalRowHallChannel1]))));
    run.Pause(500);
    // Today, as the recording was made today.
    QPoint today;
    ASSERT_TRUE(e2e::FindToday(run.Screenshot(), QRect(page->At(kLocalCalendarTopLeft), kLocalCalendarSize), &today));
    ASSERT_TRUE(run.Click(today));
    run.Pause(500);
    idle = run.SaveScreenshot(QStringLiteral("52-local"));
    ASSERT_TRUE(run.Click(page->At(kLocalSearchButton)));
    ASSERT_TRUE(page->FindResultList(&results)) << "no result list after the local search";
    run.Pause(1000);
    // One row: the recording, with its "Play" link; the row below it is empty.
    const QImage found = run.SaveScreenshot(QStringLiteral("53-local-results"));
    const QRect firstRow(results.geometry.topLeft() + kFirstResultRow.topLeft(), kFirstResultRow.size());
    EXPECT_TRUE(e2e::IsNonUniform(found, firstRow)) << "the local search finds no recording";
    EXPECT_FALSE(e2e::IsNonUniform(found, firstRow.translated(0, kResultRowPitch))) << "more than one recording";
    // Its "Play" link, first in a local row's cell, plays it in cell 0 and puts the list away.
    ASSERT_TRUE(run.Click(results.geometry.topLeft() + kFirstLocalRowPlay));
    EXPECT_TRUE(page->WaitForMovingCell(0, kWindowDeadlineMs)) << "the recording does not play in cell 0";
    run.SaveScreenshot(QStringLiteral("54-local-playing"));
    EXPECT_EQ(program->state(), QProcess::Running);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
