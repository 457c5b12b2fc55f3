// What the PTZ panel shows for a window: enables by protocol, toggles from the stored state,
// preset labels, and the bounded reading of stored preset lists.
#include "app/live/ptz/PtzPanelState.h"

#include "app/core/records/ProtocolIds.h"
#include "app/live/ptz/PtzConstants.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Describes a live window with a known device, so a test varies only the protocol and the stored
// state. Leaving the state out keeps the optional empty, which is a different case from a stored
// state whose fields are all zero.
ptz::PTZ_WINDOW_FACTS Live(int protocol, std::optional<PTZ_STATE> state = std::nullopt)
{
    ptz::PTZ_WINDOW_FACTS f;
    f.exists = true;
    f.live = true;
    f.deviceFound = true;
    f.protocol = protocol;
    f.state = state;
    return f;
}

// The activity holds one running mode at a time, while light and wiper are separate flags, so both
// can be on with no mode running.
PTZ_STATE State(int activity, int light = 0, int wiper = 0)
{
    PTZ_STATE s;
    s.Activity = activity;
    s.Flag0 = static_cast<uint8_t>(light);
    s.Flag1 = static_cast<uint8_t>(wiper);
    return s;
}

// Each row gives the facts and the eight view fields they must lead to. The mode rows expect
// exactly one of scan, pattern, cruise and centre, so a mode that lit a second button would fail.
TEST(PtzPanelStateTest, ViewFollowsWindowProtocolAndStoredState)
{
    struct Row {
        const char* name;
        ptz::PTZ_WINDOW_FACTS facts;
        bool controls, toggles, scan, pattern, cruise, centre, light, wiper;
    } rows[] = {
        {"no window", {}, false, false, false, false, false, false, false, false},
        {"window without video", [] { ptz::PTZ_WINDOW_FACTS f; f.exists = true; return f; }(),
         false, false, false, false, false, false, false, false},
        {"onvif disables the toggles", Live(protocol::kOnvif), true, false, false, false, false, false, false, false},
        {"kd without state", Live(protocol::kKd), true, true, false, false, false, false, false, false},
        {"scan running", Live(9, State(ptz::kModeScan)), true, true, true, false, false, false, false, false},
        {"pattern running", Live(9, State(ptz::kModePattern)), true, true, false, true, false, false, false, false},
        {"cruise running", Live(9, State(ptz::kModeCruise)), true, true, false, false, true, false, false, false},
        {"centre running", Live(9, State(ptz::kModeCentre)), true, true, false, false, false, true, false, false},
        {"light and wiper flags", Live(9, State(ptz::kModeNone, 1, 1)), true, true, false, false, false, false, true, true},
    };
    // The row name is streamed into each check, because otherwise a failure would not tell which
    // case broke.
    for (const Row& r : rows) {
        const ptz::PTZ_PANEL_VIEW v = ptz::PanelViewFor(r.facts);
        EXPECT_EQ(r.controls, v.controlsEnabled) << r.name;
        EXPECT_EQ(r.toggles, v.togglesEnabled) << r.name;
        EXPECT_EQ(r.scan, v.scan) << r.name;
        EXPECT_EQ(r.pattern, v.pattern) << r.name;
        EXPECT_EQ(r.cruise, v.cruise) << r.name;
        EXPECT_EQ(r.centre, v.centre) << r.name;
        EXPECT_EQ(r.light, v.light) << r.name;
        EXPECT_EQ(r.wiper, v.wiper) << r.name;
    }
}

TEST(PtzPanelStateTest, UnknownDeviceCountsAsKd)
{
    // The facts still say ONVIF, which would switch the toggles off. The KD result therefore shows
    // that a missing device overrides the protocol field.
    ptz::PTZ_WINDOW_FACTS f = Live(protocol::kOnvif);
    f.deviceFound = false;
    EXPECT_EQ(protocol::kKd, ptz::PanelProtocol(f));
    EXPECT_TRUE(ptz::PanelViewFor(f).togglesEnabled);
}

