/*
 * Feeds the library's bytes to a parser and pulls out whole frames, each of which goes with a
 * fresh header to the data callback and, during a download, to the file writer. StartRecordFile
 * adds a second thread that watches the time of the last input. That thread only puts a marker
 * into the received count; InputData finds it on a later frame and reports it through the position
 * callback. Callbacks and total must be set before data arrives, and StopRecordFile must join the
 * thread before the object goes away.
 */
#include "SDK/Dunmar/DunmarStream.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "SDK/Dunmar/AviConver.h"
#include "SDK/Dunmar/DunmarConstants.h"
#include "SDK/Dunmar/FileNoConvert.h"
#include "SDK/include/StreamFrame.h"
#include "app/core/util/MyThread.h"

namespace dunmar {

uint32_t RealWallClock() { return static_cast<uint32_t>(std::time(nullptr)); }

bool StallCheck(uint32_t now, uint32_t lastData, uint32_t* lastCheck) {
  // The first call only sets the starting point, so it cannot report a stall.
  if (*lastCheck == 0) *lastCheck = now;
  // Called more often than needed, the check is due only once more than kStallCheckSeconds have
  // passed since the last one.
  if (now - *lastCheck <= kStallCheckSeconds) return false;
  *lastCheck = now;
  return now - lastData > kStallSeconds;
}

}  // namespace dunmar

CDunmarStream::CDunmarStream(dunmar::WallClock clock) : m_clock(std::move(clock)) {
  m_parser = STREAM_PARSER_Create(0, 0);
}

CDunmarStream::~CDunmarStream() {
  // Comes first because the watchdog thread works on this object's fields.
  StopRecordFile();
  if (m_parser) STREAM_PARSER_Destroy(m_parser);
  m_writer.reset();
}

void CDunmarStream::SetCallbacks(StreamDataCallback data, PlaybackPosCallback pos, void* user) {
  m_data = data;
  m_pos = pos;
  m_user = user;
}

void CDunmarStream::Deliver(int handle, int dataType, const uint8_t* bytes, int length) {
  // A download sets no data callback, so its frames go to the file alone.
  if (m_data) m_data(handle, dataType, bytes, length, m_user);
}

