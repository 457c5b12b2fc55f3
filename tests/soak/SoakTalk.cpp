#include "tests/soak/SoakTalk.h"

#include <QFile>

#include <algorithm>

namespace soak {
namespace {

constexpr int kMenuDeadlineMs = 3000;
constexpr int kMenuDrawnMs = 300;
constexpr int kTalkSettleMs = 1500;
// A recorder's online menu ends with talk, "refresh names", "open all" twice and "close all".
constexpr int kTalkEntryFromBottom = 5;

bool SameWindow(const e2e::XWindow& a, const e2e::XWindow& b)
{
    return a.id == b.id;
}

// The windows on screen that are neither the main window nor among `known`.
std::vector<e2e::XWindow> NewWindows(e2e::E2eRun& run, const e2e::XWindow& main, const std::vector<e2e::XWindow>& known)
{
    std::vector<e2e::XWindow> found;
    for (const e2e::XWindow& window : run.VisibleWindows())
        if (!SameWindow(window, main) &&
            std::none_of(known.cbegin(), known.cend(), [&](const e2e::XWindow& k) { return SameWindow(k, window); }))
            found.push_back(window);
    return found;
}

}  // namespace

bool InstallTonePlayer(const QString& runTree, const QString& tonePlayer, QString* error)
{
    // The run tree's player is a hard link into the staged tree: replaced, not written through.
    const QString player = runTree + QStringLiteral("/SDK/PlayApi/libPlayApi.so");
    if (!QFile::remove(player) || !QFile::copy(tonePlayer, player)) {
        *error = QStringLiteral("cannot put the tone player at ") + player;
        return false;
    }
    return true;
}

bool TalkStep::OpenMenu(QImage* picture)
{
    if (!m_run.RightClick(m_row))
        return false;
    e2e::XWindow menu;
    const bool shown = m_run.WaitUntil(
        [&] {
            const std::vector<e2e::XWindow> found = NewWindows(m_run, m_main, m_known);
            if (!found.empty())
                menu = found.front();
            return !found.empty();
        },
        kMenuDeadlineMs);
    if (!shown)
        return false;
    m_run.Pause(kMenuDrawnMs);
    *picture = m_run.Screenshot().copy(menu.geometry);
    return true;
}

void TalkStep::PickTalkEntry()
{
    // From no entry, Up starts at the last.
    for (int i = 0; i < kTalkEntryFromBottom; ++i)
        m_run.Key(QStringLiteral("Up"));
    m_run.Key(QStringLiteral("Return"));
}

bool TalkStep::ClosePrompt()
{
    const std::vector<e2e::XWindow> others = NewWindows(m_run, m_main, m_known);
    if (others.empty())
        return false;
    m_run.SaveScreenshot(QStringLiteral("talk-prompt"));
    m_run.Click(others.front().geometry.center());
    m_run.Key(QStringLiteral("Return"));
    m_run.Pause(kMenuDrawnMs);
    return true;
}

void TalkStep::Run(ActionTally& tally, const std::function<bool()>& underFault)
{
    // Windows already up (an alarm's, say) are neither the menu nor the talk's prompt.
    m_known = NewWindows(m_run, m_main, {});
    QImage idle;
    if (!OpenMenu(&idle)) {
        tally.Count(UserAction::Talk, ActionOutcome::Failed, underFault(), QStringLiteral("no menu on the device's row"));
        return;
    }
    PickTalkEntry();
    m_run.Pause(kTalkSettleMs);
    if (ClosePrompt()) {
        tally.Count(UserAction::Talk, ActionOutcome::Failed, underFault(), QStringLiteral("a prompt instead of the talk"));
        return;
    }
    QImage talking;
    if (!OpenMenu(&talking)) {
        tally.Count(UserAction::Talk, ActionOutcome::Failed, underFault(), QStringLiteral("no menu while talking"));
        return;
    }
    if (talking == idle) {
        m_run.Key(QStringLiteral("Escape"));
        tally.Count(UserAction::Talk, ActionOutcome::Failed, underFault(), QStringLiteral("the talk did not start"));
        return;
    }
    // The menu with its entry turned to stop, to see what the count rests on.
    m_run.SaveScreenshot(QStringLiteral("talk-running"));
    tally.Count(UserAction::Talk, ActionOutcome::Started, underFault());
    PickTalkEntry();
    m_run.Pause(kTalkSettleMs);
    ClosePrompt();
    QImage after;
    const bool menu = OpenMenu(&after);
    if (menu)
        m_run.Key(QStringLiteral("Escape"));
    m_idle = idle;
    m_maybeRunning = !(menu && after == idle);
    if (!m_maybeRunning)
        tally.Count(UserAction::Talk, ActionOutcome::Stopped, underFault());
    else
        tally.Count(UserAction::Talk, ActionOutcome::Failed, underFault(), QStringLiteral("the talk did not stop"));
}

void TalkStep::StopLeftRunning()
{
    if (!m_maybeRunning)
        return;
    m_maybeRunning = false;
    m_known = NewWindows(m_run, m_main, {});
    QImage now;
    if (!OpenMenu(&now))
        return;
    if (now == m_idle) {
        m_run.Key(QStringLiteral("Escape"));
        return;
    }
    PickTalkEntry();
    m_run.Pause(kTalkSettleMs);
    ClosePrompt();
}

}  // namespace soak
