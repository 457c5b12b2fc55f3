#pragma once
// Text in the fixed byte arrays of shared records: copied with the array's byte limit, cut at a
// UTF-8 character boundary, always terminated, the rest of the array zeroed; read back never past
// the array.
#include <cstddef>
#include <cstring>
#include <string>

// Bytes of `text` (of `length` bytes) that fit into `capacity` - 1 without splitting a UTF-8
// sequence.
inline size_t Utf8FitLength(const char* text, size_t length, size_t capacity)
{
    if (capacity == 0)
        return 0;
    if (length < capacity)
        return length;
    size_t cut = capacity - 1;
    // Step back over continuation bytes (10xxxxxx) to the first byte of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

inline void CopyFixedText(char* field, size_t capacity, const char* text, size_t length)
{
    if (capacity == 0)
        return;
    const size_t n = text == nullptr ? 0 : Utf8FitLength(text, length, capacity);
    if (n > 0)
        std::memmove(field, text, n);
    std::memset(field + n, 0, capacity - n);
}

inline void CopyFixedText(char* field, size_t capacity, const char* text)
{
    CopyFixedText(field, capacity, text, text == nullptr ? 0 : std::strlen(text));
}

template <size_t N>
inline void CopyFixedText(char (&field)[N], const char* text)
{
    CopyFixedText(field, N, text);
}

template <size_t N>
inline size_t FixedTextLength(const char (&field)[N])
{
    return strnlen(field, N);
}

template <size_t N>
inline std::string FixedTextString(const char (&field)[N])
{
    return std::string(field, FixedTextLength(field));
}
