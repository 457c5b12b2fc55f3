/*
 * Keeps the score of the user actions: each outcome goes into the counters of its action, failures
 * also leave a reason, and the report is built from those counters alone. Started and stopped are
 * counted by separate calls, so an action that starts and then will not stop shows as both started
 * and failed.
 */
#include "tests/soak/SoakUserActions.h"

namespace soak {

const char* UserActionName(UserAction action)
{
    switch (action) {
    case UserAction::Playback:
        return "playback";
    case UserAction::Download:
        return "download";
    case UserAction::Talk:
        return "talk";
    }
    return "?";
}

void ActionTally::Count(UserAction action, ActionOutcome outcome, bool underFault, const QString& why)
{
    // The enum value is the index, so kUserActions must grow with UserAction.
    Counts& counts = m_counts[static_cast<size_t>(action)];
    switch (outcome) {
    case ActionOutcome::Started:
        ++counts.started;
        break;
    case ActionOutcome::Stopped:
        ++counts.stopped;
        // Adds 1 without a fault, 0 under one.
        counts.cleanStopped += !underFault;
        break;
    case ActionOutcome::Failed:
        ++counts.failed;
        counts.cleanFailed += !underFault;
        m_reasons << QStringLiteral("%1%2: %3")
                         .arg(QLatin1String(UserActionName(action)),
                              underFault ? QStringLiteral(" (under a fault)") : QString(), why);
        break;
    }
}

QStringList ActionTally::ReportLines() const
{
    QStringList lines;
    for (int i = 0; i < kUserActions; ++i) {
        const Counts& c = m_counts[static_cast<size_t>(i)];
        // Names are padded to eight characters, the length of "playback".
        lines << QStringLiteral("%1: %2 started, %3 stopped, %4 failed (%5 on a device without a fault)")
                     .arg(QLatin1String(UserActionName(static_cast<UserAction>(i))), -8)
                     .arg(c.started)
                     .arg(c.stopped)
                     .arg(c.failed)
                     .arg(c.cleanFailed);
    }
    return lines;
}

}  // namespace soak
