/*
 * Appends sample chunks straight to disk while keeping only an index and per-stream counters in
 * memory, then completes the file on closing. Open reserves a fixed zeroed area for the headers,
 * so the sample data starts at a known offset, and WriteSample adds chunks behind it. Close must
 * append the index first, while the file position is still at the end, and only then seek back to
 * patch the sizes and headers. m_size counts appended bytes only, so it doubles as the write
 * position from which index offsets are derived.
 */
#include "platform/AviWriter.h"

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Room kept at the start of the file for the header list of up to two streams; the rest is
// filled with a "JUNK" chunk when the headers are written.
constexpr uint32_t kHeaderRoom = 2048;
constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAviifKeyFrame = 0x10;

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutFourCc(std::vector<uint8_t>& out, const char* cc) { out.insert(out.end(), cc, cc + 4); }

// Overwrites four bytes already in the buffer, so `at + 4` must not exceed its size.
void Patch32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Starts a LIST or chunk and returns the offset of its size field.
size_t BeginChunk(std::vector<uint8_t>& out, const char* id, const char* listType = nullptr) {
  PutFourCc(out, id);
  const size_t sizeAt = out.size();
  Put32(out, 0);
  if (listType) PutFourCc(out, listType);
  return sizeAt;
}

// The size leaves out the chunk's own pad byte, which keeps the next chunk on an even offset. That
// byte does count in an enclosing list, so inner chunks must be ended before outer ones.
void EndChunk(std::vector<uint8_t>& out, size_t sizeAt) {
  Patch32(out, sizeAt, static_cast<uint32_t>(out.size() - sizeAt - 4));
  if (out.size() % 2) out.push_back(0);
}

// Video stream 0 gives "00dc", audio stream 1 gives "01wb"; the four characters have no
// terminator.
void ChunkId(int stream, bool video, char id[4]) {
  id[0] = static_cast<char>('0' + stream / 10);
  id[1] = static_cast<char>('0' + stream % 10);
  id[2] = video ? 'd' : 'w';
  id[3] = video ? 'c' : 'b';
}

bool IsVideo(const AviStreamInfo& info) { return std::memcmp(info.type, "vids", 4) == 0; }

// Reads errno, so it must run right after the failing call, before another library call can change
// it.
AviResult ErrnoResult() { return errno == ENOSPC ? AviResult::kDiskFull : AviResult::kIoError; }

}  // namespace

AviWriter::~AviWriter() { Close(); }

AviResult AviWriter::Open(const std::string& path) {
  Close();
  m_file = std::fopen(path.c_str(), "wb");
  if (!m_file) return ErrnoResult();
  m_streams.clear();
  m_index.clear();
  m_size = 0;
  m_failed = false;
  // RIFF header, the room for the header list (written at Close), then the "movi" list.
  std::vector<uint8_t> start;
  PutFourCc(start, "RIFF");
  Put32(start, 0);
  PutFourCc(start, "AVI ");
  start.resize(12 + kHeaderRoom, 0);
  PutFourCc(start, "LIST");
  Put32(start, 0);
  PutFourCc(start, "movi");
  // The offset of "movi" itself: 12 + 2048 + 8 = 2068, so the list's size field sits at 2064 and
  // the first chunk at 2072.
  m_moviStart = 12 + kHeaderRoom + 8;
  const AviResult r = WriteBytes(start.data(), start.size());
  if (r != AviResult::kOk) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  return r;
}

AviResult AviWriter::CreateStream(const AviStreamInfo& info, const void* format, size_t formatSize, int* stream) {
  if (!m_file) return AviResult::kNotOpen;
  if (!format || formatSize == 0 || formatSize > 256) return AviResult::kInvalidArgument;
  if (m_streams.size() >= static_cast<size_t>(kAviMaxStreams)) return AviResult::kTooManyStreams;
  Stream s;
  s.info = info;
  // The format is written only at Close, so a copy is kept and the caller's buffer may go.
  s.format.assign(static_cast<const uint8_t*>(format), static_cast<const uint8_t*>(format) + formatSize);
  m_streams.push_back(s);
  if (stream) *stream = static_cast<int>(m_streams.size()) - 1;
  return AviResult::kOk;
}

