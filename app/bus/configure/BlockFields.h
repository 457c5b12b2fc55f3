#pragma once
// Fields of the raw configuration blocks the adapters read and write, by byte offset.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace configure {

inline int32_t IntAt(const unsigned char* block, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

inline void PutInt(unsigned char* block, size_t offset, int32_t value)
{
    std::memcpy(block + offset, &value, sizeof value);
}

// A text field of a record into a block field of `size` bytes: no more than the record holds
// before its NUL, the rest of the block field zeroed.
template <size_t N>
void PutText(unsigned char* block, size_t offset, size_t size, const char (&text)[N])
{
    const size_t length = std::min(strnlen(text, N), size);
    std::memset(block + offset, 0, size);
    std::memcpy(block + offset, text, length);
}

}  // namespace configure
