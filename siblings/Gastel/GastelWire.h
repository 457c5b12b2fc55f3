#pragma once
// The messages Gastel exchanges with the dynamic-DNS service (little-endian throughout):
// a 16-byte header {u32 magic, u16 type, u16 flags, u32 sequence, u32 body length} and a body.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gastel {

inline constexpr uint32_t kMagic = 0x4D535654;  // "TVSM"
inline constexpr size_t kHeaderSize = 16;
inline constexpr uint16_t kTypeQuery = 23;     // body: u16 length + identifier bytes
inline constexpr uint16_t kTypeReply = 100;    // body: i32 status [+ answer]
inline constexpr int32_t kStatusOk = 0;
inline constexpr int32_t kStatusNotFound = 5;
// Answers are a few dozen bytes; anything far larger is a corrupt stream.
inline constexpr uint32_t kMaxBodySize = 64 * 1024;
// Identifiers longer than this do not fit the answer record's first field.
inline constexpr size_t kMaxDeviceIdBytes = 63;
inline constexpr int kConnectTimeoutMs = 3000;

struct Answer {
    int32_t status = 0;
    std::string address;
    uint16_t port = 0;
    uint16_t httpPort = 0;
    uint16_t mediaPort = 0;
};

std::vector<uint8_t> EncodeQuery(uint32_t sequence, const std::string& deviceId);

struct Header {
    uint32_t magic = 0;
    uint16_t type = 0;
    uint32_t sequence = 0;
    uint32_t length = 0;
};
Header DecodeHeader(const uint8_t* bytes);
// False when the body is cut short.
bool DecodeReply(const std::vector<uint8_t>& body, Answer* answer);

// Fills `out` with exactly `size` bytes of the service's stream; GASTEL_OK or a failure code.
using ReadExactly = std::function<int(uint8_t* out, size_t size)>;
// Reads messages until the reply to `sequence`, skipping anything else (a late reply to an
// earlier query). A GASTEL_ result code; the answer's fields are set when it is GASTEL_OK.
int ReadReply(const ReadExactly& read, uint32_t sequence, Answer* answer);

}  // namespace gastel
