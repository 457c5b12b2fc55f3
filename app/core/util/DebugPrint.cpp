/*
 * Formats into a 256-byte stack buffer, cutting longer text, and hands the result to the
 * platform's debug output.
 */
#include "app/core/util/DebugPrint.h"

#include "platform/DebugOutput.h"

#include <cstdarg>
#include <cstdio>

int DebugPrint(const char* format, ...)
{
    char buffer[256] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    platform::DebugOutput(buffer);
    return 0;
}
