#pragma once
// What every adapter promises the player about the stream it delivers: each frame starts with a
// framing header whose length field is exactly the payload that follows it. Adapters deliver a
// frame either whole in one callback or as a header callback followed by a payload callback.
#include "SDK/include/StreamFrame.h"
#include "tests/fuzz/support/ChunkedInput.h"

namespace fuzz {

class FramingCheck {
public:
    // One callback holding header and payload.
    void Whole(const uint8_t* bytes, int length)
    {
        Check(bytes != nullptr && length > 0, "a frame has bytes");
        kdframe::FrameHeader header;
        Check(kdframe::ParseFrameHeader(bytes, static_cast<size_t>(length), &header) == kdframe::ParseResult::kOk,
              "a frame starts with a framing header");
        Check(header.headerSize + header.payloadLength == static_cast<size_t>(length),
              "the header's length is the payload delivered");
        ++m_frames;
    }

    // Header and payload in two callbacks, each with its data type.
    void Split(int dataType, const uint8_t* bytes, int length)
    {
        Check(length >= 0 && (bytes != nullptr || length == 0), "a callback's bytes are there");
        if (!m_payloadDue) {
            kdframe::FrameHeader header;
            Check(kdframe::ParseFrameHeader(bytes, static_cast<size_t>(length), &header) == kdframe::ParseResult::kOk
                      && header.headerSize == static_cast<size_t>(length),
                  "a header callback holds exactly one header");
            Check(dataType == TypeOf(header.kind), "a header comes with its kind's data type");
            m_header = header;
            m_payloadDue = true;
            return;
        }
        Check(static_cast<size_t>(length) == m_header.payloadLength, "the header's length is the payload delivered");
        Check(dataType == (m_header.kind == kdframe::HeaderKind::kAudio ? kdframe::kDataTypeAudio : kdframe::kDataTypeVideo),
              "a payload comes with its frame's data type");
        m_payloadDue = false;
        ++m_frames;
    }

    // At the end of a run no header waits for its payload.
    void Finished() const { Check(!m_payloadDue, "every header was followed by its payload"); }
    int Frames() const { return m_frames; }

private:
    static int TypeOf(kdframe::HeaderKind kind)
    {
        switch (kind) {
        case kdframe::HeaderKind::kKeyFrame: return kdframe::kDataTypeKeyFrameHeader;
        case kdframe::HeaderKind::kAudio: return kdframe::kDataTypeAudio;
        default: return kdframe::kDataTypeVideo;
        }
    }

    bool m_payloadDue = false;
    kdframe::FrameHeader m_header;
    int m_frames = 0;
};

} // namespace fuzz
