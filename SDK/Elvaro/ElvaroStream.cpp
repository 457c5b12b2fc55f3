/*
 * Turns each video record of the stream library into two callbacks, a framing header and then the
 * untouched payload. Nothing is sent until a key frame has arrived. Key-frame headers also carry
 * picture size, time and the estimated frame rate.
 */
#include "SDK/Elvaro/ElvaroStream.h"

#include "SDK/Elvaro/ElvaroConstants.h"
#include "SDK/include/StreamFrame.h"

void CElvaroStream::OnVideoFrame(const YNC_FRAME_RECORD& frame) {
  if (!m_callback || !frame.data || frame.length < 0) return;
  const bool key = frame.keyFrame != 0;
  if (!key && !m_keyFrameSeen) return;
  // Fed after the drop test, so only delivered frames count, and before the header is built, so a
  // key frame's own timestamp is included in its rate.
  m_estimator.Add(frame.timestamp);
  if (key) {
    m_keyFrameSeen = true;
    kdframe::KeyFrameInfo info;
    info.width = frame.width;
    info.height = frame.height;
    info.frameRate = m_estimator.Rate();
    kdframe::FrameTime time;
    time.year = frame.year;
    time.month = frame.month;
    time.day = frame.day;
    time.hour = frame.hour;
    time.minute = frame.minute;
    // The field counts microseconds within the minute: 42500000 gives second 42.
    time.second = static_cast<int>(frame.microseconds / elvaro::kMicrosPerSecond);
    info.time = kdframe::PackFrameTime(time);
    info.payloadLength = static_cast<uint32_t>(frame.length);
    uint8_t header[kdframe::kKeyFrameHeaderSize];
    kdframe::WriteKeyFrameHeader(header, info, kdframe::SizeStyle::kTruncated);
    m_callback(m_handle, kdframe::kDataTypeKeyFrameHeader, header, sizeof(header), m_user);
  } else {
    uint8_t header[kdframe::kOtherFrameHeaderSize];
    kdframe::WriteOtherFrameHeader(header, static_cast<uint32_t>(frame.length));
    m_callback(m_handle, kdframe::kDataTypeVideo, header, sizeof(header), m_user);
  }
  // The payload goes out as video data for key frames too; only their header has its own type.
  m_callback(m_handle, kdframe::kDataTypeVideo, frame.data, frame.length, m_user);
}
