#pragma once
// The debugger-output channel. Silent unless the environment variable TAVREN_DEBUG asks for it
// (any value but empty or "0", read once per process); then each text goes to stderr as a line
// of its own.

namespace platform {

inline constexpr char kDebugOutputVariable[] = "TAVREN_DEBUG";

// Whether a value of the variable (null when it is unset) turns the channel on.
bool DebugOutputAskedFor(const char* value);

void DebugOutput(const char* text);

}  // namespace platform
