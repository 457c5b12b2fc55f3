#pragma once
// Upper-case hexadecimal text of byte strings, as the stored password form uses it.
#include <cstddef>
#include <cstdint>

// Writes 2 * n upper-case hex characters and no terminator.
bool HexEncode(const uint8_t* bytes, char* out, size_t n);

// Decodes a zero-terminated text of "0"-"9"/"A"-"F" pairs into at most `capacity` bytes and
// reports the count. False for an odd length, any other character (lower case included), or
// more bytes than fit; bytes decoded before the fault stay written.
bool HexDecode(const char* text, uint8_t* out, size_t capacity, size_t* decoded = nullptr);
