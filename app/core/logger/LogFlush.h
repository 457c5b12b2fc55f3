#pragma once
// The process-wide flush flag: while it is set, every published record goes to its file at once.
// It is set before every flush decision, so records are never held back in a buffer.

void EnableLogFlush();
bool IsLogFlushEnabled();
