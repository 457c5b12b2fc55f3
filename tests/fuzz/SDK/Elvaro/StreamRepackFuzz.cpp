// YOKO frame records as the stream library delivers them (any size, date, timestamp, key flag
// and length), re-packed by the adapter behind the stream framing in two callbacks per frame:
// every header tells its payload's length truly, and nothing comes before the first key frame.
#include "SDK/Elvaro/ElvaroStream.h"
#include "tests/fuzz/SDK/FramingCheck.h"
#include "tests/fuzz/support/FuzzTarget.h"

namespace {

struct Seen {
    fuzz::FramingCheck check;
    bool keySeen = false;
};

int OnData(int handle, int dataType, const void* bytes, int length, void* user)
{
    auto* seen = static_cast<Seen*>(user);
    fuzz::Check(handle == 4, "every callback names the live handle");
    if (dataType == kdframe::kDataTypeKeyFrameHeader)
        seen->keySeen = true;
    fuzz::Check(seen->keySeen, "nothing before the first key frame");
    seen->check.Split(dataType, static_cast<const uint8_t*>(bytes), length);
    return 0;
}

} // namespace

// Each record: u8 key flag, u16 width, u16 height, u16 year, u8 month, day, hour, minute,
// u32 microseconds, u32 90 kHz timestamp, u16 payload length, then the payload.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Seen seen;
    CElvaroStream stream(4, &OnData, &seen);
    fuzz::FieldReader fields(data, size);
    while (fields.Remaining() > 0) {
        YNC_FRAME_RECORD record{};
        record.keyFrame = fields.U8() & 1;
        record.width = fields.U16();
        record.height = fields.U16();
        record.year = fields.U16();
        record.month = fields.U8();
        record.day = fields.U8();
        record.hour = fields.U8();
        record.minute = fields.U8();
        record.microseconds = fields.U32();
        record.timestamp = fields.U32();
        const std::vector<uint8_t> payload = fields.Bytes(fields.U16());
        record.data = payload.data();
        record.length = static_cast<int32_t>(payload.size());
        stream.OnVideoFrame(record);
    }
    seen.check.Finished();
    return 0;
}
