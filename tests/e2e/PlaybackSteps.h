#pragma once
// Steps in the staged program's playback window shared by the end-to-end rows and the soak: where
// its parts stand, ticking a channel of the device search tree, picking yesterday, searching,
// the result list and its rows, the cell tool bar and the download list. Every step reports with
// a bool whether the program showed what the step waits for; callers decide what a miss means.
#include "tests/e2e/E2eRun.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace e2e {
namespace playback {

// Places in the main window (its corner is the origin).
inline const QPoint kPlaybackTab(120, 52);
inline const QPoint kMonitorTab(42, 52);
inline const QPoint kSearchButton(127, 613);
inline const QPoint kResultButton(210, 613);
inline const QPoint kTimeLineTopLeft(285, 650);
inline const QSize kTimeLineSize(672, 4);
inline const QPoint kDeviceRecordHeader(50, 87);
inline const QPoint kLocalRecordHeader(50, 111);
inline const QPoint kDownloadListHeader(50, 135);
// The download page's header as it stands while the device page is open.
inline const QPoint kDownloadListHeaderBelow(50, 669);
// The cell grid: nine cells of 3 x 3 from its corner.
inline const QPoint kGridTopLeft(253, 67);
inline const QSize kGridCell(252, 161);
// The cell tool bar under the grid.
inline const QPoint kPlayPauseButton(282, 566);
inline const QPoint kSlowButton(318, 566);
inline const QPoint kStopButton(348, 566);
inline const QPoint kFastButton(378, 566);
inline const QPoint kSnapshotButton(444, 566);
inline const QPoint kClipButton(474, 566);
// The progress slider under the tool bar, from 0 to 1000 per mille.
inline const QPoint kProgressLeft(283, 630);
inline constexpr int kProgressWidth = 690;
// The first row of the download list and its buttons.
inline const QPoint kDownloadRowTopLeft(253, 67);
inline const QSize kDownloadRowSize(500, 65);
inline const QPoint kDownloadRowDelete(992, 76);
// Inside the result list window: the links of the first row, and the distance between rows.
inline const QPoint kFirstRowPlay(510, 180);
inline const QPoint kFirstRowDownload(594, 180);
inline constexpr int kResultRowPitch = 30;
inline constexpr int kWindowDeadlineMs = 30000;
// Tree rows of the demo world: Root, GT-NVR-Lobby, its channel, KLW-DVR-Yard, its four
// channels, SK-NVR-Hall and its channels. With KLW-DVR-Yard folded SK-NVR-Hall's channels 1
// and 2 stand at rows 5 and 6.
inline constexpr int kGtChannelRow = 2;
inline constexpr int kYardRow = 3;
inline constexpr int kHallChannel1FoldedRow = 5;
inline constexpr int kHallChannel2FoldedRow = 6;

}  // namespace playback

// Where the device tree's rows stand: the middle line of row 0 and the distance between rows.
struct TreeRowPlaces {
    int firstMiddle = 0;
    int pitch = 0;
    int Middle(int row) const { return firstMiddle + row * pitch; }
};

// The rows of the device search tree, measured on two device rows of the demo world (rows 1 and
// 3 while every device is unfolded); false when the tree is not on the screen.
bool FindTreeRows(const QImage& shot, const QPoint& origin, TreeRowPlaces* rows);

// The middle of the run of today's grey in a calendar standing in `area`.
bool FindToday(const QImage& shot, const QRect& area, QPoint* centre);

// What ffprobe reads of a media file's first video stream; an empty codec when it reads nothing.
struct MediaProbe {
    QString codec;
    int width = 0;
    int height = 0;
    double seconds = 0.0;
};
MediaProbe ProbeMedia(const QString& path);

class PlaybackPage {
public:
    PlaybackPage(E2eRun& run, const XWindow& main) : m_run(run), m_origin(main.geometry.topLeft()) {}

    QPoint At(const QPoint& place) const { return m_origin + place; }
    // Cell n of the 3 x 3 grid, on the screen.
    QRect Cell(int n) const;
    // The part of cell n the picture fills, away from its title and edges.
    QRect CellPicture(int n) const;

    // Picks the Playback tab, or the Monitor tab to go back to the live view.
    bool Open();
    bool BackToMonitor();
    // Measures the device tree; once per page, before any row is folded.
    bool MeasureTree();
    const TreeRowPlaces& Rows() const { return m_rows; }
    // Folds or unfolds the device at tree row `row` by its arrow.
    bool ToggleDevice(int row);
    // Ticks the channel at tree row `row`; true once its box shows the tick.
    bool TickChannel(int row);
    // Whether the box of the channel at `row` shows a tick.
    bool ChannelTicked(int row);
    // Picks the day before today in the search calendar.
    bool PickYesterday();
    // Searches and opens the result list; `results` receives its window.
    bool SearchAndShowResults(XWindow* results);
    // Opens the result list of the last search.
    bool ShowResults(XWindow* results);
    // The result list, on top, goes away with Escape.
    bool CloseResults(const XWindow& results);
    // The "Play" or "Download" link of result row `row` (0 the first).
    bool PlayRow(const XWindow& results, int row);
    bool DownloadRow(const XWindow& results, int row);
    // Notes the windows on screen now (cell surfaces among them, which are small windows too):
    // a prompt is a window that came later.
    void NoteWindows();
    // A small window that came after NoteWindows: a prompt; closed with its default button.
    bool FindPrompt(XWindow* found, int deadlineMs = playback::kWindowDeadlineMs);
    bool ConfirmPrompt(int deadlineMs = playback::kWindowDeadlineMs);
    // The result list: a window of its own, neither the main window nor a prompt.
    bool FindResultList(XWindow* found, int deadlineMs = playback::kWindowDeadlineMs);

    // The pointer brought onto a tool bar button from below: the place under it where the button's
    // tip shows, as it looks once shown.
    QImage TipAt(const QPoint& place);

    // The size of the first file matching `pattern` in admin's download folder; -1 when there is
    // none. Whether it grows between two looks `ms` apart.
    qint64 DownloadedBytes(const QString& pattern) const;
    bool DownloadGrows(const QString& pattern, int ms);

    // Waits until cell n shows a picture that changes between two screenshots.
    bool WaitForMovingCell(int n, int deadlineMs);
    // Whether cell n's picture changes within `ms`.
    bool CellMoves(int n, int ms);

private:
    bool FindWindow(const std::function<bool(const XWindow&)>& pick, XWindow* found, int deadlineMs);
    QPoint ChannelBox(int row) const;

    E2eRun& m_run;
    QPoint m_origin;
    TreeRowPlaces m_rows;
    std::vector<QString> m_noted;
};

}  // namespace e2e