AviResult AviWriter::WriteSample(int stream, const void* data, size_t size, bool keyFrame) {
  if (!m_file) return AviResult::kNotOpen;
  if (stream < 0 || stream >= StreamCount() || (size > 0 && !data)) return AviResult::kInvalidArgument;
  // A 5-byte sample takes 6 bytes in the file, though its chunk header and index entry still say
  // 5. A refusal for size comes before anything is written, so the file can still be closed
  // normally.
  const uint64_t padded = size + (size % 2);
  // The chunk, its index entry (16 bytes) and the closing lists must stay within the 32-bit sizes.
  if (m_size + 8 + padded + 16 * (m_index.size() + 1) + 8 > kAviMaxFileSize) return AviResult::kFileTooLarge;
  Stream& s = m_streams[static_cast<size_t>(stream)];
  IndexEntry entry;
  ChunkId(stream, IsVideo(s.info), entry.id);
  entry.flags = keyFrame ? kAviifKeyFrame : 0;
  // Counted from the "movi" type, so the first chunk gets 2072 - 2068 = 4.
  entry.offset = static_cast<uint32_t>(m_size - m_moviStart);
  entry.size = static_cast<uint32_t>(size);
  std::vector<uint8_t> head;
  PutFourCc(head, entry.id);
  Put32(head, entry.size);
  AviResult r = WriteBytes(head.data(), head.size());
  if (r == AviResult::kOk && size > 0) r = WriteBytes(data, size);
  if (r == AviResult::kOk && size % 2) {
    const uint8_t pad = 0;
    r = WriteBytes(&pad, 1);
  }
  if (r != AviResult::kOk) return r;
  // Index and counters change only once the whole chunk is written, so a failed one is not
  // counted.
  m_index.push_back(entry);
  ++s.chunks;
  s.bytes += size;
  if (size > s.largestChunk) s.largestChunk = static_cast<uint32_t>(size);
  return AviResult::kOk;
}

AviResult AviWriter::Close() {
  if (!m_file) return AviResult::kNotOpen;
  // After a failed write the index, sizes and headers are skipped, yet the file is still closed
  // and the state cleared.
  AviResult r = m_failed ? AviResult::kIoError : AviResult::kOk;
  const uint64_t moviEnd = m_size;
  std::vector<uint8_t> idx;
  const size_t idxAt = BeginChunk(idx, "idx1");
  for (const IndexEntry& e : m_index) {
    PutFourCc(idx, e.id);
    Put32(idx, e.flags);
    Put32(idx, e.offset);
    Put32(idx, e.size);
  }
  EndChunk(idx, idxAt);
  if (r == AviResult::kOk) r = WriteBytes(idx.data(), idx.size());
  if (r == AviResult::kOk) {
    std::vector<uint8_t> sizes;
    // The RIFF size leaves out its own eight-byte head; the list size after it includes the four
    // bytes of "movi".
    Put32(sizes, static_cast<uint32_t>(m_size - 8));
    Put32(sizes, static_cast<uint32_t>(moviEnd - m_moviStart));
    if (std::fseek(m_file, 4, SEEK_SET) != 0 || std::fwrite(sizes.data(), 1, 4, m_file) != 4 ||
        std::fseek(m_file, static_cast<long>(m_moviStart - 4), SEEK_SET) != 0 ||
        std::fwrite(sizes.data() + 4, 1, 4, m_file) != 4) {
      r = ErrnoResult();
    }
  }
  if (r == AviResult::kOk) r = WriteHeaders();
  // fclose flushes buffered data, so a full disk may show only here; an earlier error takes
  // precedence.
  if (std::fclose(m_file) != 0 && r == AviResult::kOk) r = ErrnoResult();
  m_file = nullptr;
  m_streams.clear();
  m_index.clear();
  return r;
}

AviResult AviWriter::WriteBytes(const void* data, size_t size) {
  if (std::fwrite(data, 1, size, m_file) != size) {
    const AviResult r = ErrnoResult();
    // A short write leaves the file in an unknown state: no further chunks go into it.
    m_failed = true;
    return r;
  }
  m_size += size;
  return AviResult::kOk;
}

