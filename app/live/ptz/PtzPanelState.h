#pragma once
// What the PTZ panel shows for a live window: which controls are enabled, which toggles are
// checked, and how the preset list is labelled. Plain functions of the window, device and stored
// PTZ records, so the panel only copies the result onto its buttons.
#include "app/core/records/PtzRecords.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ptz {

// The window as the panel sees it.
struct PTZ_WINDOW_FACTS {
    bool exists = false;
    bool live = false;
    bool deviceFound = false;
    int protocol = 0;
    std::optional<PTZ_STATE> state;
};

struct PTZ_PANEL_VIEW {
    bool controlsEnabled = false;  // pad, lens, jump, set-up
    bool togglesEnabled = false;   // cruise run, scan, pattern, light, wiper
    bool scan = false;
    bool pattern = false;
    bool cruise = false;
    bool centre = false;
    bool light = false;
    bool wiper = false;
};

// The protocol kind the panel works with: the device's, or the KD kind when it is not found.
int PanelProtocol(const PTZ_WINDOW_FACTS& facts);
// Enables and checked states after a window became active.
PTZ_PANEL_VIEW PanelViewFor(const PTZ_WINDOW_FACTS& facts);
// Enables for (enable, protocol): ONVIF devices never get the five toggles.
void SetEnables(PTZ_PANEL_VIEW& view, bool enable, int protocol);

struct RUN_TOGGLES {
    bool scan = false;
    bool pattern = false;
    bool cruise = false;
    bool centre = false;
};
// Exactly the toggle of the stored mode; none without a state.
RUN_TOGGLES RunTogglesFor(const std::optional<PTZ_STATE>& state);
// Run commands whose reply makes the panel re-read the stored mode.
bool IsRunCommand(int subType);

// What happens to the preset list's labels when a window is shown.
enum class PresetLabels { Plain, Request, Apply };
PresetLabels DecidePresetLabels(const PTZ_WINDOW_FACTS& facts, bool hasStored, bool requestWhenMissing);

// The stored presets, read bounded: a count beyond the table is cut, numbers outside 1-255 left out.
std::vector<PTZ_PRESET> ReadPresets(const PTZ_PRESET_LIST& list);
// "%1-%2" (number, name) for a named preset, else the number.
QString PresetLabel(const PTZ_PRESET& preset);
// The plain labels "1" ... "255".
QStringList PlainPresetLabels();

}  // namespace ptz
