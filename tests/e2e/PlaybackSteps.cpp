/*
 * Drives the playback window from outside, by clicks, keys and screenshots, and judges the outcome
 * by pixels, by the windows on the screen and by the files on disk. Places are fixed offsets from
 * the main window's origin, except the tree rows and today's date, which are looked up in a
 * screenshot. MeasureTree has to succeed before a device or channel row is used, as those take
 * their height from m_rows. The usual path then ticks channels, picks the day, searches and hands
 * the result list's window to PlayRow or DownloadRow. Most steps return whether their input went
 * through and pause for the page to settle, so the effect itself is checked separately.
 */
#include "tests/e2e/PlaybackSteps.h"

#include "tests/e2e/TreeView.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <vector>

namespace e2e {
namespace {

using namespace playback;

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
// The middle of a channel item's own check mark in the mark column.
constexpr int kChannelBoxX = 165;
// Two device rows of the demo world with everything unfolded: GT-NVR-Lobby and KLW-DVR-Yard.
constexpr int kFirstDeviceRow = 1;
constexpr int kSecondDeviceRow = 3;
const QPoint kCalendarTopLeft(9, 333);
const QSize kCalendarSize(232, 108);
// The calendar marks today on grey.
const QRgb kTodayGrey = qRgb(160, 160, 164);
// Fewer grey pixels than this are not taken for the mark of today.
constexpr int kTodayMinPixels = 20;
constexpr int kClickSettleMs = 700;
constexpr int kPageSettleMs = 2000;
constexpr int kTickTries = 3;
constexpr int kFrameGapMs = 1000;
// The title strip of a cell carries its name, not its picture.
constexpr int kCellTitleHeight = 40;
constexpr int kCellInset = 4;
// The big windows are wider than this; prompts narrower.
constexpr int kPromptMaxWidth = 600;
constexpr int kPromptMaxHeight = 400;
constexpr int kResultsMinWidth = 600;
constexpr int kResultsMaxWidth = 900;
constexpr int kResultsMinHeight = 500;
// Where a click lands on the result list's title bar before Escape.
const QPoint kResultsTitle(200, 10);
constexpr int kProbeDeadlineMs = 30000;
// A tool bar button's tip shows below and right of the pointer, after a short rest.
const QPoint kTipApproach(0, 60);
const QPoint kTipOffset(-10, 10);
const QSize kTipSize(220, 40);
constexpr int kTipShownMs = 1500;

}  // namespace

// Works out the row grid from two device rows: with their middles at 120 and 160, two rows apart,
// the pitch is 20 and row 0 lies at 100. Other rows follow from these two numbers, so names of
// different heights do not disturb them.
bool FindTreeRows(const QImage& shot, const QPoint& origin, TreeRowPlaces* rows)
{
    const Band viewport =
        LongestRun(shot, origin.x() + kTreeBlankX, origin.y() + kPanelTop, origin.y() + kPanelBottom, kTreeBase);
    const std::vector<Band> bands = TreeRows(shot, viewport, origin.x() + kTreeNamesLeft, origin.x() + kTreeNamesRight);
    // Band 3 is read below, so at least four rows have to be visible.
    if (static_cast<int>(bands.size()) <= kSecondDeviceRow)
        return false;
    // Two device rows carry the same arrow and icon, so their middles are exactly rows apart.
    rows->pitch = (Middle(bands[kSecondDeviceRow]) - Middle(bands[kFirstDeviceRow])) / (kSecondDeviceRow - kFirstDeviceRow);
    rows->firstMiddle = Middle(bands[kFirstDeviceRow]) - kFirstDeviceRow * rows->pitch;
    return rows->pitch > 0;
}

// Takes the average position of the grey pixels as the middle of today's mark. The area must lie
// inside the shot, as QImage::pixel needs valid coordinates.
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
    // This also keeps the division below from a count of zero; centre is then left as it was.
    if (count < kTodayMinPixels)
        return false;
    *centre = QPoint(static_cast<int>(sumX / count), static_cast<int>(sumY / count));
    return true;
}

// Reads the first video stream's codec and size and the file's duration through ffprobe. If
// ffprobe does not start, takes too long or exits with an error, the result keeps its initial
// values, and so does a field whose key is not printed.
MediaProbe ProbeMedia(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                            QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                            QStringLiteral("stream=codec_name,width,height:format=duration"),
                                            QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), path});
    MediaProbe result;
    if (!probe.waitForFinished(kProbeDeadlineMs) || probe.exitCode() != 0)
        return result;
    // The output is flat key=value lines, such as width=1920, with stream and format entries
    // mixed, so the key alone decides the field.
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1);
        if (key == QLatin1String("codec_name"))
            result.codec = value;
        else if (key == QLatin1String("width"))
            result.width = value.toInt();
        else if (key == QLatin1String("height"))
            result.height = value.toInt();
        else if (key == QLatin1String("duration"))
            result.seconds = value.toDouble();
    }
    return result;
}