// With a sample size of 2, 16000 bytes give a length of 8000; an incomplete last sample is
// dropped.
uint32_t AviWriter::StreamLength(const Stream& s) const {
  if (s.info.sampleSize == 0) return s.chunks;
  return static_cast<uint32_t>(s.bytes / s.info.sampleSize);
}

std::vector<uint8_t> AviWriter::BuildHeaderList() const {
  std::vector<uint8_t> out;
  const size_t hdrlAt = BeginChunk(out, "LIST", "hdrl");
  // Main header: the first video stream gives the frame timing and size.
  const Stream* video = nullptr;
  uint32_t largest = 0;
  for (const Stream& s : m_streams) {
    if (!video && IsVideo(s.info)) video = &s;
    if (s.largestChunk > largest) largest = s.largestChunk;
  }
  const size_t avihAt = BeginChunk(out, "avih");
  uint32_t usPerFrame = 0;
  if (video && video->info.rate > 0) {
    // Rate 25 with scale 1 gives 40000 microseconds; the 64-bit constant keeps the product from
    // overflowing 32 bits.
    usPerFrame = static_cast<uint32_t>(1000000ull * video->info.scale / video->info.rate);
  }
  Put32(out, usPerFrame);
  Put32(out, 0);  // max bytes per second
  Put32(out, 0);  // padding granularity
  Put32(out, kAvifHasIndex);
  Put32(out, video ? video->chunks : 0);
  Put32(out, 0);  // initial frames
  Put32(out, static_cast<uint32_t>(m_streams.size()));
  Put32(out, largest + 8);
  Put32(out, video ? static_cast<uint32_t>(video->info.frameRight - video->info.frameLeft) : 0);
  Put32(out, video ? static_cast<uint32_t>(video->info.frameBottom - video->info.frameTop) : 0);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  EndChunk(out, avihAt);
  for (const Stream& s : m_streams) {
    const size_t strlAt = BeginChunk(out, "LIST", "strl");
    const size_t strhAt = BeginChunk(out, "strh");
    PutFourCc(out, s.info.type);
    PutFourCc(out, s.info.handler);
    Put32(out, s.info.flags);
    Put16(out, s.info.priority);
    Put16(out, s.info.language);
    Put32(out, s.info.initialFrames);
    Put32(out, s.info.scale);
    Put32(out, s.info.rate);
    Put32(out, s.info.start);
    Put32(out, StreamLength(s));
    Put32(out, s.info.suggestedBufferSize);
    Put32(out, static_cast<uint32_t>(s.info.quality));
    Put32(out, s.info.sampleSize);
    Put16(out, static_cast<uint16_t>(s.info.frameLeft));
    Put16(out, static_cast<uint16_t>(s.info.frameTop));
    Put16(out, static_cast<uint16_t>(s.info.frameRight));
    Put16(out, static_cast<uint16_t>(s.info.frameBottom));
    EndChunk(out, strhAt);
    const size_t strfAt = BeginChunk(out, "strf");
    out.insert(out.end(), s.format.begin(), s.format.end());
    EndChunk(out, strfAt);
    EndChunk(out, strlAt);
  }
  EndChunk(out, hdrlAt);
  return out;
}

AviResult AviWriter::WriteHeaders() {
  // Two streams with 256-byte formats make 12 + 64 + 2 * 340 = 756 bytes, leaving 2048 - 756 - 8 =
  // 1284 for the filler.
  std::vector<uint8_t> list = BuildHeaderList();
  // Two streams with formats of at most 256 bytes always fit; the rest of the room is JUNK.
  const uint32_t junk = kHeaderRoom - static_cast<uint32_t>(list.size()) - 8;
  PutFourCc(list, "JUNK");
  Put32(list, junk);
  // Exactly the reserved room is overwritten, so the "movi" list behind it stays intact.
  list.resize(kHeaderRoom, 0);
  if (std::fseek(m_file, 12, SEEK_SET) != 0 || std::fwrite(list.data(), 1, list.size(), m_file) != list.size()) {
    return ErrnoResult();
  }
  return AviResult::kOk;
}

}  // namespace platform
