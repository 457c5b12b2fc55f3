// The dynamic-DNS service's answers as the client reads them off its connection: messages of
// any type, length and sequence until the reply to the query, then the reply's fields.
#include "siblings/Gastel/GastelWire.h"
#include "siblings/Gastel/include/Gastel.h"
#include "tests/fuzz/support/ChunkedInput.h"
#include "tests/fuzz/support/FuzzTarget.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first four bytes are the query's sequence number, the rest is what the service sends.
    fuzz::FieldReader fields(data, size);
    const uint32_t sequence = fields.U32();
    const uint8_t* at = fields.Rest();
    size_t left = fields.Remaining();
    size_t asked = 0;
    const gastel::ReadExactly read = [&](uint8_t* out, size_t want) {
        asked += want;
        fuzz::Check(asked <= size + gastel::kMaxBodySize + gastel::kHeaderSize, "no read beyond one message past the input");
        if (want > left)
            return GASTEL_BAD_ANSWER;
        if (want > 0)
            std::memcpy(out, at, want);
        at += want;
        left -= want;
        return GASTEL_OK;
    };
    gastel::Answer answer;
    const int result = gastel::ReadReply(read, sequence, &answer);
    if (result == GASTEL_OK)
        fuzz::Check(answer.status == gastel::kStatusOk && answer.address.size() < size, "an accepted answer came from the input");
    else
        fuzz::Check(result == GASTEL_BAD_ANSWER || result == GASTEL_NOT_FOUND || result == GASTEL_REFUSED,
                    "a failure is one of the documented codes");
    return 0;
}
