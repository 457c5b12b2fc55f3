/*
 * Works out window numbers, the stream and the grid size for opening live video, from plain
 * numbers and without touching a window.
 */
#include "app/live/WindowWalk.h"

#include "app/core/CoreConstants.h"
#include "app/live/LiveConstants.h"

namespace live {

int NextActiveWindow(int active, int shown)
{
    if (shown <= 0)
        return 0;
    if (active < 0 || active >= shown)
        return 0;
    return (active + 1) % shown;
}

int StreamForAddressKind(int addressKind)
{
    return addressKind >= core::kAddressCloud ? kSubStream : kMainStream;
}

int GridForChannels(int channels)
{
    // The first size that fits wins, so kGridSizes must stay in ascending order.
    for (int size : kGridSizes) {
        if (channels <= size)
            return size;
    }
    return kLiveCellCount;
}

std::vector<int> WalkWindows(int start, int gridSize, int channels)
{
    std::vector<int> windows;
    if (gridSize <= 0 || channels <= 0)
        return windows;
    const int first = start >= 0 && start < gridSize ? start : 0;
    int window = first;
    // The test comes last because the walk begins at its own stop mark. Start 2, grid 4 and 3
    // channels give 2, 3, 0.
    do {
        windows.push_back(window);
        window = (window + 1) % gridSize;
    } while (window != first && static_cast<int>(windows.size()) < channels);
    return windows;
}

}  // namespace live
