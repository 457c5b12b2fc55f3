// The double-click rule of a channel: close where it plays, open in the active window, and the
// questions asked before either.
#include "app/live/ChannelRule.h"

#include <gtest/gtest.h>

namespace {

using live::ChannelAction;

TEST(ChannelRule, ClosesOpensOrAsksFirst)
{
    struct Row {
        const char* name;
        // In the rows below the five flags stand, in order, for: the channel is open, the channel
        // is recording, a window record exists, the window is recording, the window is on tour.
        // They are set by position, so reordering the struct's fields would silently change every
        // row.
        live::CHANNEL_CLICK click;
        ChannelAction action;
        // The tour question belongs to opening only: the opened recording channel has the tour
        // flag set and still gets just the recording question. One recording question covers the
        // channel and the window, whichever of them records.
        bool askTour;
        bool askRecord;
    } rows[] = {
        {"idle channel, idle window", {false, false, true, false, false}, ChannelAction::Open, false, false},
        {"no window record", {false, false, false, false, false}, ChannelAction::Nothing, false, false},
        {"opened channel closes", {true, false, true, false, false}, ChannelAction::Close, false, false},
        {"opened recording channel asks", {true, true, true, true, true}, ChannelAction::Close, false, true},
        {"opened channel without a window still closes", {true, false, false, false, false}, ChannelAction::Close,
         false, false},
        {"window recording asks", {false, false, true, true, false}, ChannelAction::Open, false, true},
        {"channel recording asks", {false, true, true, false, false}, ChannelAction::Open, false, true},
        {"tour window asks the tour question", {false, false, true, false, true}, ChannelAction::Open, true, false},
        {"tour and recording ask both", {false, false, true, true, true}, ChannelAction::Open, true, true},
    };
    for (const Row& r : rows) {
        const live::CHANNEL_PLAN plan = live::PlanChannelClick(r.click);
        EXPECT_EQ(r.action, plan.action) << r.name;
        EXPECT_EQ(r.askTour, plan.askTour) << r.name;
        EXPECT_EQ(r.askRecord, plan.askRecord) << r.name;
    }
}

}  // namespace
