#pragma once
// The debugger-output channel: diagnostic lines go to stderr, one write per text.

namespace platform {

void DebugOutput(const char* text);

}  // namespace platform
