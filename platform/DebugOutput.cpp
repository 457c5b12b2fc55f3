#include "platform/DebugOutput.h"

#include <unistd.h>

#include <cstring>

namespace platform {

void DebugOutput(const char* text)
{
    if (!text)
        return;
    // One write(2) per text keeps lines of concurrent threads from interleaving mid-text.
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

}  // namespace platform
