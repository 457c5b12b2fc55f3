// The mouse on live windows: PTZ directions, region zoom or whole picture, and which drags may
// exchange two windows.
#include "app/live/WindowMouse.h"

#include <gtest/gtest.h>

namespace {

// Tables of inputs and expected results drive three pure functions behind the live-window mouse: a
// command number becomes a PTZ code, the two ends of a drag become a zoom flag, and two window
// descriptions become a yes or no on swapping them. The tests share no state. Rows are compared
// with EXPECT and carry their name or input into the failure text, so one bad row does not hide
// the rest.
TEST(WindowMouse, GridDirectionsBecomePtzCodes)
{
    // The index is the command minus one: command 6 reads expected[5], which is 34, and command 7
    // gives 33. The codes are not in sequence, so no simple offset can replace the table.
    const int expected[] = {0, 1, 2, 3, 32, 34, 33, 35, 4, 5};
    for (int command = 1; command <= 10; ++command)
        EXPECT_EQ(expected[command - 1], live::PtzCodeForMouse(command)) << command;
    for (int command : {0, -1, 11, 255})
        EXPECT_EQ(255, live::PtzCodeForMouse(command)) << command;
}

TEST(WindowMouse, ZoomOrWholePicture)
{
    // A negative end is raised to 0 before comparing: from x 5 an end of -20 lies to the left and
    // gives 0, but from x 0 it is level and gives 1.
    struct Row {
        const char* name;
        QPoint start;
        QPoint end;
        int zoom;
    } rows[] = {
        {"left to right", {10, 10}, {100, 80}, 1},
        {"right to left", {100, 10}, {10, 80}, 0},
        {"both at the origin", {0, 0}, {0, 0}, 0},
        {"negative end counts as 0", {5, 5}, {-20, 40}, 0},
        {"negative end from 0", {0, 5}, {-20, 40}, 1},
        {"a line straight down", {30, 5}, {30, 40}, 1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.zoom, live::ZoomParam(r.start, r.end)) << r.name;
}

TEST(WindowMouse, WhichDragsExchange)
{
    const live::EXCHANGE_SIDE empty{};
    const live::EXCHANGE_SIDE playing{true, 1, true, 10, true};
    live::EXCHANGE_SIDE gt = playing;
    gt.protocol = 9;
    live::EXCHANGE_SIDE hik = playing;
    hik.protocol = 4;
    live::EXCHANGE_SIDE tour = playing;
    tour.openMode = 3;
    live::EXCHANGE_SIDE closedChannel = playing;
    closedChannel.channelOpened = false;
    struct Row {
        const char* name;
        live::EXCHANGE_SIDE source;
        live::EXCHANGE_SIDE destination;
        bool allowed;
    } rows[] = {
        {"live onto empty", playing, empty, true},
        {"empty onto live", empty, playing, true},
        {"live onto live", playing, playing, true},
        {"empty onto empty", empty, empty, false},
        {"GT", gt, empty, false},
        {"HIK as destination", playing, hik, false},
        {"tour window", tour, empty, false},
        {"channel state closed", closedChannel, empty, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.allowed, live::ExchangeAllowed(r.source, r.destination)) << r.name;
}

}  // namespace
