#include "platform/DebugOutput.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

bool DebugOutputAskedFor(const char* value)
{
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

void DebugOutput(const char* text)
{
    static const bool enabled = DebugOutputAskedFor(std::getenv(kDebugOutputVariable));
    if (!enabled || text == nullptr || *text == '\0')
        return;
    // A debugger lists each text as an entry of its own; on a terminal that is a line.
    std::string line(text);
    if (line.back() != '\n')
        line.push_back('\n');
    // One write(2) per text keeps lines of concurrent threads from interleaving mid-text.
    const char* next = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, next, left);
        if (written <= 0)
            return;
        next += written;
        left -= size_t(written);
    }
}

}  // namespace platform
