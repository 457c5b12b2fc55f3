/*
 * Drives the playback tab through one user action per call, playing or downloading the first
 * search result, and counts the outcome in a tally. Both actions share one path: open the tab,
 * search, act on row 0, stop, then return to the monitor. An action that starts is counted twice,
 * as started and then as stopped or failed; one that never starts is counted once, as failed. The
 * device, channel and day chosen by the first successful setup are kept for later calls, along
 * with a picture of the idle cell.
 */
#include "tests/soak/SoakPlayback.h"

namespace soak {
namespace {

using namespace e2e::playback;

constexpr int kPromptLookMs = 500;
constexpr int kPromptCloseTries = 3;
constexpr int kSearchSettleMs = 2000;
constexpr int kPictureDeadlineMs = 20000;
constexpr int kIdleDeadlineMs = 10000;
constexpr int kDownloadStartDeadlineMs = 20000;
constexpr int kGrowthGapMs = 1000;
// After the stop the file stands still: two looks this far apart see the same size.
constexpr int kStillGapMs = 2000;
constexpr int kStopSettleMs = 1500;
// The download row's stop button, left of its delete button.
const QPoint kDownloadRowStop(970, 76);

}  // namespace

PlaybackActions::PlaybackActions(e2e::E2eRun& run, const e2e::XWindow& main, int foldRow, int channelRow,
                                 const QString& filePattern)
    : m_run(run), m_page(run, main), m_foldRow(foldRow), m_channelRow(channelRow), m_filePattern(filePattern)
{
}

// Stops at the first look that finds no prompt. The result matters to the search, which takes a
// closed prompt as failure.
bool PlaybackActions::ClosePrompts()
{
    // Bounded: a window that does not go away with its default button is not this step's.
    bool closed = false;
    for (int i = 0; i < kPromptCloseTries && m_page.ConfirmPrompt(kPromptLookMs); ++i)
        closed = true;
    return closed;
}

// Both actions end here on success and failure alike, so the next one begins from the monitor with
// prompts dealt with.
void PlaybackActions::Leave()
{
    ClosePrompts();
    m_page.BackToMonitor();
}

// Fills `why` only when it returns false; `results` is usable only after true.
bool PlaybackActions::OpenAndSearch(QString* why, e2e::XWindow* results)
{
    if (!m_page.Open()) {
        *why = QStringLiteral("the playback tab does not open");
        return false;
    }
    m_page.NoteWindows();
    // The flag is set only after every pick has succeeded, so later searches skip the tree and go
    // straight to the search button.
    if (!m_searchReady) {
        if (!m_page.MeasureTree()) {
            *why = QStringLiteral("no device tree");
            return false;
        }
        m_page.ToggleDevice(m_foldRow);
        if (!m_page.TickChannel(m_channelRow) || !m_page.PickYesterday()) {
            *why = QStringLiteral("the channel or the day cannot be picked");
            return false;
        }
        // Must be taken before anything plays in cell 0, because the playback check compares
        // against it after each stop.
        m_idleCell = m_run.Screenshot().copy(m_page.Cell(0));
        m_searchReady = true;
    }
    if (!m_run.Click(m_page.At(kSearchButton))) {
        *why = QStringLiteral("no search");
        return false;
    }
    m_run.Pause(kSearchSettleMs);
    // A device that is away answers the search with a prompt.
    if (ClosePrompts()) {
        m_run.SaveScreenshot(QStringLiteral("playback-search-prompt"));
        *why = QStringLiteral("a prompt instead of the search's results");
        return false;
    }
    if (!m_page.ShowResults(results)) {
        *why = QStringLiteral("no result list");
        return false;
    }
    return true;
}

// `underFault` is asked afresh at each count, so the start and the stop of one playback can carry
// different answers.
void PlaybackActions::RunPlayback(ActionTally& tally, const std::function<bool()>& underFault)
{
    QString why;
    e2e::XWindow results;
    if (!OpenAndSearch(&why, &results)) {
        tally.Count(UserAction::Playback, ActionOutcome::Failed, underFault(), why);
        Leave();
        return;
    }
    m_page.PlayRow(results, 0);
    // The result is held rather than returned on, so stop is clicked even when no picture moved.
    const bool moving = m_page.WaitForMovingCell(0, kPictureDeadlineMs);
    m_run.SaveScreenshot(QStringLiteral("playback-running"));
    if (moving)
        tally.Count(UserAction::Playback, ActionOutcome::Started, underFault());
    m_run.Click(m_page.At(kStopButton));
    const QRect cell = m_page.Cell(0);
    // The images must match exactly; anything left drawn over the cell keeps this false until the
    // deadline.
    const bool idle = m_run.WaitUntil([&] { return m_run.Screenshot().copy(cell) == m_idleCell; }, kIdleDeadlineMs);
    // Tested before `idle`, since a cell that never played also matches the idle picture and would
    // otherwise count as stopped.
    if (!moving)
        tally.Count(UserAction::Playback, ActionOutcome::Failed, underFault(), QStringLiteral("no moving picture in the cell"));
    else if (idle)
        tally.Count(UserAction::Playback, ActionOutcome::Stopped, underFault());
    else
        tally.Count(UserAction::Playback, ActionOutcome::Failed, underFault(), QStringLiteral("the cell is not idle after the stop"));
    Leave();
}

void PlaybackActions::RunDownload(ActionTally& tally, const std::function<bool()>& underFault)
{
    QString why;
    e2e::XWindow results;
    if (!OpenAndSearch(&why, &results)) {
        tally.Count(UserAction::Download, ActionOutcome::Failed, underFault(), why);
        Leave();
        return;
    }
    m_page.NoteWindows();
    m_page.DownloadRow(results, 0);
    // The list says the task is added.
    const bool added = m_page.ConfirmPrompt();
    m_page.CloseResults(results);
    m_run.Click(m_page.At(kDownloadListHeaderBelow));
    // Without the added prompt the wait is skipped, but the clicks below still run to clear the
    // row.
    const bool running = added && m_run.WaitUntil([&] { return m_page.DownloadGrows(m_filePattern, kGrowthGapMs); }, kDownloadStartDeadlineMs);
    m_run.SaveScreenshot(QStringLiteral("download-running"));
    if (running)
        tally.Count(UserAction::Download, ActionOutcome::Started, underFault());
    // Stopped through the row's own button, then the row deleted, so the next task is again the
    // first row.
    m_run.Click(m_page.At(kDownloadRowStop));
    // Gives the stop time to take effect before the first size is read.
    m_run.Pause(kStopSettleMs);
    const bool still = !m_page.DownloadGrows(m_filePattern, kStillGapMs);
    m_run.SaveScreenshot(QStringLiteral("download-stopped"));
    m_run.Click(m_page.At(kDownloadRowDelete));
    ClosePrompts();
    m_run.Click(m_page.At(kDeviceRecordHeader));
    // Checked from the earliest step on, so the reason names the first thing that went wrong;
    // `still` is also true for a file that never grew and proves a stop only after `running`.
    if (!added)
        tally.Count(UserAction::Download, ActionOutcome::Failed, underFault(), QStringLiteral("no prompt for the added task"));
    else if (!running)
        tally.Count(UserAction::Download, ActionOutcome::Failed, underFault(), QStringLiteral("the file does not grow"));
    else if (still)
        tally.Count(UserAction::Download, ActionOutcome::Stopped, underFault());
    else
        tally.Count(UserAction::Download, ActionOutcome::Failed, underFault(), QStringLiteral("the file grows after the stop"));
    Leave();
}

}  // namespace soak
