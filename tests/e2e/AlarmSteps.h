#pragma once
// Steps of the alarm rows in the staged program: where the notice bar's rolling text and the
// information dialog's parts stand, opening the dialog from the bar, and putting a window of the
// program where the row wants it.
#include "tests/e2e/E2eRun.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace e2e {
namespace alarmsteps {

inline const QSize kMainSize(1010, 700);
inline const QSize kPopupSize(768, 576);
inline const QSize kDialogLeast(660, 350);
// The information dialog's view buttons (motion, alarm input, video loss, other alarms) and the
// first row of its table, from the dialog's top-left corner.
inline const QPoint kViewButtons[] = {{40, 33}, {135, 33}, {242, 33}, {353, 33}};
inline constexpr int kFirstRowTop = 64;
inline constexpr int kRowHeight = 18;
constexpr int kWindowDeadlineMs = 30000;

// The notice bar's rolling text at the main window's foot, a little inside its edges: a text
// coming in or going out touches them.
QRect RollingStrip(const QRect& main);
// The first row of the dialog's table.
QRect TopRow(const QRect& dialog);

// Waits for a mapped window of `size` other than the ones listed and puts it at `place`; false
// at the deadline.
bool PlaceNewWindow(E2eRun& run, const QSize& size, const QPoint& place, const std::vector<QString>& known,
                    XWindow* window);
// Shows the information dialog with a click on the notice bar and puts it at `place`.
bool OpenInformationDialog(E2eRun& run, const XWindow& main, const QPoint& place, XWindow* dialog);

}  // namespace alarmsteps
}  // namespace e2e
