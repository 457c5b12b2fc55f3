// The playback window when the device stops sending, on the staged program under Xvfb: a
// playback whose stream stalls ends and leaves its cell idle, and a download whose device
// freezes ends as failed in the download list, its file no longer growing. Both wait out the
// program's own no-data limits, so the rows are slow.
#include "tests/e2e/PlaybackRow.h"

#include <QCoreApplication>

namespace {

using namespace e2e::playback;
using PlaybackStallE2e = e2e::PlaybackRow;

const QString kHall = QStringLiteral("SK-NVR-Hall");
// The program ends a playback without data after 10 s and marks a download without data as
// stalled after 30 s; both are then reported within a few seconds.
constexpr int kPlaybackEndDeadlineMs = 60000;
constexpr int kDownloadFailDeadlineMs = 120000;
constexpr int kDownloadStartDeadlineMs = 90000;
constexpr int kStillMs = 5000;
// The download row's status text and its progress bar.
const QRect kStatusText(0, 44, 150, 20);
constexpr int kProgressBarFromTop = 67;
const QRgb kProgressGreen = qRgb(0, 190, 0);

TEST_F(PlaybackStallE2e, AStalledPlaybackEndsAndItsCellGoesIdle)
{
    Prepare();
    LogInAndOpen({kHall});
    ASSERT_TRUE(page->ToggleDevice(kYardRow));
    SearchYesterday({kHallChannel1FoldedRow}, QStringLiteral("40"));
    ASSERT_TRUE(page->PlayRow(results, 0));
    ASSERT_TRUE(page->WaitForMovingCell(0, kWindowDeadlineMs)) << "cell 0 shows no moving picture";
    run.SaveScreenshot(QStringLiteral("41-playing"));
    ASSERT_EQ(QStringLiteral("OK"), run.DevsimCommand(QStringLiteral("stall %1 on").arg(kHall)).left(2));
    // The picture stands still, then the session ends and the cell is idle again.
    EXPECT_TRUE(run.WaitUntil([&] { return !page->CellMoves(0, 1500); }, kWindowDeadlineMs)) << "cell 0 moves while stalled";
    run.SaveScreenshot(QStringLiteral("42-stalled"));
    const QRect cell = page->Cell(0);
    EXPECT_TRUE(run.WaitUntil([&] { return run.Screenshot().copy(cell) == idle.copy(cell); }, kPlaybackEndDeadlineMs))
        << "cell 0 is not idle after the stall";
    run.SaveScreenshot(QStringLiteral("43-ended"));
    ASSERT_EQ(QStringLiteral("OK"), run.DevsimCommand(QStringLiteral("stall %1 off").arg(kHall)).left(2));
    // The device plays again once it sends.
    ASSERT_TRUE(page->ShowResults(&results));
    ASSERT_TRUE(page->PlayRow(results, 0));
    EXPECT_TRUE(page->WaitForMovingCell(0, kWindowDeadlineMs)) << "no playback after the stall ended";
    EXPECT_EQ(program->state(), QProcess::Running);
}

TEST_F(PlaybackStallE2e, AFrozenDeviceFailsItsDownload)
{
    Prepare();
    LogInAndOpen({kHall});
    ASSERT_TRUE(page->ToggleDevice(kYardRow));
    SearchYesterday({kHallChannel1FoldedRow}, QStringLiteral("45"));
    page->NoteWindows();
    ASSERT_TRUE(page->DownloadRow(results, 0));
    ASSERT_TRUE(page->ConfirmPrompt()) << "no prompt after the download";
    ASSERT_TRUE(page->CloseResults(results));
    ASSERT_TRUE(run.Click(page->At(kDownloadListHeaderBelow)));
    const QString files = QStringLiteral("*SK-NVR-Hall_1_*");
    auto fileSize = [&] { return page->DownloadedBytes(files); };
    auto grows = [&] { return page->DownloadGrows(files, 1000); };
    ASSERT_TRUE(run.WaitUntil(grows, kDownloadStartDeadlineMs)) << "the download does not start";
    const QRect row(page->At(kDownloadRowTopLeft), kDownloadRowSize);
    const QRect status = kStatusText.translated(row.topLeft());
    const QImage running = run.SaveScreenshot(QStringLiteral("46-downloading"));
    ASSERT_EQ(QStringLiteral("OK"), run.DevsimCommand(QStringLiteral("freeze %1 on").arg(kHall)).left(2));
    // The file stops growing; the row's text turns from the percentage to the failure and then
    // stays, with the bar short of its end.
    EXPECT_TRUE(run.WaitUntil([&] { return !grows(); }, kWindowDeadlineMs)) << "the file grows while frozen";
    const QImage stopped = run.SaveScreenshot(QStringLiteral("47-frozen"));
    EXPECT_TRUE(run.WaitUntil([&] { return run.Screenshot().copy(status) != stopped.copy(status); }, kDownloadFailDeadlineMs))
        << "the row's status does not change";
    run.Pause(kStillMs);
    const QImage failed = run.SaveScreenshot(QStringLiteral("48-failed"));
    run.Pause(kStillMs);
    EXPECT_EQ(run.Screenshot().copy(status), failed.copy(status)) << "the row's status goes on changing";
    EXPECT_NE(failed.copy(status), running.copy(status));
    EXPECT_NE(failed.pixel(row.right(), row.top() + kProgressBarFromTop), kProgressGreen) << "the bar runs full";
    ASSERT_EQ(QStringLiteral("OK"), run.DevsimCommand(QStringLiteral("freeze %1 off").arg(kHall)).left(2));
    // A failed download is not started again: the file stays as it is once the device is back.
    const qint64 size = fileSize();
    run.Pause(kStillMs);
    EXPECT_EQ(fileSize(), size) << "the failed download goes on";
    EXPECT_EQ(program->state(), QProcess::Running);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
