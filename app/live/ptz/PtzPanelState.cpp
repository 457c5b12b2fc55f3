/*
 * Derives button states and preset labels from plain records, without touching widgets or sending
 * anything. PanelViewFor combines the enables from SetEnables with the run toggles from
 * RunTogglesFor and adds light and wiper. DecidePresetLabels picks how the preset list is
 * labelled, and the remaining functions supply its contents.
 */
#include "app/live/ptz/PtzPanelState.h"

#include "app/core/DataCenterConstants.h"
#include "app/core/records/ProtocolIds.h"
#include "app/live/ptz/PresetName.h"
#include "app/live/ptz/PtzConstants.h"

#include <algorithm>

namespace ptz {

int PanelProtocol(const PTZ_WINDOW_FACTS& facts)
{
    return facts.deviceFound ? facts.protocol : protocol::kKd;
}

void SetEnables(PTZ_PANEL_VIEW& view, bool enable, int protocol)
{
    view.controlsEnabled = enable;
    view.togglesEnabled = enable && protocol != protocol::kOnvif;
}

RUN_TOGGLES RunTogglesFor(const std::optional<PTZ_STATE>& state)
{
    RUN_TOGGLES t;
    if (!state)
        return t;
    // Activity holds a single mode, so the comparisons set at most one toggle.
    t.scan = state->Activity == kModeScan;
    t.pattern = state->Activity == kModePattern;
    t.cruise = state->Activity == kModeCruise;
    t.centre = state->Activity == kModeCentre;
    return t;
}

PTZ_PANEL_VIEW PanelViewFor(const PTZ_WINDOW_FACTS& facts)
{
    PTZ_PANEL_VIEW view;
    if (!facts.exists || !facts.live) {
        // The protocol is irrelevant here, since a false enable switches off both groups.
        SetEnables(view, false, 0);
        return view;
    }
    // A live window whose device is not found counts as KD, so its toggles stay enabled.
    SetEnables(view, true, PanelProtocol(facts));
    const RUN_TOGGLES run = RunTogglesFor(facts.state);
    view.scan = run.scan;
    view.pattern = run.pattern;
    view.cruise = run.cruise;
    view.centre = run.centre;
    // Light and wiper have their own flags and can be on alongside a run mode.
    if (facts.state) {
        view.light = facts.state->Flag0 != 0;
        view.wiper = facts.state->Flag1 != 0;
    }
    return view;
}

bool IsRunCommand(int subType)
{
    switch (subType) {
    case kCmdCruise:
    case kCmdCentre:
    case kCmdCentreStop:
    case kCmdScan:
    case kCmdScanStop:
    case kCmdPattern:
    case kCmdPatternStop:
        return true;
    default:
        return false;
    }
}

PresetLabels DecidePresetLabels(const PTZ_WINDOW_FACTS& facts, bool hasStored, bool requestWhenMissing)
{
    if (!facts.exists || !facts.live || !facts.deviceFound)
        return PresetLabels::Plain;
    // Other families keep no preset names here: plain numbers, so no stale names stay.
    if (facts.protocol != protocol::kKd)
        return PresetLabels::Plain;
    // With nothing stored and requestWhenMissing false, the result is Apply, not Plain.
    if (!hasStored && requestWhenMissing)
        return PresetLabels::Request;
    return PresetLabels::Apply;
}

std::vector<PTZ_PRESET> ReadPresets(const PTZ_PRESET_LIST& list)
{
    std::vector<PTZ_PRESET> out;
    // Bounds the count at both ends, so the loop cannot read past the preset table.
    const int count = std::clamp(static_cast<int>(list.Count), 0, dc::kMaxPresets);
    for (int i = 0; i < count; ++i) {
        const PTZ_PRESET& p = list.Presets[i];
        if (p.PresetNo >= kPresetMin && p.PresetNo <= kPresetMax)
            out.push_back(p);
    }
    return out;
}

QString PresetLabel(const PTZ_PRESET& preset)
{
    const QString name = StoredPresetName(preset);
    if (name.isEmpty())
        return QString::number(preset.PresetNo);
    // Preset 5 named Gate becomes 5-Gate. The name is inserted last, so a percent sign in it is
    // not taken for a placeholder.
    return QStringLiteral("%1-%2").arg(preset.PresetNo).arg(name);
}

QStringList PlainPresetLabels()
{
    QStringList labels;
    for (int n = kPresetMin; n <= kPresetMax; ++n)
        labels << QString::number(n);
    return labels;
}

}  // namespace ptz
