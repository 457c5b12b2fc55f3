#pragma once
// Copying text into the fixed byte arrays of shared records: the text is cut to the array's size
// minus one at a UTF-8 character boundary and always terminated.
#include <cstddef>
#include <cstring>

namespace core {

// Bytes of `text` (of `length` bytes) that fit into `capacity` - 1 without splitting a UTF-8
// sequence.
inline size_t Utf8FitLength(const char* text, size_t length, size_t capacity)
{
    if (capacity == 0)
        return 0;
    if (length < capacity)
        return length;
    size_t cut = capacity - 1;
    // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

inline void CopyText(char* field, size_t capacity, const char* text)
{
    if (capacity == 0)
        return;
    if (text == nullptr) {
        field[0] = '\0';
        return;
    }
    const size_t n = Utf8FitLength(text, std::strlen(text), capacity);
    std::memmove(field, text, n);
    field[n] = '\0';
}

template <size_t N>
inline void CopyText(char (&field)[N], const char* text)
{
    CopyText(field, N, text);
}

}  // namespace core
