#pragma once
// Conversions between UTF-8 and the double-byte ANSI code page of device texts, one character at
// a time, as device names and channel names travel to and from the adapters.
#include <QString>

#include <cstddef>
#include <cstdint>

// Decodes one UTF-8 sequence at `in` into a 16-bit code unit (bits above 16 are dropped).
// Returns the sequence length, 0 when the terminating zero cuts the sequence short, or -1 for a
// byte that cannot start a sequence.
int Utf8DecodeChar(const char* in, uint16_t* unit);
// Encodes one 16-bit code unit as one to three UTF-8 bytes; returns the count.
int Utf8EncodeChar(uint16_t unit, char* out);
// Two ANSI bytes -> UTF-16 code units; returns the number of units written, -1 on failure.
int AnsiPairToWide(const char pair[2], char16_t out[2]);
// One UTF-16 code unit -> at most two ANSI bytes; returns the count.
int WideToAnsi(char16_t unit, char out[2]);

// Converts a zero-terminated UTF-8 text into `out`, writing at most outSize - 1 bytes and a
// terminator; a character whose ANSI form does not fit whole is left out with everything after it.
// Returns 0.
int Utf8ToAnsi(const char* utf8, char* out, size_t outSize);
// The text of a zero-terminated ANSI byte string.
QString AnsiToUtf8(const char* ansi);
