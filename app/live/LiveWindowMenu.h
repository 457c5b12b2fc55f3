#pragma once
// The context menu of a live window: which entries it offers for the window's device, mouse mode
// and recording, and which of them are checked. A pure rule over a plain description.
#include <vector>

namespace live {

struct LIVE_WINDOW_MENU_INPUT {
    int protocol = 0;          // the device's DevFac
    int mouseMode = 0;         // the window record's mouse mode
    bool recording = false;    // the channel records by hand
    bool videoGroups = false;  // the "Login/videogroup" setting
    bool ptzRight = true;      // the user may steer cameras
};

struct LIVE_WINDOW_MENU_ENTRY {
    const char* key = nullptr;  // null for the separator
    int code = 0;
    bool checkable = false;
    bool checked = false;
    bool operator==(const LIVE_WINDOW_MENU_ENTRY& other) const;
};

std::vector<LIVE_WINDOW_MENU_ENTRY> LiveWindowMenuEntries(const LIVE_WINDOW_MENU_INPUT& input);

// The mouse mode a menu entry leaves the window in, from the mode it had: 2 and 3 switch their
// mode on or off. `clearZoom` is set when the zoom region must be cleared on the way.
int NextMouseMode(int code, int mode, bool* clearZoom);

}  // namespace live
