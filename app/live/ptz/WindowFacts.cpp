/*
 * Looks up live windows in both directions: from a window number to its device facts, and from a
 * device and channel to a window. Window records are read under the window lock and their values
 * copied out, so callers hold no record pointer.
 */
#include "app/live/ptz/WindowFacts.h"

#include "app/bus/handles/HandleText.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/PlayWndInfo.h"
#include "app/live/LiveConstants.h"

#include <mutex>

namespace live {

LIVE_WINDOW ReadLiveWindow(const LIVE_PANEL_DEPS& deps, int window)
{
    LIVE_WINDOW out;
    if (window < 0 || window >= kLiveCellCount)
        return out;
    {
        // The lock covers just the record; the device and PTZ state lookups below work on the
        // copied ids after it is released.
        std::lock_guard<std::recursive_mutex> lock(deps.context->WndLock());
        const CPlayWndInfo* record = deps.context->GetWndInfo(window);
        if (record == nullptr)
            return out;
        out.facts.exists = true;
        out.facts.live = record->nState == kLiveState;
        out.devId = record->nDevID;
        out.channel = record->nChannelNo;
    }
    if (!out.facts.live)
        return out;
    if (DEVICE_INFO* device = deps.center->FindDevice(out.devId)) {
        out.facts.deviceFound = true;
        out.facts.protocol = device->DevFac;
        // Gives back the device reference once the protocol is copied; the pointer must not be
        // used after this.
        device->Release();
    }
    PTZ_STATE state;
    // On a nonzero result the default state stays in the facts.
    if (deps.center->GetPtzState(ChannelKey(out.devId, out.channel), &state) == 0)
        out.facts.state = state;
    return out;
}

int FindLiveWindow(const LIVE_PANEL_DEPS& deps, int devId, int channel)
{
    std::lock_guard<std::recursive_mutex> lock(deps.context->WndLock());
    const CPlayWndInfo* record = deps.context->FindLiveWnd(devId, channel);
    return record != nullptr ? record->nWndNo : -1;
}

}  // namespace live
