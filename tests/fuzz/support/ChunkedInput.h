#pragma once
// Wire inputs arrive cut anywhere. A fuzz input for a stream reader is one chunking byte followed
// by the stream: the byte picks how the stream is cut into the pieces a socket or callback would
// hand over (0: all at once; otherwise pieces of 1 to 4 * byte bytes, varying), so the fuzzer
// explores the cuts as well as the bytes. Header-only: each target includes it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

class ChunkedInput {
public:
    ChunkedInput(const uint8_t* data, size_t size)
        : m_cut(size > 0 ? data[0] : 0), m_at(size > 0 ? data + 1 : data), m_end(data + size),
          m_state(m_cut * 2654435761u + 1)
    {
    }

    // The next piece; false once the stream is used up.
    bool Next(const uint8_t** piece, size_t* length)
    {
        if (m_at >= m_end)
            return false;
        size_t n = static_cast<size_t>(m_end - m_at);
        if (m_cut != 0) {
            m_state = m_state * 1103515245u + 12345u;
            const size_t want = 1 + (m_state >> 8) % (4u * m_cut);
            if (want < n)
                n = want;
        }
        *piece = m_at;
        *length = n;
        m_at += n;
        return true;
    }

    // The whole stream after the chunking byte.
    const uint8_t* Stream() const { return m_at; }
    size_t StreamSize() const { return static_cast<size_t>(m_end - m_at); }

private:
    uint8_t m_cut;
    const uint8_t* m_at;
    const uint8_t* m_end;
    uint32_t m_state;
};

// Reads fixed-size little-endian fields off the front of an input; past the end it yields
// zeros, so a short input still makes a complete (if dull) record.
class FieldReader {
public:
    FieldReader(const uint8_t* data, size_t size) : m_at(data), m_end(data + size) {}

    uint8_t U8() { return m_at < m_end ? *m_at++ : 0; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
    uint32_t U32() { return static_cast<uint32_t>(U16()) | static_cast<uint32_t>(U16()) << 16; }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // Up to `most` bytes as they come.
    std::vector<uint8_t> Bytes(size_t most)
    {
        const size_t n = Remaining() < most ? Remaining() : most;
        std::vector<uint8_t> out(m_at, m_at + n);
        m_at += n;
        return out;
    }
    size_t Remaining() const { return m_at < m_end ? static_cast<size_t>(m_end - m_at) : 0; }
    const uint8_t* Rest() const { return m_at; }

private:
    const uint8_t* m_at;
    const uint8_t* m_end;
};

} // namespace fuzz

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A broken promise of the code under test (a length that lies, a count that cannot be) is a
// fault like a crash: it stops the run and leaves the input behind.
inline void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz: check failed: %s\n", what);
        std::abort();
    }
}

} // namespace fuzz