void CDunmarStream::InputData(int handle, const uint8_t* buffer, int length) {
  // A stall mark stays: every later input reports the stall until the download is stopped.
  const uint32_t before = m_received.load();
  // The count stops at the total: with 3000 of 3072 received, another 500 bytes give 3072. With no
  // total set it stays 0.
  if (before != dunmar::kStallMarker) m_received = std::min(before + static_cast<uint32_t>(length), m_total);
  m_lastData = m_clock();
  bool stalled = false;
  if (m_parser && STREAM_PARSER_InputData(m_parser, buffer, length) == STREAM_PARSER_OK) {
    // Frames are pulled only while someone takes them. One input may complete several frames or
    // none, and a null frame ends the loop.
    while (m_data || m_writing) {
      const StreamParserFrame* frame = STREAM_PARSER_GetNextFrame(m_parser);
      if (!frame) break;
      uint8_t header[kdframe::kMaxHeaderSize];
      int headerLength = 0;
      int dataType = kdframe::kDataTypeVideo;
      if (frame->kind == STREAM_FRAME_VIDEO && frame->videoKind == STREAM_VIDEO_KEY) {
        kdframe::KeyFrameInfo info;
        info.width = frame->width;
        info.height = frame->height;
        info.frameRate = frame->frameRate;
        info.payloadLength = static_cast<uint32_t>(frame->length);
        kdframe::FrameTime t;
        t.year = frame->year;
        t.month = frame->month;
        t.day = frame->day;
        t.hour = frame->hour;
        t.minute = frame->minute;
        t.second = frame->second;
        info.time = kdframe::PackFrameTime(t);
        kdframe::WriteKeyFrameHeader(header, info, kdframe::SizeStyle::kTruncated);
        headerLength = kdframe::kKeyFrameHeaderSize;
        // Only a key frame's header has a data type of its own; the other headers go out under the
        // type of their payload.
        Deliver(handle, kdframe::kDataTypeKeyFrameHeader, header, headerLength);
        Deliver(handle, kdframe::kDataTypeVideo, frame->payload, frame->length);
      } else if (frame->kind == STREAM_FRAME_VIDEO && frame->videoKind == STREAM_VIDEO_OTHER) {
        kdframe::WriteOtherFrameHeader(header, static_cast<uint32_t>(frame->length));
        headerLength = kdframe::kOtherFrameHeaderSize;
        Deliver(handle, dataType, header, headerLength);
        Deliver(handle, dataType, frame->payload, frame->length);
      } else if (frame->kind == STREAM_FRAME_AUDIO && frame->length <= UINT16_MAX) {
        // The audio header's length field has 16 bits: a longer block could only be framed with
        // a length that lies, so it is dropped with the other unframeable kinds below.
        dataType = kdframe::kDataTypeAudio;
        kdframe::WriteAudioHeader(header, frame->audioCode, static_cast<uint8_t>(frame->bitsPerSample),
                                  static_cast<uint16_t>(frame->length));
        headerLength = kdframe::kAudioHeaderSize;
        Deliver(handle, dataType, header, headerLength);
        Deliver(handle, dataType, frame->payload, frame->length);
      } else {
        // Goes on to the next frame, past the file writer as well, since there is no header to
        // write.
        continue;
      }
      if (m_writing && m_writer) {
        const int written =
            m_writer->WriteFrame(header, headerLength, frame->width, frame->height, frame->frameRate, frame);
        if (m_pos) {
          // A full disk is reported in place of the position, and the usual progress report still
          // follows.
          if (written == dunmar::kWriteDiskFull) m_pos(handle, static_cast<int>(m_total), written, m_user);
          const uint32_t received = m_received.load();
          if (received == dunmar::kStallMarker) {
            // Only noted here, so that the finish is reported once per input after the loop and
            // not once for each frame.
            stalled = true;
          } else {
            m_pos(handle, static_cast<int>(m_total), static_cast<int>(received), m_user);
          }
        }
      }
    }
  }
  if (m_pos && stalled) m_pos(handle, static_cast<int>(m_total), kQelvPosFinished, m_user);
}

int CDunmarStream::StartRecordFile(const char* fileName) {
  if (!fileName) return dunmar::kWriteRefused;
  // The match is case-sensitive and looks at the whole path, so "a.avi.bak" also selects the AVI
  // writer.
  if (std::strstr(fileName, ".avi")) {
    m_writer = std::make_unique<CAVIConver>();
  } else {
    m_writer = std::make_unique<CFileNoConvert>();
  }
  const int result = m_writer->Open(fileName, false);
  // Set even when the open fails, and the watchdog starts too, so a caller that gets an error must
  // still call StopRecordFile, as StartStream does.
  m_writing = true;
  // A second call replaces the writer but keeps the thread that is already running.
  if (!m_watchdogRunning) {
    m_watchdogRunning = true;
    m_watchdog = std::make_unique<CMyThread>();
    m_watchdog->SetRunFunction(&CDunmarStream::WatchdogMain, this);
    m_watchdog->start();
  }
  return result;
}

void CDunmarStream::StopRecordFile() {
  if (m_watchdog) {
    // The loop sees the flag only after its current sleep, so the wait can last about
    // kWatchdogSleepMs.
    m_watchdogRunning = false;
    m_watchdog->wait();
    m_watchdog.reset();
  }
  // A repeated call, such as the destructor's after an explicit stop, ends here and does not close
  // the file twice.
  if (!m_writing || !m_writer) return;
  m_writer->Close();
  m_writing = false;
}

int CDunmarStream::WatchdogMain(void* self) {
  auto* s = static_cast<CDunmarStream*>(self);
  while (s->m_watchdogRunning) {
    if (dunmar::StallCheck(s->m_clock(), s->m_lastData.load(), &s->m_lastCheck)) s->m_received = dunmar::kStallMarker;
    CMyThread::Sleep(dunmar::kWatchdogSleepMs);
  }
  return 0;
}
