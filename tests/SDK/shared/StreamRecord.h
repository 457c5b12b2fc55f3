#pragma once
// What an adapter's stream data callback delivered, and the frames it re-joins into according to
// the row's delivery: the bytes must be the stream framing, frame after frame, each call typed
// as the row says.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "SDK/include/StreamFrame.h"
#include "tests/SDK/shared/AdapterRows.h"

namespace adaptersuite {

struct DeliveredCall {
  int handle = 0;
  int dataType = 0;
  std::vector<uint8_t> bytes;
};

// Records every call of a StreamDataCallback (user = the StreamRecord).
class StreamRecord {
 public:
  static int Data(int handle, int dataType, const void* buffer, int length, void* user);

  size_t Count();
  // Calls that begin with a key-frame header.
  size_t KeyFrames();
  std::vector<DeliveredCall> Calls();

 private:
  std::mutex mu_;
  std::vector<DeliveredCall> calls_;
};

struct DeliveredFrame {
  kdframe::FrameHeader header;
  std::vector<uint8_t> headerBytes;
  std::vector<uint8_t> payload;
  std::vector<int> dataTypes;  // of the calls that carried this frame
  std::vector<int> handles;
};

// Re-joins the calls into frames as `delivery` says they arrive; false with `why` at the first
// call that does not fit (a buffer that is not a header where one is due, a length that does not
// match the header).
bool JoinFrames(const std::vector<DeliveredCall>& calls, FrameDelivery delivery, std::vector<DeliveredFrame>* frames,
                std::string* why);

// The data types of the calls that carry a frame of this header: one per call.
std::vector<int> ExpectedDataTypes(const kdframe::FrameHeader& header, const AdapterRow& row, int streamType);

}  // namespace adaptersuite
