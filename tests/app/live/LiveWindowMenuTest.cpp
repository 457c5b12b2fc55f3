// The context menu of a live window by protocol, mouse mode, recording, settings and rights,
// and how its two mouse entries switch the mode.
#include "app/live/LiveWindowMenu.h"

#include "app/live/LiveConstants.h"

#include <gtest/gtest.h>

namespace {

using live::LIVE_WINDOW_MENU_ENTRY;

// Reduces the entries to their codes in menu order, so a misplaced separator or entry fails as
// clearly as a missing one.
std::vector<int> Codes(const std::vector<LIVE_WINDOW_MENU_ENTRY>& entries)
{
    std::vector<int> codes;
    for (const LIVE_WINDOW_MENU_ENTRY& entry : entries)
        codes.push_back(entry.code);
    return codes;
}

TEST(LiveWindowMenu, EntriesByProtocolSettingAndRight)
{
    struct Row {
        const char* name;
        int protocol;
        bool videoGroups;
        bool ptzRight;
        // The rows differ from the plain one in a single input. Protocol 12 and a missing PTZ
        // right both drop code 2, protocols 4 and 9 drop code 3, and the video-group setting
        // appends 7 at the end.
        std::vector<int> codes;  // 0 is the separator
    } rows[] = {
        {"plain", 10, false, true, {2, 3, 6, 0, 4, 5}},
        {"JOV: no PTZ", 12, false, true, {3, 6, 0, 4, 5}},
        {"HIK: no region", 4, false, true, {2, 6, 0, 4, 5}},
        {"GT: no region", 9, false, true, {2, 6, 0, 4, 5}},
        {"video groups on", 10, true, true, {2, 3, 6, 0, 4, 5, 7}},
        {"no PTZ right", 10, false, false, {3, 6, 0, 4, 5}},
    };
    for (const Row& r : rows) {
        live::LIVE_WINDOW_MENU_INPUT input;
        input.protocol = r.protocol;
        input.videoGroups = r.videoGroups;
        input.ptzRight = r.ptzRight;
        EXPECT_EQ(r.codes, Codes(live::LiveWindowMenuEntries(input))) << r.name;
    }
}

TEST(LiveWindowMenu, ChecksAndRecordText)
{
    live::LIVE_WINDOW_MENU_INPUT input;
    input.protocol = 10;
    input.mouseMode = live::kMouseModeRegion;
    input.recording = true;
    const auto entries = live::LiveWindowMenuEntries(input);
    ASSERT_EQ(6u, entries.size());
    // The last value is the check mark and follows the mouse mode: region mode checks entry 3 and
    // leaves entry 2 unchecked. The record entry shows its state by its text and carries no mark.
    EXPECT_EQ((LIVE_WINDOW_MENU_ENTRY{"Dis.Ptz simulate", 2, true, false}), entries[0]);
    EXPECT_EQ((LIVE_WINDOW_MENU_ENTRY{"Dis.Region enlarge", 3, true, true}), entries[1]);
    EXPECT_EQ((LIVE_WINDOW_MENU_ENTRY{"Dis.Stop Record", 6, false, false}), entries[2]);
    input.mouseMode = live::kMouseModePtz;
    input.recording = false;
    const auto other = live::LiveWindowMenuEntries(input);
    EXPECT_TRUE(other[0].checked);
    EXPECT_FALSE(other[1].checked);
    EXPECT_EQ((LIVE_WINDOW_MENU_ENTRY{"Dis.Start Record", 6, false, false}), other[2]);
}

TEST(LiveWindowMenu, MouseEntriesSwitchTheMode)
{
    struct Row {
        const char* name;
        int code;
        // Modes are 0 for normal, 1 for PTZ, 2 for region and -1 after a reset. Choosing the entry
        // of the current mode returns to 0; choosing the other switches over directly.
        int mode;
        int next;
        bool clearZoom;
    } rows[] = {
        {"PTZ on", 2, 0, 1, false},
        {"PTZ off", 2, 1, 0, false},
        {"PTZ from region clears the zoom", 2, 2, 1, true},
        {"PTZ after a reset", 2, -1, 1, false},
        {"region on", 3, 0, 2, false},
        {"region from PTZ", 3, 1, 2, false},
        {"region off clears the zoom", 3, 2, 0, true},
        {"other codes keep the mode", 6, 2, 2, false},
    };
    for (const Row& r : rows) {
        // The flag starts as the opposite of the expected value, so NextMouseMode has to write it
        // in both cases. If it only ever set true, the rows expecting false would fail.
        bool clearZoom = !r.clearZoom;
        EXPECT_EQ(r.next, live::NextMouseMode(r.code, r.mode, &clearZoom)) << r.name;
        EXPECT_EQ(r.clearZoom, clearZoom) << r.name;
    }
}

}  // namespace
