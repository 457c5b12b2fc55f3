#pragma once
// The live benchmark's reference: devsim's streams encoded here as devsim encodes them, and per
// stream a thread with a bare single-threaded decoder handed its packets at 25 fps; given a cell
// size it also scales and converts each picture as the X11 renderer does.
#include <memory>
#include <string>
#include <vector>

#include "bench/support/Lateness.h"
#include "sim/devsim/media/VideoLoop.h"

namespace livewall {

using Loop = std::shared_ptr<devsim::VideoLoop>;

// One main stream devsim plays: a channel (0-based) of a device of that name.
struct LoopLook {
  std::string device;
  int channel = 0;
  int width = 0;
  int height = 0;
  int fps = 0;
};
// The loops of those streams as devsim encodes them, on all cores; empty when one could not
// be encoded.
std::vector<Loop> EncodeLoops(const std::vector<LoopLook>& looks);
// The main-stream loops of the wall's channels.
std::vector<Loop> EncodeDeviceLoops();

struct RawFigures {
  double cpuSeconds = 0;  // process CPU while measured
  std::vector<std::vector<benchsupport::LateClock::time_point>> moments;  // per stream, while measured
};

// `streams` streams (the loops over again past their number) for `settleSeconds`, then measured
// for `seconds`; a cell size of 0 decodes only.
RawFigures RunRaw(const std::vector<Loop>& loops, int streams, int settleSeconds, int seconds, int cellWidth,
                  int cellHeight);

}  // namespace livewall
