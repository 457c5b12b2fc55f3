/*
 * Builds the context menu of a live window and works out which mouse mode a chosen entry leads to,
 * both from their arguments alone, so the caller has to apply the returned mode and the zoom flag
 * itself.
 */
#include "app/live/LiveWindowMenu.h"

#include "app/core/records/ProtocolIds.h"
#include "app/live/LiveConstants.h"

#include <cstring>

namespace live {

bool LIVE_WINDOW_MENU_ENTRY::operator==(const LIVE_WINDOW_MENU_ENTRY& other) const
{
    // The separator has a null key, which strcmp must not be given, so a null key equals only
    // another null key.
    const bool sameKey = key == nullptr || other.key == nullptr ? key == other.key : std::strcmp(key, other.key) == 0;
    return sameKey && code == other.code && checkable == other.checkable && checked == other.checked;
}

std::vector<LIVE_WINDOW_MENU_ENTRY> LiveWindowMenuEntries(const LIVE_WINDOW_MENU_INPUT& input)
{
    std::vector<LIVE_WINDOW_MENU_ENTRY> entries;
    if (input.protocol != protocol::kJov && input.ptzRight)
        entries.push_back({"Dis.Ptz simulate", kWndMenuPtz, true, input.mouseMode == kMouseModePtz});
    if (input.protocol != protocol::kHik && input.protocol != protocol::kGt)
        entries.push_back({"Dis.Region enlarge", kWndMenuRegion, true, input.mouseMode == kMouseModeRegion});
    // Start and stop share one code; the recording flag changes the text alone.
    entries.push_back({input.recording ? "Dis.Stop Record" : "Dis.Start Record", kWndMenuRecord, false, false});
    entries.push_back({nullptr, 0, false, false});
    entries.push_back({"Dis.Close Video", kWndMenuClose, false, false});
    entries.push_back({"Dis.Close All Video", kWndMenuCloseAll, false, false});
    if (input.videoGroups)
        entries.push_back({"Dis.Save as VideoGroup", kWndMenuVideoGroup, false, false});
    return entries;
}

// Choosing the entry of the current mode goes back to normal. The flag is set on both ways out of
// region mode, to normal and to PTZ, while entering region mode leaves it false. Other codes keep
// the mode.
int NextMouseMode(int code, int mode, bool* clearZoom)
{
    *clearZoom = false;
    if (code == kWndMenuPtz) {
        if (mode == kMouseModePtz)
            return kMouseModeNormal;
        *clearZoom = mode == kMouseModeRegion;
        return kMouseModePtz;
    }
    if (code == kWndMenuRegion) {
        if (mode == kMouseModeRegion) {
            *clearZoom = true;
            return kMouseModeNormal;
        }
        return kMouseModeRegion;
    }
    return mode;
}

}  // namespace live
