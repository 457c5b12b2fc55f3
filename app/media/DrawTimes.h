#pragma once
// When each window's pictures were drawn, kept for whoever measures the live view (a benchmark,
// a soak run). Off until started; while off, noting a draw costs one atomic load.
#include <chrono>
#include <map>
#include <vector>

namespace media {

using DrawClock = std::chrono::steady_clock;
// Draw moments per window key (the cell's render surface), oldest first.
using DrawMoments = std::map<const void*, std::vector<DrawClock::time_point>>;

// Starts keeping draw moments, forgetting any kept before.
void StartDrawTimes();
// Stops keeping them and hands over what was kept.
DrawMoments TakeDrawTimes();
// A playing window's picture was drawn into `window` just now (any thread).
void NoteDraw(const void* window);

}  // namespace media
