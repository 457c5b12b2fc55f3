/*
 * Converts between bytes and hex digits, high half first, so 0xAF becomes "AF". Decoding checks as
 * it goes instead of in a first pass.
 */
#include "app/core/util/HexCodec.h"

#include <cstring>

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

bool HexEncode(const uint8_t* bytes, char* out, size_t n)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return true;
}

bool HexDecode(const char* text, uint8_t* out, size_t capacity, size_t* decoded)
{
    if (decoded)
        *decoded = 0;
    if (!text)
        return false;
    const size_t length = std::strlen(text);
    if (length % 2 != 0)
        return false;
    for (size_t i = 0; i < length / 2; ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        // Capacity is tested per pair, before the write, so a text that is too long still fills
        // the buffer before it fails.
        if (high < 0 || low < 0 || i >= capacity)
            return false;
        out[i] = uint8_t(high << 4 | low);
        // Updated after each byte, so after a failure it tells how many leading bytes are valid.
        if (decoded)
            *decoded = i + 1;
    }
    return true;
}
