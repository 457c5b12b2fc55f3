#pragma once
// The main window's decisions that need no widgets: where it opens, what its user menu holds,
// which edge reveals what in full screen, and where the GUI-side notifications go.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace mainwnd {

// User-menu actions, by their action data.
inline constexpr int kMenuLogout = 410;
inline constexpr int kMenuChangePassword = 411;
inline constexpr int kMenuLockScreen = 412;

struct MenuEntry {
    const char* key; // translated for the caption
    int data;
};

// "LoginOut", "ChangePassWord" (the built-in administrator only) and "LockScreen".
std::vector<MenuEntry> UserMenuEntries(bool isAdmin);

// Top-left corner that centres `size` in `area`, never above or left of the area.
QPoint CentredTopLeft(const QRect& area, const QSize& size);

// In full screen a pointer this close to an edge reveals the title bar or the option panel.
inline constexpr int kRevealEdge = 3;

struct EdgeReveal {
    bool titleBar = false;
    bool optionPanel = false;
};
EdgeReveal RevealAt(const QPoint& pos, int windowWidth, bool panelOnRight);

// The live window the active-window signal carries: windows past the shown count fall back to 0.
int ActiveWindowToEmit(int window, int shownWindows);

// Notification 12: the volume goes to the live display only for the current live window that
// shows the device live with its sound on.
struct VolumeWindow {
    bool found = false;
    int state = 0;
    bool soundOn = false;
    int window = -1;
};
bool VolumeReachesDisplay(const VolumeWindow& target, int currentLiveWindow);

// Notification 13: the window of a decode-password prompt, live (0-63) or a playback cell.
struct DecodePasswordWindow {
    bool playback = false;
    int index = 0;
};
DecodePasswordWindow DecodePasswordTarget(int window);

// A press on the logo left of this x opens the version box, in the standard edition (0) only.
inline constexpr int kLogoVersionWidth = 200;
bool OpensVersionBox(int pressX, int oemEdition);

// What the player sound does when the live grid's active window changes.
enum class ActiveSound {
    Keep,      // a talk holds the audio, or the same window was picked again
    Open,      // the window plays live with its sound on: its sound opens and its volume is asked
    StopAll,   // every player's sound stops
};
struct ActiveWindowState {
    bool found = false;  // the window has a record
    int state = 0;
    bool soundOn = false;
};
ActiveSound ActiveWindowSound(int previous, int window, const ActiveWindowState& record, bool talking);

// A volume slider's value reaches the device's decoder only for a live window with its sound on.
bool DecoderVolumeApplies(const ActiveWindowState& record);

}  // namespace mainwnd
