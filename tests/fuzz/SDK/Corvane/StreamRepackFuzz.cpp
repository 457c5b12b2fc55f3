// KLW access units as the vendor library splits them into units, re-assembled by the adapter
// into framed frames (key frame: header, SPS, PPS, IDR; others: header and slice): every frame
// delivered carries a header that tells its length truly. Playback takes the picture size from
// each SPS as it comes.
#include "SDK/Corvane/CorvaneStream.h"
#include "SDK/Corvane/H264SpsSize.h"
#include "sim/qv_net/H264Units.h"
#include "tests/fuzz/SDK/FramingCheck.h"
#include "tests/fuzz/support/FuzzTarget.h"

namespace {

int OnFrame(int, int, const void* bytes, int length, void* user)
{
    static_cast<fuzz::FramingCheck*>(user)->Whole(static_cast<const uint8_t*>(bytes), length);
    return 0;
}

} // namespace

// u16 width, u16 height, then access units: u16 length and the unit bytes (Annex B).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FieldReader fields(data, size);
    const int width = fields.U16();
    const int height = fields.U16();
    fuzz::FramingCheck check;
    CCorvaneStream live(1, 0, &OnFrame, &check);
    CCorvaneStream playback(2, 0, &OnFrame, &check);
    std::vector<uint8_t> scratch;
    uint64_t timeMs = 1700000000000ull;
    while (fields.Remaining() > 0) {
        const std::vector<uint8_t> unit = fields.Bytes(fields.U16());
        timeMs += 40;
        qvnet::ForEachUnit(unit.data(), unit.size(), scratch, [&](const uint8_t* chunk, size_t length) {
            fuzz::Check(length >= 4 && length <= unit.size() + 4, "a unit lies within its access unit");
            live.OnChunk(chunk, static_cast<int>(length), width, height, timeMs);
            int w = 0;
            int h = 0;
            if (ParseSpsSize(chunk + 4, length - 4, &w, &h)) {
                fuzz::Check(w > 0 && h > 0, "an SPS size is positive");
                playback.SetPictureSize(w, h);
            }
            playback.OnChunk(chunk, static_cast<int>(length), playback.Width(), playback.Height(), timeMs);
        });
    }
    return 0;
}
