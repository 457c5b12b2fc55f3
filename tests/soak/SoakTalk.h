#pragma once
// The soak's talk: started and stopped in turn from a device's menu in the live page's device
// tree. Whether it runs is read from the menu itself, whose talk entry turns from start to stop.
#include "tests/e2e/E2eRun.h"
#include "tests/soak/SoakUserActions.h"

#include <QImage>
#include <QPoint>

#include <functional>
#include <vector>

namespace soak {

// Puts the player with a tone for a microphone into the run tree: this machine has none, and
// without one the program refuses every talk before it asks the device.
bool InstallTonePlayer(const QString& runTree, const QString& tonePlayer, QString* error);

class TalkStep {
public:
    // `deviceRow`: a point on the device's row in the tree, on the screen.
    TalkStep(e2e::E2eRun& run, const e2e::XWindow& main, const QPoint& deviceRow)
        : m_run(run), m_main(main), m_row(deviceRow)
    {
    }

    // One talk started and stopped, counted in `tally` as under a fault when `underFault` says so
    // at the count; a menu or prompt it opened is closed.
    void Run(ActionTally& tally, const std::function<bool()>& underFault);
    // A talk whose stop did not show (a fault on its device) is stopped now, as a user would
    // once the device answers again, so that what it holds is not counted as kept.
    void StopLeftRunning();

private:
    // The device's menu opened on its row, as it looks; false when none opens (an offline
    // device has an empty menu).
    bool OpenMenu(QImage* picture);
    void PickTalkEntry();
    // Closes a prompt the program put up; true when there was one.
    bool ClosePrompt();

    e2e::E2eRun& m_run;
    e2e::XWindow m_main;
    QPoint m_row;
    std::vector<e2e::XWindow> m_known;
    QImage m_idle;  // the menu of the last run, before its talk started
    bool m_maybeRunning = false;
};

}  // namespace soak
