#pragma once
// The soak's remote playback and download: each started and stopped through the playback window
// while the faults run, on one channel of a recorder, and judged by what the program shows or
// writes: a playback by a moving picture in a cell that goes idle again at the stop button, a
// download by a file that grows and stops growing once the download list's stop button is
// pressed. Every step goes back to the live view when it is done, whatever happened.
#include "tests/e2e/E2eRun.h"
#include "tests/e2e/PlaybackSteps.h"
#include "tests/soak/SoakUserActions.h"

#include <QImage>
#include <QString>

#include <functional>

namespace soak {

class PlaybackActions {
public:
    // `channelRow`: the tree row of the channel searched, once the device at `foldRow` is folded.
    PlaybackActions(e2e::E2eRun& run, const e2e::XWindow& main, int foldRow, int channelRow, const QString& filePattern);

    // One playback of the first result started and stopped, counted in `tally` as under a fault
    // when `underFault` says so at the count.
    void RunPlayback(ActionTally& tally, const std::function<bool()>& underFault);
    // One download of the first result started and stopped, counted in `tally`.
    void RunDownload(ActionTally& tally, const std::function<bool()>& underFault);

private:
    // The playback window opened; the first time also the channel ticked and yesterday picked.
    // False with `why` when the window does not get there.
    bool OpenAndSearch(QString* why, e2e::XWindow* results);
    // Closes whatever prompt is up (a refused search, a failed start); true when there was one.
    bool ClosePrompts();
    void Leave();

    e2e::E2eRun& m_run;
    e2e::PlaybackPage m_page;
    int m_foldRow;
    int m_channelRow;
    QString m_filePattern;
    bool m_searchReady = false;
    QImage m_idleCell;
};

}  // namespace soak
