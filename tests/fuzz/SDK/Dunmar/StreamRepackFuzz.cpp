// SK streams as the network library hands them over (the stream parser's container, cut
// anywhere), re-packed by the adapter behind the stream framing in two callbacks per frame:
// every header tells its payload's length and kind truly.
#include "SDK/Dunmar/DunmarStream.h"
#include "tests/fuzz/SDK/FramingCheck.h"
#include "tests/fuzz/support/FuzzTarget.h"

namespace {

int OnData(int, int dataType, const void* bytes, int length, void* user)
{
    static_cast<fuzz::FramingCheck*>(user)->Split(dataType, static_cast<const uint8_t*>(bytes), length);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FramingCheck check;
    {
        CDunmarStream stream([] { return 1700000000u; });
        stream.SetCallbacks(&OnData, nullptr, &check);
        fuzz::ChunkedInput input(data, size);
        const uint8_t* piece = nullptr;
        size_t length = 0;
        while (input.Next(&piece, &length))
            stream.InputData(3, piece, static_cast<int>(length));
    }
    check.Finished();
    return 0;
}
