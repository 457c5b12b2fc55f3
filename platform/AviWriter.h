#pragma once
// An AVI 1.0 (RIFF) file writer: streams are created with their header and format, samples are
// appended in order, and Close writes the index and fills in the headers. Streams may be created
// after samples of other streams were written (the headers are written at Close into room kept
// at the start of the file), as a download creates its audio stream on the first audio frame.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The stream header of one stream ("strh"); length is counted by the writer.
struct AviStreamInfo {
  char type[4] = {0, 0, 0, 0};     // "vids" or "auds"
  char handler[4] = {0, 0, 0, 0};  // e.g. "h264", ".pcm"
  uint32_t flags = 0;
  uint16_t priority = 0;
  uint16_t language = 0;
  uint32_t initialFrames = 0;
  uint32_t scale = 1;
  uint32_t rate = 0;
  uint32_t start = 0;
  uint32_t suggestedBufferSize = 0;
  int32_t quality = -1;
  uint32_t sampleSize = 0;  // 0: one sample per chunk (video); else bytes per sample (audio)
  int16_t frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
};

// Sizes of the stream formats this writer accepts.
inline constexpr size_t kAviBitmapInfoHeaderSize = 40;
inline constexpr size_t kAviWaveFormatSize = 18;
// Streams per file (one video and one audio).
inline constexpr int kAviMaxStreams = 2;
// AVI 1.0 keeps sizes in 32 bits; a file stops growing at this size.
inline constexpr uint64_t kAviMaxFileSize = 0x7FFFFFFFull;

// Results of the operations.
enum class AviResult { kOk, kNotOpen, kInvalidArgument, kTooManyStreams, kFileTooLarge, kIoError, kDiskFull };

class AviWriter {
 public:
  AviWriter() = default;
  ~AviWriter();
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  // Creates (or truncates) the file. The folder must exist.
  AviResult Open(const std::string& path);
  // Adds a stream with its header and format (a 40-byte bitmap header for video, an 18-byte
  // wave format for audio); `stream` receives its number (0, 1, ...).
  AviResult CreateStream(const AviStreamInfo& info, const void* format, size_t formatSize, int* stream);
  // Appends one sample chunk to a stream; key frames are flagged in the index.
  AviResult WriteSample(int stream, const void* data, size_t size, bool keyFrame);
  // Writes the index and the headers and closes the file. Also called by the destructor.
  AviResult Close();

  bool IsOpen() const { return m_file != nullptr; }
  int StreamCount() const { return static_cast<int>(m_streams.size()); }

 private:
  struct Stream {
    AviStreamInfo info;
    std::vector<uint8_t> format;
    uint32_t chunks = 0;
    uint64_t bytes = 0;
    uint32_t largestChunk = 0;
  };
  struct IndexEntry {
    char id[4];
    uint32_t flags;
    uint32_t offset;
    uint32_t size;
  };

  AviResult WriteBytes(const void* data, size_t size);
  AviResult WriteHeaders();
  std::vector<uint8_t> BuildHeaderList() const;
  uint32_t StreamLength(const Stream& s) const;

  std::FILE* m_file = nullptr;
  std::vector<Stream> m_streams;
  std::vector<IndexEntry> m_index;
  uint64_t m_moviStart = 0;  // file offset of the "movi" list type
  uint64_t m_size = 0;       // bytes written so far
  bool m_failed = false;
};

}  // namespace platform
