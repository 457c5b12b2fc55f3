#pragma once
// The contract between the program and its backup program Halcor3: the loopback endpoint, the
// two arguments and the command texts, which travel both ways (an answer repeats its command).
#include <cstdint>
#include <cstdlib>

namespace halcor {

constexpr const char kHost[] = "127.0.0.1";
constexpr uint16_t kPort = 9800;
// Names another port for both sides, so that several runs on one machine (the tests) never meet.
constexpr const char kPortVariable[] = "TAVREN_BACKUP_PORT";

// The port both sides use: the variable's when it holds a valid port, else the fixed one.
inline uint16_t Port()
{
    const char* text = std::getenv(kPortVariable);
    if (text == nullptr || *text == '\0')
        return kPort;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return (*end == '\0' && value > 0 && value <= 65535) ? static_cast<uint16_t>(value) : kPort;
}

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
