// Live streams of a KLW device, its alarm stream and the vendor's stream and alarm callbacks.
#include <cstring>

#include "SDK/Corvane/CorvaneConstants.h"
#include "SDK/Corvane/CorvaneDevice.h"
#include "SDK/Corvane/CorvaneMaps.h"

int CCorvaneDevice::StartRealPlay(int channel, int streamType, StreamDataCallback callback, void* user,
                                  int* error) {
  // Stream types 0 and 1 both mean the main stream; any other value selects the sub-stream.
  const int subStream = streamType == 0 || streamType == 1 ? 0 : 1;
  int live = 0;
  if (QV_NET_StartStream(&live, m_handle, channel, QV_STREAM_VIDEO, subStream, 0, &CCorvaneDevice::OnStream,
                         nullptr, this) != 0) {
    if (error) *error = kQelvErrorStreamRefused;
    return 0;
  }
  {
    // The handle is known only after the start, so chunks that arrive before this entry exists
    // find no stream in OnStream and are dropped.
    std::lock_guard<std::mutex> lock(m_streamLock);
    m_streams[live] = std::make_unique<CCorvaneStream>(live, streamType, callback, user);
  }
  // One alarm stream serves the device while any of its live streams runs.
  ++m_liveCount;
  // A refused alarm stream doesn't fail the live stream. The handle stays 0, so the next live
  // start tries again.
  if (m_alarmStream == 0) {
    int alarm = 0;
    if (QV_NET_StartStream(&alarm, m_handle, 0, QV_STREAM_ALARM, subStream, 0, nullptr, &CCorvaneDevice::OnAlarm,
                           this) == 0) {
      m_alarmStream = alarm;
    }
  }
  return live;
}

int CCorvaneDevice::StopRealPlay(int live) {
  // Called without m_streamLock, which OnStream needs on the library's thread.
  QV_NET_StopStream(live);
  bool known;
  {
    std::lock_guard<std::mutex> lock(m_streamLock);
    known = m_streams.erase(live) > 0;
  }
  // Only a handle that was in the map lowers the count, so stopping the same stream twice can't
  // end the alarm stream early. With two streams running, the first stop leaves 1 and the alarm
  // stream open; the second reaches 0 and closes it.
  if (known && --m_liveCount <= 0) {
    m_liveCount = 0;
    if (m_alarmStream != 0) QV_NET_StopStream(m_alarmStream);
    m_alarmStream = 0;
  }
  return 1;
}

void CCorvaneDevice::OnStream(int stream, int type, const uint8_t* buffer, int length, uint32_t timeLow,
                              uint32_t timeHigh, const QV_FRAME_INFO* info, void*, void* device) {
  CCorvaneDevice* self = static_cast<CCorvaneDevice*>(device);
  if (!self) return;
  if (type == QV_DATA_VIDEO_UNIT) {
    // The two halves form one 64-bit time in milliseconds. The cast must come before the shift,
    // since a 32-bit value can't be shifted by 32. High 1 and low 5 give 4294967301.
    const uint64_t timeMs = static_cast<uint64_t>(timeHigh) << 32 | timeLow;
    std::lock_guard<std::mutex> lock(self->m_streamLock);
    auto it = self->m_streams.find(stream);
    if (it == self->m_streams.end()) return;
    // The chunk is handled under the lock, so StopRealPlay can't destroy the stream in the middle
    // of it. Without frame info the size is passed as 0 by 0.
    it->second->OnChunk(buffer, length, info ? info->width : 0, info ? info->height : 0, timeMs);
  } else if (type == QV_DATA_STREAM_LOST && buffer == nullptr && length == kQvLostMarker) {
    self->ReportLost();
  }
}

void CCorvaneDevice::OnAlarm(int, int alarmType, int, void*, void* device) {
  CCorvaneDevice* self = static_cast<CCorvaneDevice*>(device);
  int code = 0;
  // Alarm types without a message code are dropped, as are alarms when no message callback is set.
  if (!self || !self->m_callbacks.message || !corvane::AlarmMessageCode(alarmType, &code)) return;
  uint8_t block[corvane::kMessageBlockSize];
  std::memset(block, 0, sizeof(block));
  block[0] = 1;
  self->m_callbacks.message(self->m_handle, code, block, sizeof(block), self->m_callbacks.messageUser);
}
