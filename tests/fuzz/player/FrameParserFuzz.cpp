// The stream framing a port reads from InputData, cut anywhere: every frame handed out has the
// payload its header announces, nothing is held beyond one frame's limit, and the key frames'
// H.264 parameter sets are read for their picture size as the recorders do.
#include "player/decode/H264Size.h"
#include "player/stream/FrameParser.h"
#include "tests/fuzz/support/ChunkedInput.h"
#include "tests/fuzz/support/FuzzTarget.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Small enough that mutated length fields cross it often.
constexpr uint32_t kMaxPayload = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // libavcodec's complaints about broken parameter sets are expected here by the thousand.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    playapi::FrameParser parser(kMaxPayload);
    fuzz::ChunkedInput input(data, size);
    std::vector<playapi::Frame> frames;
    const uint8_t* piece = nullptr;
    size_t length = 0;
    uint64_t fed = 0;
    uint64_t framedBytes = 0;
    while (input.Next(&piece, &length)) {
        frames.clear();
        parser.Feed(piece, length, frames);
        fed += length;
        for (const playapi::Frame& frame : frames) {
            fuzz::Check(frame.payload.size() == frame.header.payloadLength, "payload matches its header");
            fuzz::Check(frame.header.payloadLength <= kMaxPayload, "payload within the limit");
            fuzz::Check(frame.offset + frame.Bytes() <= fed, "frame lies within the bytes fed");
            framedBytes += frame.Bytes();
            if (frame.IsKey()) {
                int width = 0;
                int height = 0;
                if (playapi::H264PictureSize(frame.payload.data(), frame.payload.size(), &width, &height))
                    fuzz::Check(width > 0 && height > 0, "a parameter set's size is positive");
            }
        }
        fuzz::Check(parser.PendingBytes() <= kMaxPayload + 2 * kdframe::kMaxHeaderSize, "held bytes bounded");
    }
    const playapi::ParserCounters& counters = parser.Counters();
    fuzz::Check(framedBytes + counters.garbageBytes <= fed, "frames and garbage add up to no more than fed");
    return 0;
}
