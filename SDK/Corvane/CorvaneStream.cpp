/*
 * Turns vendor H.264 units into framed stream data and hands each finished frame to the callback.
 * OnChunk counts the unit for the rate, checks its start code and dispatches on the byte after it.
 * An SPS opens a key frame in m_assembly, a PPS is appended, and an IDR delivers the whole;
 * another slice goes out at once under its own header and closes the key frame. A PPS or IDR
 * without an open key frame is only counted as dropped.
 */
#include "SDK/Corvane/CorvaneStream.h"

#include <cstring>

#include "SDK/include/StreamFrame.h"

CCorvaneStream::CCorvaneStream(int handle, int streamType, StreamDataCallback callback, void* user)
    : m_handle(handle), m_streamType(streamType), m_callback(callback), m_user(user) {
  std::memset(m_assembly, 0, sizeof(m_assembly));
}

void CCorvaneStream::OnChunk(const uint8_t* chunk, int length, int width, int height, uint64_t timeMs) {
  m_rate.Add(timeMs);
  // The five bytes read next must exist, which rests on kMinChunkLength being at least 4.
  if (!chunk || length <= corvane::kMinChunkLength) return;
  if (chunk[0] != 0 || chunk[1] != 0 || chunk[2] != 0 || chunk[3] != 1) return;
  const size_t size = static_cast<size_t>(length);
  switch (chunk[4]) {
    case corvane::kUnitSps: StartKeyFrame(chunk, size, width, height); break;
    case corvane::kUnitPps: AppendParameterSet(chunk, size); break;
    case corvane::kUnitIdr: DeliverKeyFrame(chunk, size, timeMs); break;
    case corvane::kUnitSlice: DeliverOtherFrame(chunk, size); break;
    default: break;
  }
}

void CCorvaneStream::StartKeyFrame(const uint8_t* chunk, size_t length, int width, int height) {
  if (kdframe::kKeyFrameHeaderSize + length > sizeof(m_assembly)) {
    m_keyOpen = false;
    m_assemblyLength = 0;
    ++m_dropped;
    return;
  }
  kdframe::KeyFrameInfo info;
  info.width = width;
  info.height = height;
  info.frameRate = m_rate.Rate();
  // The time and the payload size are not known yet; DeliverKeyFrame writes them when the IDR
  // arrives.
  kdframe::WriteKeyFrameHeader(m_assembly, info, kdframe::SizeStyle::kHighBits);
  std::memcpy(m_assembly + kdframe::kKeyFrameHeaderSize, chunk, length);
  m_assemblyLength = kdframe::kKeyFrameHeaderSize + length;
  m_keyOpen = true;
}

void CCorvaneStream::AppendParameterSet(const uint8_t* chunk, size_t length) {
  if (!m_keyOpen) {
    ++m_dropped;
    return;
  }
  if (m_assemblyLength + length > sizeof(m_assembly)) {
    // The key frame cannot be completed; its IDR is dropped with it.
    m_keyOpen = false;
    m_assemblyLength = 0;
    ++m_dropped;
    return;
  }
  std::memcpy(m_assembly + m_assemblyLength, chunk, length);
  m_assemblyLength += length;
}

void CCorvaneStream::DeliverKeyFrame(const uint8_t* chunk, size_t length, uint64_t timeMs) {
  if (!m_keyOpen) {
    ++m_dropped;
    return;
  }
  const size_t total = m_assemblyLength + length;
  uint8_t* out = Output(total);
  // m_assembly is only copied and m_keyOpen stays set, so a further IDR unit goes out as another
  // frame with the same SPS and PPS.
  std::memcpy(out, m_assembly, m_assemblyLength);
  kdframe::PutLe32(out + 8, static_cast<uint32_t>(timeMs));
  // The size leaves out the header: an SPS of 20 bytes, a PPS of 8 and an IDR of 5000 give 5028.
  kdframe::PutLe32(out + 12, static_cast<uint32_t>(total - kdframe::kKeyFrameHeaderSize));
  std::memcpy(out + m_assemblyLength, chunk, length);
  if (m_callback) m_callback(m_handle, m_streamType, out, static_cast<int>(total), m_user);
}

void CCorvaneStream::DeliverOtherFrame(const uint8_t* chunk, size_t length) {
  m_keyOpen = false;
  const size_t total = kdframe::kOtherFrameHeaderSize + length;
  uint8_t* out = Output(total);
  kdframe::WriteOtherFrameHeader(out, static_cast<uint32_t>(length));
  std::memcpy(out + kdframe::kOtherFrameHeaderSize, chunk, length);
  if (m_callback) m_callback(m_handle, m_streamType, out, static_cast<int>(total), m_user);
}

uint8_t* CCorvaneStream::Output(size_t length) {
  // The buffer only grows, and its old content is not kept, since each frame is written anew.
  // Later frames reuse it, so the callback must copy whatever it needs before returning.
  if (length > m_outputCapacity) {
    m_output.reset();
    m_output.reset(new uint8_t[length]);
    m_outputCapacity = length;
  }
  return m_output.get();
}
