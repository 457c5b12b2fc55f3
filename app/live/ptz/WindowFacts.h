#pragma once
// Reads what the PTZ panel and its dialogs need of a live window: whether it shows live video,
// of which device and channel, the device's protocol kind and the channel's stored PTZ state.
#include "app/live/ptz/PtzDeps.h"
#include "app/live/ptz/PtzPanelState.h"

namespace live {

struct LIVE_WINDOW {
    ptz::PTZ_WINDOW_FACTS facts;
    int devId = 0;
    int channel = 0;
};

LIVE_WINDOW ReadLiveWindow(const LIVE_PANEL_DEPS& deps, int window);
// The live window (0-63) that shows the device and channel, or -1.
int FindLiveWindow(const LIVE_PANEL_DEPS& deps, int devId, int channel);

}  // namespace live
