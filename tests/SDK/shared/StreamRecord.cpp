/*
 * Stores what a stream callback delivers and later turns it back into frames for the tests to
 * check. Data copies each call into a list under a mutex, while Count and KeyFrames can be polled
 * from the test thread as the stream runs. Once it has stopped, a test hands the copy from Calls
 * to JoinFrames, which checks lengths against the frame headers, and compares the types found with
 * ExpectedDataTypes.
 */
#include "tests/SDK/shared/StreamRecord.h"

namespace adaptersuite {

int StreamRecord::Data(int handle, int dataType, const void* buffer, int length, void* user) {
  auto* record = static_cast<StreamRecord*>(user);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  DeliveredCall call;
  call.handle = handle;
  call.dataType = dataType;
  // The bytes are copied, so the record does not depend on the buffer after the callback returns.
  // A null buffer or a length of 0 or less is still recorded, as a call without bytes.
  if (bytes && length > 0) call.bytes.assign(bytes, bytes + length);
  std::lock_guard<std::mutex> lock(record->mu_);
  record->calls_.push_back(std::move(call));
  return 0;
}

size_t StreamRecord::Count() {
  std::lock_guard<std::mutex> lock(mu_);
  return calls_.size();
}

size_t StreamRecord::KeyFrames() {
  std::lock_guard<std::mutex> lock(mu_);
  size_t keys = 0;
  for (const DeliveredCall& c : calls_) {
    const std::vector<uint8_t>& b = c.bytes;
    // The size is tested first, so that a short or empty call is not indexed past its end.
    if (b.size() >= kdframe::kKeyFrameHeaderSize && b[0] == 0 && b[1] == 0 && b[2] == 1 &&
        b[3] == kdframe::kKindKeyFrame) {
      ++keys;
    }
  }
  return keys;
}

std::vector<DeliveredCall> StreamRecord::Calls() {
  std::lock_guard<std::mutex> lock(mu_);
  // Returns a copy made under the lock, so the caller can go through it while further calls are
  // being recorded.
  return calls_;
}

bool JoinFrames(const std::vector<DeliveredCall>& calls, FrameDelivery delivery, std::vector<DeliveredFrame>* frames,
                std::string* why) {
  // i stands at a call that must begin a frame; it moves on by one call for a whole frame and by
  // two for a header and its payload.
  size_t i = 0;
  while (i < calls.size()) {
    const DeliveredCall& first = calls[i];
    DeliveredFrame frame;
    if (kdframe::ParseFrameHeader(first.bytes.data(), first.bytes.size(), &frame.header) !=
        kdframe::ParseResult::kOk) {
      *why = "call " + std::to_string(i) + " (" + std::to_string(first.bytes.size()) +
             " bytes) does not start with a frame header";
      return false;
    }
    const size_t headerSize = frame.header.headerSize;
    const size_t payloadLength = frame.header.payloadLength;
    frame.headerBytes.assign(first.bytes.begin(), first.bytes.begin() + static_cast<long>(headerSize));
    frame.dataTypes.push_back(first.dataType);
    frame.handles.push_back(first.handle);
    if (delivery == FrameDelivery::kWholeFrame) {
      // The length must match exactly: a 16-byte header announcing 1000 bytes needs a call of
      // 1016. Delivered separately, the same frame needs calls of 16 and 1000 bytes.
      if (first.bytes.size() != headerSize + payloadLength) {
        *why = "call " + std::to_string(i) + " holds " + std::to_string(first.bytes.size()) +
               " bytes, its header announces " + std::to_string(headerSize + payloadLength);
        return false;
      }
      frame.payload.assign(first.bytes.begin() + static_cast<long>(headerSize), first.bytes.end());
      i += 1;
    } else {
      if (first.bytes.size() != headerSize) {
        *why = "call " + std::to_string(i) + " holds " + std::to_string(first.bytes.size()) +
               " bytes where a header of " + std::to_string(headerSize) + " is due";
        return false;
      }
      // The lone header is dropped and the result is still true, so a stream stopped at this point
      // does not count as badly framed.
      if (i + 1 >= calls.size()) break;  // the stop came between header and payload
      const DeliveredCall& second = calls[i + 1];
      if (second.bytes.size() != payloadLength) {
        *why = "call " + std::to_string(i + 1) + " holds " + std::to_string(second.bytes.size()) +
               " bytes, its header announces " + std::to_string(payloadLength);
        return false;
      }
      frame.payload = second.bytes;
      frame.dataTypes.push_back(second.dataType);
      frame.handles.push_back(second.handle);
      i += 2;
    }
    // Appended without clearing the list first; after a failure it still holds the frames joined
    // before the bad call.
    frames->push_back(std::move(frame));
  }
  return true;
}

std::vector<int> ExpectedDataTypes(const kdframe::FrameHeader& header, const AdapterRow& row, int streamType) {
  const size_t calls = row.delivery == FrameDelivery::kWholeFrame ? 1 : 2;
  // Here the parentheses matter: they make a vector of that many copies, so two calls on stream
  // type 1 give {1, 1}, whereas braces would list both numbers as elements.
  if (row.dataTypes == DataTypes::kStreamType) return std::vector<int>(calls, streamType);
  const bool audio = header.kind == kdframe::HeaderKind::kAudio;
  const int payloadType = audio ? kdframe::kDataTypeAudio : kdframe::kDataTypeVideo;
  // The key-frame type marks the header call alone: in two calls a key frame gives the key-frame
  // header type, then video, while audio gives the audio type twice. In one call the header's type
  // stands for the whole frame.
  const int headerType = header.kind == kdframe::HeaderKind::kKeyFrame ? kdframe::kDataTypeKeyFrameHeader : payloadType;
  if (calls == 1) return {headerType};
  return {headerType, payloadType};
}

}  // namespace adaptersuite
