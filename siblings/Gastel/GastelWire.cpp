/*
 * Translates between byte vectors and the service's messages, without any socket of its own.
 * EncodeQuery builds a request; ReadReply takes a function that delivers exact byte counts,
 * decodes headers and bodies with it, and maps the reply's status to a GASTEL_ code. Values are
 * put together byte by byte, so the machine's byte order does not matter.
 */
#include "siblings/Gastel/GastelWire.h"

#include "siblings/Gastel/include/Gastel.h"

namespace gastel {
namespace {

// Low byte first: 23 becomes 17 00 in hexadecimal.
void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t GetU32(const uint8_t* p)
{
    // Each byte is widened to unsigned before the shift, as a top byte of 0x80 or more would not
    // fit a signed int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t GetU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Reads fields in order and checks the remaining length before each one, returning false instead
// of passing the end. It keeps a reference, so the vector must outlive it.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& data) : m_data(data) {}
    bool U16(uint16_t* v)
    {
        if (m_pos + 2 > m_data.size())
            return false;
        *v = GetU16(&m_data[m_pos]);
        m_pos += 2;
        return true;
    }
    bool I32(int32_t* v)
    {
        if (m_pos + 4 > m_data.size())
            return false;
        *v = static_cast<int32_t>(GetU32(&m_data[m_pos]));
        m_pos += 4;
        return true;
    }
    bool Text(std::string* v)
    {
        uint16_t length = 0;
        if (!U16(&length) || m_pos + length > m_data.size())
            return false;
        v->assign(reinterpret_cast<const char*>(&m_data[m_pos]), length);
        m_pos += length;
        return true;
    }

private:
    const std::vector<uint8_t>& m_data;
    size_t m_pos = 0;
};

}  // namespace

// The identifier's length must fit 16 bits; Gastel_QueryDevByID allows at most 63 bytes. A 4-byte
// identifier gives a 6-byte body and a 22-byte message.
std::vector<uint8_t> EncodeQuery(uint32_t sequence, const std::string& deviceId)
{
    std::vector<uint8_t> body;
    PutU16(body, static_cast<uint16_t>(deviceId.size()));
    body.insert(body.end(), deviceId.begin(), deviceId.end());
    std::vector<uint8_t> message;
    PutU32(message, kMagic);
    PutU16(message, kTypeQuery);
    PutU16(message, 0);
    PutU32(message, sequence);
    PutU32(message, static_cast<uint32_t>(body.size()));
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

// Needs 16 readable bytes. The flags at offset 6 are skipped, and checking the values is left to
// ReadReply.
Header DecodeHeader(const uint8_t* bytes)
{
    Header h;
    h.magic = GetU32(bytes);
    h.type = GetU16(bytes + 4);
    h.sequence = GetU32(bytes + 8);
    h.length = GetU32(bytes + 12);
    return h;
}

bool DecodeReply(const std::vector<uint8_t>& body, Answer* answer)
{
    Reader r(body);
    if (!r.I32(&answer->status))
        return false;
    // A status other than OK comes without an answer, so the 4 status bytes are a complete body
    // and the other fields stay as they were.
    if (answer->status != kStatusOk)
        return true;
    return r.Text(&answer->address) && r.U16(&answer->port) && r.U16(&answer->httpPort)
        && r.U16(&answer->mediaPort);
}

int ReadReply(const ReadExactly& read, uint32_t sequence, Answer* answer)
{
    while (true) {
        uint8_t headerBytes[kHeaderSize];
        int result = read(headerBytes, sizeof(headerBytes));
        if (result != GASTEL_OK)
            return result;
        const Header header = DecodeHeader(headerBytes);
        // Checked before the body is allocated, so a corrupt length cannot ask for more than 64
        // KiB.
        if (header.magic != kMagic || header.length > kMaxBodySize)
            return GASTEL_BAD_ANSWER;
        std::vector<uint8_t> body(header.length);
        result = read(body.data(), body.size());
        if (result != GASTEL_OK)
            return result;
        // The body of an unwanted message has already been read, which leaves the stream at the
        // next header. The loop ends through `read`, which fails once its deadline passes.
        if (header.type != kTypeReply || header.sequence != sequence)
            continue;
        if (!DecodeReply(body, answer))
            return GASTEL_BAD_ANSWER;
        if (answer->status == kStatusOk)
            return GASTEL_OK;
        return answer->status == kStatusNotFound ? GASTEL_NOT_FOUND : GASTEL_REFUSED;
    }
}

}  // namespace gastel