TEST(PtzPanelStateTest, RunCommandsAreTheOnesWhoseReplyRereadsTheMode)
{
    for (int c : {14, 40, 41, 44, 45, 48, 49})
        EXPECT_TRUE(ptz::IsRunCommand(c)) << c;
    // The gaps matter here: 42, 43, 46 and 47 lie between accepted codes, so a plain range test
    // from 40 to 49 would fail.
    for (int c : {0, 11, 15, 16, 42, 43, 46, 47, 53, 54})
        EXPECT_FALSE(ptz::IsRunCommand(c)) << c;
}

TEST(PtzPanelStateTest, PresetLabelDecisions)
{
    ptz::PTZ_WINDOW_FACTS none;
    // The protocol says KD, yet the labels must stay plain once the device is gone. This differs
    // from PanelProtocol, which treats an unknown device as KD.
    ptz::PTZ_WINDOW_FACTS lost = Live(protocol::kKd);
    lost.deviceFound = false;
    struct Row {
        const char* name;
        ptz::PTZ_WINDOW_FACTS facts;
        bool stored;
        // Whether the list may still be asked for. After a reply it is false, so a device without
        // presets leads to Apply instead of another request.
        bool request;
        ptz::PresetLabels expected;
    } rows[] = {
        {"no window", none, false, true, ptz::PresetLabels::Plain},
        {"device gone", lost, false, true, ptz::PresetLabels::Plain},
        {"kd without presets asks", Live(protocol::kKd), false, true, ptz::PresetLabels::Request},
        {"kd without presets after a reply", Live(protocol::kKd), false, false, ptz::PresetLabels::Apply},
        {"kd with presets", Live(protocol::kKd), true, true, ptz::PresetLabels::Apply},
        {"other protocols show plain numbers", Live(9), true, true, ptz::PresetLabels::Plain},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.expected, ptz::DecidePresetLabels(r.facts, r.stored, r.request)) << r.name;
}

TEST(PtzPanelStateTest, PresetListsAreReadBounded)
{
    auto list = std::make_unique<PTZ_PRESET_LIST>();
    std::memset(list.get(), 0, sizeof(*list));
    // Entry i holds number i, so the first entry is the one that must be skipped.
    for (int i = 0; i < 256; ++i)
        list->Presets[i].PresetNo = static_cast<uint8_t>(i);  // 0 is no preset number
    // A count far beyond the filled entries must not carry the reading past the array. Of the 256
    // entries filled here, number 0 drops out and 255 remain.
    list->Count = 100000;
    EXPECT_EQ(255u, ptz::ReadPresets(*list).size());
    // A negative count must read as an empty list and not turn into a huge unsigned one.
    list->Count = -3;
    EXPECT_TRUE(ptz::ReadPresets(*list).empty());
    // The count limits the entries looked at, not the presets returned: entries 0 and 1 are read,
    // number 0 is skipped and one preset is left.
    list->Count = 2;
    EXPECT_EQ(1u, ptz::ReadPresets(*list).size());
}

TEST(PtzPanelStateTest, LabelsShowNumberAndName)
{
    // Zeroing the preset leaves its name empty, and the label is then the bare number without a
    // dash.
    PTZ_PRESET p{};
    p.PresetNo = 5;
    EXPECT_EQ(QStringLiteral("5"), ptz::PresetLabel(p));
    std::strcpy(p.Name, "Gate");
    EXPECT_EQ(QStringLiteral("5-Gate"), ptz::PresetLabel(p));
    const QStringList plain = ptz::PlainPresetLabels();
    // This has to be an assertion that stops the test, since first() and last() may not be called
    // on an empty list.
    ASSERT_EQ(255, plain.size());
    EXPECT_EQ(QStringLiteral("1"), plain.first());
    EXPECT_EQ(QStringLiteral("255"), plain.last());
}

}  // namespace
