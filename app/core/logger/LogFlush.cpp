/*
 * Keeps one atomic flag that threads set and read without locking.
 */
#include "app/core/logger/LogFlush.h"

#include <atomic>

namespace {
std::atomic<bool> g_flush{false};
}

void EnableLogFlush()
{
    g_flush.store(true);
}

bool IsLogFlushEnabled()
{
    return g_flush.load();
}
