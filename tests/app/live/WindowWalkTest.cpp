// The pure rules of live opens: the window after a double click, the open-all walk, the grid an
// open-all needs and the stream a tree open asks for.
#include "app/live/WindowWalk.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Plain tables pin the rules for choosing windows, grid size and stream when live video is opened,
// with no widgets or devices involved. The two helpers build the long expected lists: Range
// includes both of its ends, and Join appends one run to another, which is how a walk that wraps
// past the last window is written down.
std::vector<int> Range(int from, int to)
{
    std::vector<int> out;
    for (int n = from; n <= to; ++n)
        out.push_back(n);
    return out;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(WindowWalk, NextActiveWindowWrapsAtTheShownCount)
{
    // An active index outside the shown windows, such as 5 or -1 of 4, restarts at 0, and so does
    // a shown count of 0.
    struct Row {
        int active, shown, next;
    } rows[] = {
        {3, 4, 0}, {0, 4, 1}, {14, 16, 15}, {0, 1, 0}, {5, 4, 0}, {-1, 4, 0}, {2, 0, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.next, live::NextActiveWindow(r.active, r.shown)) << r.active << " of " << r.shown;
}

TEST(WindowWalk, WalksFromTheStartWrapsAndStopsAtTheStart)
{
    // The walk is as long as the smaller of grid and channels. A start outside the grid begins at
    // 0 and is not wrapped: 7 on a grid of 4 gives 0, 1, 2, where a remainder would give 3, 0, 1.
    struct Row {
        const char* name;
        int start, grid, channels;
        std::vector<int> windows;
    } rows[] = {
        {"16 channels from 5", 5, 16, 16, Join(Range(5, 15), Range(0, 4))},
        {"fewer channels than windows", 2, 4, 1, {2}},
        {"more channels than windows", 2, 4, 10, {2, 3, 0, 1}},
        {"200 channels on the full grid", 0, 64, 200, Range(0, 63)},
        {"no channels", 3, 4, 0, {}},
        {"no grid", 0, 0, 4, {}},
        {"start outside the grid", 7, 4, 3, {0, 1, 2}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.windows, live::WalkWindows(r.start, r.grid, r.channels)) << r.name;
}

TEST(WindowWalk, GridHoldsTheChannels)
{
    struct Row {
        int channels, grid;
    } rows[] = {{0, 1}, {1, 1}, {2, 4}, {4, 4}, {5, 9}, {16, 16}, {17, 25}, {64, 64}, {200, 64}};
    for (const Row& r : rows)
        EXPECT_EQ(r.grid, live::GridForChannels(r.channels)) << r.channels;
}

TEST(WindowWalk, CloudIdDevicesOpenTheSubStream)
{
    struct Row {
        int addressKind, stream;
    } rows[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};
    for (const Row& r : rows)
        EXPECT_EQ(r.stream, live::StreamForAddressKind(r.addressKind)) << r.addressKind;
}

}  // namespace