// Cells count from 0, left to right in rows of three: cell 5 is in the third column of the second
// row.
QRect PlaybackPage::Cell(int n) const
{
    return QRect(At(kGridTopLeft) + QPoint((n % 3) * kGridCell.width(), (n / 3) * kGridCell.height()), kGridCell);
}

QRect PlaybackPage::CellPicture(int n) const
{
    const QRect cell = Cell(n);
    return cell.adjusted(kCellInset, kCellTitleHeight, -kCellInset, -kCellInset);
}

bool PlaybackPage::Open()
{
    if (!m_run.Click(At(kPlaybackTab)))
        return false;
    m_run.Pause(kPageSettleMs);
    return true;
}

bool PlaybackPage::BackToMonitor()
{
    if (!m_run.Click(At(kMonitorTab)))
        return false;
    m_run.Pause(kPageSettleMs);
    return true;
}

// Needs the playback page on the screen. The grid is kept in m_rows and is not measured again when
// a device is folded or unfolded.
bool PlaybackPage::MeasureTree()
{
    return FindTreeRows(m_run.Screenshot(), m_origin, &m_rows);
}

// Folding or unfolding shifts the rows below, so later row numbers must count the tree as it then
// shows.
bool PlaybackPage::ToggleDevice(int row)
{
    if (!m_run.Click(QPoint(m_origin.x() + kDeviceArrowX, m_rows.Middle(row))))
        return false;
    m_run.Pause(kClickSettleMs);
    return true;
}

QPoint PlaybackPage::ChannelBox(int row) const
{
    return QPoint(m_origin.x() + kChannelBoxX, m_rows.Middle(row));
}

bool PlaybackPage::ChannelTicked(int row)
{
    // The box's inside is blank until the tick shows in it.
    return IsNonUniform(m_run.Screenshot(), QRect(ChannelBox(row) - QPoint(3, 3), QSize(7, 7)));
}

// The box is looked at before each click, since one more click on a ticked box could clear it. The
// click's own result does not matter, as the last look decides.
bool PlaybackPage::TickChannel(int row)
{
    for (int attempt = 0; attempt < kTickTries && !ChannelTicked(row); ++attempt) {
        m_run.Click(ChannelBox(row));
        m_run.Pause(kClickSettleMs);
    }
    return ChannelTicked(row);
}

bool PlaybackPage::PickYesterday()
{
    QPoint today;
    if (!FindToday(m_run.Screenshot(), QRect(At(kCalendarTopLeft), kCalendarSize), &today))
        return false;
    // The click puts the calendar's selection on today and the key moves it back a day, so
    // yesterday's place need not be known, even at the end of the row above.
    if (!m_run.Click(today) || !m_run.Key(QStringLiteral("Left")))
        return false;
    m_run.Pause(kClickSettleMs);
    return true;
}

bool PlaybackPage::SearchAndShowResults(XWindow* results)
{
    if (!m_run.Click(At(kSearchButton)))
        return false;
    m_run.Pause(kPageSettleMs);
    return ShowResults(results);
}

// Can be called again without a new search, for instance to replay a row.
bool PlaybackPage::ShowResults(XWindow* results)
{
    if (!m_run.Click(At(kResultButton)))
        return false;
    if (!FindResultList(results))
        return false;
    // Gives the list time to draw before it is clicked or captured.
    m_run.Pause(kFrameGapMs);
    return true;
}

bool PlaybackPage::CloseResults(const XWindow& results)
{
    // The click on the title gives the list the keyboard, so that Escape reaches it.
    if (!m_run.Click(results.geometry.topLeft() + kResultsTitle) || !m_run.Key(QStringLiteral("Escape")))
        return false;
    m_run.Pause(kClickSettleMs);
    return true;
}

// Rows count from 0 and must be in view, as nothing is scrolled. The place comes from the stored
// geometry, so the list must not have moved since it was found. Success means the click, not that
// a picture plays.
bool PlaybackPage::PlayRow(const XWindow& results, int row)
{
    return m_run.Click(results.geometry.topLeft() + kFirstRowPlay + QPoint(0, row * kResultRowPitch));
}

