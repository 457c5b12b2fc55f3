/*
 * Turns window geometry into click points and screen areas, and brings newly opened windows to a
 * known place. OpenInformationDialog clicks the notice bar and leaves the rest to PlaceNewWindow,
 * which finds the window, moves it and waits until the move shows. Screen areas should be computed
 * from the geometry it hands back.
 */
#include "tests/e2e/AlarmSteps.h"

#include <algorithm>

namespace e2e {
namespace alarmsteps {

namespace {

// The bar's caption, from the main window's bottom-left corner.
constexpr int kCaptionX = 40;
constexpr int kCaptionFromBottom = 14;
constexpr int kSettleMs = 800;

}  // namespace

QRect RollingStrip(const QRect& main)
{
    // For a 1010 x 700 window at (0, 0) this covers x 82 to 637 and y 677 to 696, since bottom()
    // is 699.
    return QRect(main.left() + 82, main.bottom() - 22, 556, 20);
}

QRect TopRow(const QRect& dialog)
{
    return QRect(dialog.left() + 2, dialog.top() + kFirstRowTop, dialog.width() - 4, kRowHeight);
}

bool PlaceNewWindow(E2eRun& run, const QSize& size, const QPoint& place, const std::vector<QString>& known,
                    XWindow* window)
{
    const bool shown = run.WaitUntil(
        [&] {
            for (const XWindow& w : run.VisibleWindows()) {
                // An invalid size, such as QSize(), accepts any window of at least kDialogLeast; a
                // valid one must match exactly.
                const bool fits = size.isValid() ? w.geometry.size() == size
                                                 : w.geometry.width() >= kDialogLeast.width() &&
                                                       w.geometry.height() >= kDialogLeast.height();
                if (fits && std::find(known.begin(), known.end(), w.id) == known.end()) {
                    *window = w;
                    return true;
                }
            }
            return false;
        },
        kWindowDeadlineMs);
    if (!shown || !run.MoveWindow(*window, place))
        return false;
    const bool moved = run.WaitUntil(
        [&] {
            for (const XWindow& w : run.VisibleWindows())
                if (w.id == window->id && w.geometry.topLeft() == place)
                    return true;
            return false;
        },
        kWindowDeadlineMs);
    // The copy was taken before the move, so its position is brought up to date for the caller.
    window->geometry.moveTopLeft(place);
    run.Pause(kSettleMs);
    return moved;
}

bool OpenInformationDialog(E2eRun& run, const XWindow& main, const QPoint& place, XWindow* dialog)
{
    const QRect at = main.geometry;
    if (!run.Click(QPoint(at.left() + kCaptionX, at.bottom() - kCaptionFromBottom)))
        return false;
    // The main window also exceeds kDialogLeast, so it must be listed as known or it could be
    // taken for the dialog.
    return PlaceNewWindow(run, QSize(), place, {main.id}, dialog);
}

}  // namespace alarmsteps
}  // namespace e2e
