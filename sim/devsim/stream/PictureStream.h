#pragma once
// Download of a picture: one JPEG frame, the final position and the end.
#include <vector>

#include "sim/devsim/stream/StreamSink.h"

namespace devsim {

class PictureStream : public OutStream {
 public:
  PictureStream(uint32_t id, StreamSink& sink, std::vector<uint8_t> jpeg, int64_t takenEpoch);
  bool pump(int64_t steadyMs, int64_t epochMs) override;

 private:
  StreamSink& sink_;
  std::vector<uint8_t> jpeg_;
  int64_t taken_;
};

}  // namespace devsim
