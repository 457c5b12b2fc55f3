#pragma once
// printf-style diagnostics to the debug output; each text is cut to 255 bytes. Never pass secrets.

int DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
