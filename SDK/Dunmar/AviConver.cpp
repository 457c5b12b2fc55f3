/*
 * Turns parsed stream frames into the video and audio streams of an AVI file. Frames arrive either
 * one at a time through WriteFrame or as raw bytes through WriteRaw, which runs them through the
 * writer's own parser and hands the results to WriteFrame. Open has to succeed before anything is
 * written. Each AVI stream is created by the first frame that needs it, because its format comes
 * from that frame, and nothing is stored until a video key frame has been seen.
 */
#include "SDK/Dunmar/AviConver.h"

#include <cstring>
#include <string>
#include <vector>

#include <QDir>
#include <QString>

#include "SDK/Dunmar/DunmarConstants.h"
#include "SDK/include/G711.h"
#include "SDK/Dunmar/StreamParserLibrary.h"

using platform::AviResult;
using platform::AviStreamInfo;

namespace {

// Shared by all writers; writes are serialised by the adapter's stream lock.
int16_t g_decodeBuffer[dunmar::kAudioDecodeSamples];

void PutLe16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Only a full disk is passed on; other results of the AVI writer count as written.
int WriteResult(AviResult r) { return r == AviResult::kDiskFull ? dunmar::kWriteDiskFull : dunmar::kWriteOk; }

}  // namespace

CAVIConver::CAVIConver() { dunmar::LoadStreamParser(); }

CAVIConver::~CAVIConver() { Close(); }

// Returns 0 on success, a negative code when the parser library, the path or the parser fails, and
// otherwise the AVI writer's error. m_state becomes kOpen only at the very end, so writes are
// refused after a failed Open.
int CAVIConver::Open(const char* path, bool withOwnParser) {
  if (!dunmar::LoadStreamParser()) return dunmar::kOpenNoParser;
  if (!path) return dunmar::kWriteRefused;
  std::lock_guard<std::mutex> lock(m_lock);
  // The folder is created only when the path names one.
  const std::string text = path;
  const size_t slash = text.rfind('/');
  // The result of mkpath is not needed: if the folder is missing, opening the file fails next.
  // "rec/a/b.avi" creates "rec/a", while "/b.avi" and "b.avi" create nothing.
  if (slash != std::string::npos && slash > 0) QDir().mkpath(QString::fromUtf8(text.substr(0, slash).c_str()));
  m_file.Close();
  m_videoStream = -1;
  m_audioStream = -1;
  m_keyFrameSeen = false;
  m_state = kNew;
  const AviResult r = m_file.Open(text);
  // The mask keeps the writer's code non-negative, apart from the negative codes used for the
  // parser.
  if (r != AviResult::kOk) return static_cast<int>(r) & 0xFFFF;
  if (withOwnParser) {
    m_ownParser = dunmar::ParserCalls().create(0, 0);
    if (!m_ownParser) {
      m_file.Close();
      return dunmar::kOpenParserFailed;
    }
  }
  m_state = kOpen;
  return 0;
}

// May be called repeatedly: the parser pointer is cleared after destroy, so a second call, such as
// the destructor's, does not free it twice. A writer that was never opened stays kNew.
int CAVIConver::Close() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_state == kOpen || m_file.IsOpen()) m_state = kClosed;
  m_file.Close();
  m_videoStream = -1;
  m_audioStream = -1;
  if (m_ownParser) {
    dunmar::ParserCalls().destroy(m_ownParser);
    m_ownParser = nullptr;
  }
  return 0;
}

// The header arguments are ignored, since the AVI stream takes only the payload. Frames that are
// neither video nor audio count as written.
int CAVIConver::WriteFrame(const uint8_t*, int, int width, int height, int frameRate, const StreamParserFrame* frame) {
  if (m_state != kOpen || !m_file.IsOpen() || !frame) return dunmar::kWriteRefused;
  if (frame->kind == STREAM_FRAME_VIDEO) return WriteVideo(*frame, width, height, frameRate);
  if (frame->kind == STREAM_FRAME_AUDIO) return WriteAudio(*frame);
  return dunmar::kWriteOk;
}

