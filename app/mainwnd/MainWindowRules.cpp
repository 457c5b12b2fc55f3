/*
 * Holds main window decisions as functions of plain values, so the caller gathers the state and
 * carries out the result. The sound rules share one idea: a window counts for sound only while its
 * state is live.
 */
#include "app/mainwnd/MainWindowRules.h"

#include "app/bus/hub/ResultRouting.h"

#include <algorithm>

namespace mainwnd {

std::vector<MenuEntry> UserMenuEntries(bool isAdmin)
{
    std::vector<MenuEntry> entries{{"LoginOut", kMenuLogout}};
    if (isAdmin)
        entries.push_back({"ChangePassWord", kMenuChangePassword});
    entries.push_back({"LockScreen", kMenuLockScreen});
    return entries;
}

QPoint CentredTopLeft(const QRect& area, const QSize& size)
{
    // A window larger than the area gives a negative offset, which max lifts to the edge: 1280 in
    // 1024 from left 0 gives -128, so x is 0.
    const int x = std::max(area.left(), (area.width() - size.width()) / 2);
    const int y = std::max(area.top(), (area.height() - size.height()) / 2);
    return {x, y};
}

EdgeReveal RevealAt(const QPoint& pos, int windowWidth, bool panelOnRight)
{
    EdgeReveal reveal;
    reveal.titleBar = pos.y() < kRevealEdge;
    reveal.optionPanel = panelOnRight ? pos.x() > windowWidth - kRevealEdge : pos.x() < kRevealEdge;
    return reveal;
}

int ActiveWindowToEmit(int window, int shownWindows)
{
    // With 4 windows shown, 5 becomes 0 and 3 stays; a negative number passes through.
    return window < shownWindows ? window : 0;
}

namespace {

constexpr int kLiveState = 1;

}  // namespace

bool VolumeReachesDisplay(const VolumeWindow& target, int currentLiveWindow)
{
    return target.found && target.state == kLiveState && target.soundOn && target.window == currentLiveWindow;
}

DecodePasswordWindow DecodePasswordTarget(int window)
{
    // Playback cells are numbered after the live windows, so the subtraction gives an index from
    // 0.
    if (window >= hub::kFirstPlaybackWindow)
        return {true, window - hub::kFirstPlaybackWindow};
    return {false, window};
}

bool OpensVersionBox(int pressX, int oemEdition)
{
    return oemEdition == 0 && pressX < kLogoVersionWidth;
}

ActiveSound ActiveWindowSound(int previous, int window, const ActiveWindowState& record, bool talking)
{
    if (talking)
        return ActiveSound::Keep;
    const bool live = record.found && record.state == kLiveState;
    // Picking the same window again keeps the sound only while it is live; if it no longer is, the
    // result is StopAll.
    if (live && previous == window)
        return ActiveSound::Keep;
    return live && record.soundOn ? ActiveSound::Open : ActiveSound::StopAll;
}

bool DecoderVolumeApplies(const ActiveWindowState& record)
{
    return record.found && record.state == kLiveState && record.soundOn;
}

}  // namespace mainwnd
