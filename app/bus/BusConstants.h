#pragma once

// Timing and thread values of the bus threads.

#include <climits>

// QThread::InheritPriority: every module and the router run at the priority of their creator.
constexpr int BUS_THREAD_PRIORITY = 7;

// An idle bus thread looks at its inbox again after this many milliseconds.
constexpr unsigned long BUS_IDLE_SLEEP_MS = 10;

// StopThread waits without limit when given this value.
constexpr unsigned long BUS_WAIT_FOREVER = ULONG_MAX;

// Texts carried in Text1 and Text2 hold at most this many bytes before their NUL.
constexpr int BUS_TEXT_MAX_LENGTH = 255;
