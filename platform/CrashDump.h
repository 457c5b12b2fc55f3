#pragma once
// The crash filter: on a fatal signal the process writes a small dump (signal, fault address,
// thread and call frames, never memory contents) and then dies by that same signal.

namespace platform {

// Installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. The dump goes to `path`
// resolved against the current folder at the time of the crash; the text is copied, so the
// caller's buffer may go. Handlers run on an alternate stack on the installing thread, so a
// stack overflow there still leaves a dump.
void InstallCrashFilter(const char* path);

// Writes one dump into `path` (created anew, owner-only). Async-signal-safe; a file that cannot
// be created is not reported. `address` is the fault address; null for signals sent by a process.
void WriteCrashDump(const char* path, int signal, const void* address);

}  // namespace platform