int CAVIConver::WriteVideo(const StreamParserFrame& frame, int width, int height, int frameRate) {
  if (!m_keyFrameSeen) {
    if (frame.videoKind != STREAM_VIDEO_KEY) return dunmar::kWriteRefused;
    m_keyFrameSeen = true;
  }
  // Size and rate are fixed by the frame that creates the stream; later frames do not change them.
  if (m_videoStream < 0) {
    AviStreamInfo info;
    std::memcpy(info.type, "vids", 4);
    std::memcpy(info.handler, "h264", 4);
    // Rate over scale is the number of frames per second, so 25 over 1 plays at 25.
    info.scale = 1;
    info.rate = static_cast<uint32_t>(frameRate);
    info.suggestedBufferSize = static_cast<uint32_t>(width * height * 3);
    info.quality = -1;
    info.frameRight = static_cast<int16_t>(width);
    info.frameBottom = static_cast<int16_t>(height);
    // BITMAPINFOHEADER, little-endian: its own size, width, height, one plane, 24 bits, the codec
    // code, and the image size in bytes. 1920 x 1080 gives 6220800.
    std::vector<uint8_t> bitmap(platform::kAviBitmapInfoHeaderSize, 0);
    PutLe32(bitmap, 0, 40);
    PutLe32(bitmap, 4, static_cast<uint32_t>(width));
    PutLe32(bitmap, 8, static_cast<uint32_t>(height));
    PutLe16(bitmap, 12, 1);
    PutLe16(bitmap, 14, 24);
    std::memcpy(&bitmap[16], "h264", 4);
    PutLe32(bitmap, 20, static_cast<uint32_t>(width * height * 3));
    m_file.CreateStream(info, bitmap.data(), bitmap.size(), &m_videoStream);
  }
  // If the stream could not be created the frame is dropped, and the next one tries again because
  // the index is still negative.
  if (m_videoStream < 0) return dunmar::kWriteOk;
  return WriteResult(m_file.WriteSample(m_videoStream, frame.payload, static_cast<size_t>(frame.length),
                                        frame.videoKind == STREAM_VIDEO_KEY));
}

int CAVIConver::WriteAudio(const StreamParserFrame& frame) {
  // Audio ahead of the first key frame is refused, so the file does not start with sound that has
  // no picture.
  if (!m_keyFrameSeen) return dunmar::kWriteRefused;
  if (m_audioStream < 0) {
    const uint32_t channels = 1;
    const uint32_t rate = static_cast<uint32_t>(frame.sampleRate);
    const uint32_t bits = static_cast<uint32_t>(frame.bitsPerSample);
    const uint32_t avgBytes = channels * rate * bits / 8;
    const uint32_t blockAlign = channels * bits / 8;
    // WAVEFORMATEX fields, where format tag 1 means PCM. 8000 Hz at 16 bits gives 16000 bytes per
    // second and a block of 2, and rate over scale is again 8000 samples per second.
    std::vector<uint8_t> wave(platform::kAviWaveFormatSize, 0);
    PutLe16(wave, 0, 1);
    PutLe16(wave, 2, channels);
    PutLe32(wave, 4, rate);
    PutLe32(wave, 8, avgBytes);
    PutLe16(wave, 12, blockAlign);
    PutLe16(wave, 14, bits);
    AviStreamInfo info;
    std::memcpy(info.type, "auds", 4);
    std::memcpy(info.handler, ".pcm", 4);
    info.quality = -1;
    info.scale = blockAlign;
    info.rate = avgBytes;
    info.sampleSize = blockAlign;
    m_file.CreateStream(info, wave.data(), wave.size(), &m_audioStream);
  }
  // Each A-law byte decodes to one sample, so the payload length can be compared directly with the
  // buffer's sample count.
  if (m_audioStream < 0 || frame.length > dunmar::kAudioDecodeSamples || frame.length < 0) return dunmar::kWriteOk;
  g711::DecodeAlaw(frame.payload, static_cast<size_t>(frame.length), g_decodeBuffer);
  // The size is in bytes, two per sample: a payload of 160 bytes is written as 320.
  return WriteResult(m_file.WriteSample(m_audioStream, g_decodeBuffer, static_cast<size_t>(frame.length) * 2, false));
}

// Needs Open with withOwnParser. On success `written` is the whole input length, meaning the bytes
// the parser took and not the bytes stored in the file; on a parser error it stays 0.
int CAVIConver::WriteRaw(const uint8_t* bytes, int length, int* written) {
  if (written) *written = 0;
  if (m_state != kOpen || !m_ownParser) return dunmar::kWriteRefused;
  const dunmar::StreamParserCalls& parser = dunmar::ParserCalls();
  const int result = parser.input(m_ownParser, bytes, length);
  if (result != STREAM_PARSER_OK) return result;
  // One input may complete no frame or several, so the parser is drained before the next input.
  while (const StreamParserFrame* frame = parser.next(m_ownParser)) {
    const bool video = frame->kind == STREAM_FRAME_VIDEO &&
                       (frame->videoKind == STREAM_VIDEO_KEY || frame->videoKind == STREAM_VIDEO_OTHER);
    if (video || frame->kind == STREAM_FRAME_AUDIO) {
      WriteFrame(nullptr, 0, frame->width, frame->height, frame->frameRate, frame);
    }
  }
  if (written) *written = length;
  return result;
}
