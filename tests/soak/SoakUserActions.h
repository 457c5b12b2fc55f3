#pragma once
// The user's own actions a soak run takes through the program's windows while the faults run (a
// remote playback, a download, a talk) and how each went: started, stopped or failed, and whether
// its device was under a fault at the time. A failure under a fault is expected; each action must
// still succeed at least once on a device without one.
#include <QString>
#include <QStringList>

#include <array>

namespace soak {

enum class UserAction { Playback, Download, Talk };
inline constexpr int kUserActions = 3;

const char* UserActionName(UserAction action);

enum class ActionOutcome { Started, Stopped, Failed };

class ActionTally {
public:
    // One outcome of `action` on a device that was (`underFault`) or was not under a fault.
    void Count(UserAction action, ActionOutcome outcome, bool underFault, const QString& why = {});

    int Started(UserAction action) const { return At(action).started; }
    int Stopped(UserAction action) const { return At(action).stopped; }
    int Failed(UserAction action) const { return At(action).failed; }
    // The failures on devices without a fault, with their reasons: each one a fault of the program.
    int CleanFailures(UserAction action) const { return At(action).cleanFailed; }
    const QStringList& FailureReasons() const { return m_reasons; }

    // The action went through start and stop at least once on a device without a fault.
    bool SucceededClean(UserAction action) const { return At(action).cleanStopped > 0; }
    // One line per action for the report.
    QStringList ReportLines() const;

private:
    struct Counts {
        int started = 0;
        int stopped = 0;
        int failed = 0;
        int cleanFailed = 0;
        int cleanStopped = 0;
    };
    const Counts& At(UserAction action) const { return m_counts[static_cast<size_t>(action)]; }

    std::array<Counts, kUserActions> m_counts{};
    QStringList m_reasons;
};

}  // namespace soak