bool PlaybackPage::DownloadRow(const XWindow& results, int row)
{
    return m_run.Click(results.geometry.topLeft() + kFirstRowDownload + QPoint(0, row * kResultRowPitch));
}

// Looks through the visible windows until one fits or the deadline passes; found is written only
// on a match.
bool PlaybackPage::FindWindow(const std::function<bool(const XWindow&)>& pick, XWindow* found, int deadlineMs)
{
    return m_run.WaitUntil(
        [&] {
            for (const XWindow& window : m_run.VisibleWindows()) {
                if (pick(window)) {
                    *found = window;
                    return true;
                }
            }
            return false;
        },
        deadlineMs);
}

bool PlaybackPage::FindResultList(XWindow* found, int deadlineMs)
{
    return FindWindow(
        [](const XWindow& window) {
            // Wider than 600 here and narrower than 600 for a prompt, so no window can pass for
            // both.
            return window.geometry.width() > kResultsMinWidth && window.geometry.width() < kResultsMaxWidth &&
                   window.geometry.height() > kResultsMinHeight;
        },
        found, deadlineMs);
}

// Call it before the step that raises a prompt: FindPrompt skips the noted windows, so a small
// window already open is not mistaken for the new one.
void PlaybackPage::NoteWindows()
{
    m_noted.clear();
    for (const XWindow& window : m_run.VisibleWindows())
        m_noted.push_back(window.id);
}

bool PlaybackPage::FindPrompt(XWindow* found, int deadlineMs)
{
    return FindWindow(
        [this](const XWindow& window) {
            return window.geometry.width() > 100 && window.geometry.width() < kPromptMaxWidth &&
                   window.geometry.height() < kPromptMaxHeight &&
                   std::find(m_noted.cbegin(), m_noted.cend(), window.id) == m_noted.cend();
        },
        found, deadlineMs);
}

bool PlaybackPage::ConfirmPrompt(int deadlineMs)
{
    XWindow prompt;
    if (!FindPrompt(&prompt, deadlineMs))
        return false;
    // The click brings the prompt the keyboard before Return is sent.
    m_run.Click(prompt.geometry.center());
    m_run.Key(QStringLiteral("Return"));
    m_run.Pause(kClickSettleMs);
    return true;
}

QImage PlaybackPage::TipAt(const QPoint& place)
{
    // Starting 60 pixels below makes the pointer enter the button afresh, which starts the tip's
    // delay.
    m_run.MoveTo(place + kTipApproach);
    m_run.Pause(kClickSettleMs);
    m_run.MoveTo(place);
    m_run.Pause(kTipShownMs);
    const QImage tip = m_run.Screenshot().copy(QRect(place + kTipOffset, kTipSize));
    // Leaves the button so that the tip does not cover later screenshots.
    m_run.MoveTo(place + kTipApproach);
    return tip;
}

// Returns -1 when no file matches, which differs from an empty file's 0. With several matches the
// first by name counts, so the pattern should fit one download.
qint64 PlaybackPage::DownloadedBytes(const QString& pattern) const
{
    const QDir folder(m_run.RunTree() + QStringLiteral("/User/admin/DeviceRecord"));
    const QStringList files = folder.entryList({pattern}, QDir::Files);
    return files.isEmpty() ? -1 : QFileInfo(folder.filePath(files.first())).size();
}

bool PlaybackPage::DownloadGrows(const QString& pattern, int ms)
{
    const qint64 before = DownloadedBytes(pattern);
    m_run.Pause(ms);
    // A file that appears only during the pause has no earlier size and does not count as growing
    // yet.
    return before >= 0 && DownloadedBytes(pattern) > before;
}

// Compares two shots pixel by pixel, so any change counts, even a picture giving way to a blank
// cell.
bool PlaybackPage::CellMoves(int n, int ms)
{
    const QRect picture = CellPicture(n);
    const QImage before = m_run.Screenshot().copy(picture);
    m_run.Pause(ms);
    const QImage after = m_run.Screenshot().copy(picture);
    return before != after;
}

// Waits for a picture first, so that its first appearance in a blank cell is not taken for motion.
// Each wait has the full deadline, so together they may take about twice as long.
bool PlaybackPage::WaitForMovingCell(int n, int deadlineMs)
{
    const QRect picture = CellPicture(n);
    return m_run.WaitUntil([&] { return IsNonUniform(m_run.Screenshot(), picture); }, deadlineMs) &&
           m_run.WaitUntil([&] { return CellMoves(n, kFrameGapMs); }, deadlineMs);
}

}  // namespace e2e
