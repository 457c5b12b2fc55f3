#pragma once
// Which windows a live open fills: the pure rules of the double click and the open-all walks.
#include <vector>

namespace live {

// The window that becomes active after a double click opened video in `active`: the next shown
// one, wrapping to the first.
int NextActiveWindow(int active, int shown);

// The stream a tree open asks for: the sub stream for devices reached by cloud id (address kind
// 3 and above), the main stream otherwise.
int StreamForAddressKind(int addressKind);

// The smallest grid size that holds `channels` windows; the largest grid when none does.
int GridForChannels(int channels);

// The windows an open-all fills for `channels` channels on a grid of `gridSize`: from `start`
// on, wrapping to 0, stopping before `start` comes round again. A start outside the grid starts
// at 0; no channels or no grid fill nothing.
std::vector<int> WalkWindows(int start, int gridSize, int channels);

}  // namespace live
