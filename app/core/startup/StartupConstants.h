#pragma once
// Fixed values of the program start-up and the hand-over between two starts.

namespace core {

// A later start waits this long for a running instance to accept the hand-over.
constexpr int kHandOverConnectMs = 500;
// The running instance waits this long for the word of a connected start.
constexpr int kHandOverReadMs = 1000;
// A start without arguments asks its own application to end with this code.
constexpr int kHandOverExitCode = 123;
// The main window ends the event loop with this code to have the program started anew.
constexpr int kRestartExitCode = 773;
// The one argument that lets a start run beside a running instance.
constexpr char kAutoArgument[] = "-Auto";
// Longest word a running instance accepts; a longer one is junk and ignored.
constexpr int kHandOverMaxWord = 256;
// Endpoint file name inside the user's run-time folder.
constexpr char kHandOverEndpointName[] = "Tavren3.handover";
// Crash dump, relative to the current folder at the time of the crash.
constexpr char kCrashDumpFile[] = "Test.dmp";
// Blocks this large or larger are mapped apart from the heap: glibc's own starting threshold,
// kept fixed for the program's whole life.
constexpr int kLargeBlockBytes = 128 * 1024;

}  // namespace core
