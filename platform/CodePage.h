#pragma once
// Conversions between UTF-16, UTF-8 and the 8-bit "ANSI" code page of device texts (GBK, a
// double-byte code page: every character outside ASCII takes two bytes). Paths are UTF-8.
#include <string>

namespace platform {

// The code page used for device texts (channel names, device names from the wire).
inline constexpr const char* kAnsiCodePage = "GBK";

// Decodes `length` ANSI bytes into UTF-16. Writes at most `capacity` code units and returns how
// many it wrote, or -1 when the output does not fit or the code page is unavailable.
int AnsiToWide(const char* ansi, int length, char16_t* out, int capacity);

// Encodes `length` UTF-16 code units into ANSI bytes; a character the code page lacks becomes
// "?". Returns the number of bytes written, or -1 when the output does not fit.
int WideToAnsi(const char16_t* wide, int length, char* out, int capacity);

// Whole-text forms for callers that hold std::strings.
std::string Utf8ToAnsiText(const std::string& utf8);
std::string AnsiToUtf8Text(const std::string& ansi);

}  // namespace platform
