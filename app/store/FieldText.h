#pragma once
// Copying text into the fixed byte fields of the store records: cut to the field's size minus one
// at a UTF-8 character boundary, always terminated.
#include <cstddef>
#include <cstring>

namespace store {

// Bytes of `text` (of `length` bytes) that fit into `capacity` - 1 without splitting a UTF-8
// sequence.
inline size_t FitLength(const char* text, size_t length, size_t capacity)
{
    if (capacity == 0)
        return 0;
    if (length < capacity)
        return length;
    size_t cut = capacity - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

inline void CopyField(char* field, size_t capacity, const char* text, size_t length)
{
    if (capacity == 0)
        return;
    const size_t n = text == nullptr ? 0 : FitLength(text, length, capacity);
    if (n > 0)
        std::memmove(field, text, n);
    std::memset(field + n, 0, capacity - n);
}

template <size_t N>
inline void CopyField(char (&field)[N], const char* text)
{
    CopyField(field, N, text, text == nullptr ? 0 : std::strlen(text));
}

// Length of a field's text: up to its terminator, never past the field.
template <size_t N>
inline size_t FieldLength(const char (&field)[N])
{
    return strnlen(field, N);
}

}  // namespace store

#include <string>

namespace store {

// A field's text as a string, never read past the field.
template <size_t N>
inline std::string FieldString(const char (&field)[N])
{
    return std::string(field, FieldLength(field));
}

}  // namespace store
