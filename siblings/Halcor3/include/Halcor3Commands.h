#pragma once
// The contract between the program and its backup program Halcor3: the two arguments and the
// command texts, which travel both ways (an answer repeats its command). The endpoint is in
// Halcor3Endpoint.h.

namespace halcor {

constexpr const char kTimeRecordArg[] = "TimeRecord";
constexpr const char kNoTimeRecordArg[] = "NoTimeRecord";

enum Command : int { kStart = 0, kPause = 1, kResume = 2, kQuit = 3, kRestart = 4, kCommandCount = 5 };

// Indexed by Command; each ends with one line feed and has no other framing.
constexpr const char* kCommandTexts[kCommandCount] = {
    "qprocess::start\n", "qprocess::pause\n", "qprocess::resum\n", "qprocess::quite\n", "qprocess::restart\n"};

constexpr char kLineEnd = '\n';
// A command line must be complete within this time of the connection's first byte.
constexpr int kLineTimeoutMs = 5000;
// Longer than any command text: more bytes without a line feed are not a command.
constexpr int kMaxLineBytes = 64;

}  // namespace halcor
