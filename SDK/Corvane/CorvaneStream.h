#pragma once
// One live stream or playback of the KLW adapter: re-assembles the vendor's H.264 units into the
// stream framing, one callback per frame with header and payload contiguous. A key frame is
// header + SPS + PPS + IDR; any other slice gets the 8-byte header.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "SDK/Corvane/CorvaneConstants.h"
#include "SDK/include/FrameRateEstimators.h"
#include "SDK/include/AdapterInterface.h"

class CCorvaneStream {
 public:
  CCorvaneStream(int handle, int streamType, StreamDataCallback callback, void* user);

  // One vendor chunk (an H.264 unit with its 4-byte start code) with the picture size of its
  // frame and the vendor's millisecond timestamp.
  void OnChunk(const uint8_t* chunk, int length, int width, int height, uint64_t timeMs);

  int Rate() const { return m_rate.Rate(); }
  // Chunks dropped because they broke the SPS-PPS-IDR order or overflowed the assembly buffer.
  uint64_t Dropped() const { return m_dropped; }

  // Picture size of a playback, taken from its SPS (playback units come without frame information).
  void SetPictureSize(int width, int height) {
    m_width = width;
    m_height = height;
  }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  int Handle() const { return m_handle; }
  void* User() const { return m_user; }

  // Playbacks report positions to the caller as well; live streams leave it null.
  PlaybackPosCallback positionCallback = nullptr;

 private:
  void StartKeyFrame(const uint8_t* chunk, size_t length, int width, int height);
  void AppendParameterSet(const uint8_t* chunk, size_t length);
  void DeliverKeyFrame(const uint8_t* chunk, size_t length, uint64_t timeMs);
  void DeliverOtherFrame(const uint8_t* chunk, size_t length);
  uint8_t* Output(size_t length);

  const int m_handle;
  const int m_streamType;
  const StreamDataCallback m_callback;
  void* const m_user;

  kdframe::MillisecondRateEstimator m_rate;
  uint8_t m_assembly[corvane::kAssemblySize];
  size_t m_assemblyLength = 0;
  // A key frame is open from its SPS until a later slice or a drop; only then may an IDR follow.
  bool m_keyOpen = false;
  std::unique_ptr<uint8_t[]> m_output;
  size_t m_outputCapacity = 0;
  uint64_t m_dropped = 0;
  int m_width = 0;
  int m_height = 0;
};
