// Halcor3's command lines as one connection delivers them, cut anywhere: only whole command
// texts count, nothing of a line is kept once its line feed is in, and a connection that sends
// more than a command's bytes without a line feed is dropped.
#include "siblings/Halcor3/CommandLines.h"
#include "siblings/Halcor3/include/Halcor3Commands.h"
#include "tests/fuzz/support/ChunkedInput.h"
#include "tests/fuzz/support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ChunkedInput input(data, size);
    QByteArray buffer;
    const uint8_t* piece = nullptr;
    size_t length = 0;
    while (input.Next(&piece, &length)) {
        const qsizetype before = buffer.size();
        buffer.append(reinterpret_cast<const char*>(piece), static_cast<qsizetype>(length));
        const qsizetype held = buffer.size();
        for (const int code : halcor::TakeCommands(buffer)) {
            fuzz::Check(code >= 0 && code < halcor::kCommandCount && code != halcor::kResume, "a command this side takes");
            if (code == halcor::kQuit)
                return 0;
        }
        fuzz::Check(!buffer.contains(halcor::kLineEnd), "complete lines are all taken");
        fuzz::Check(buffer.size() <= held && (buffer.size() == held || buffer.size() <= qsizetype(length) + before),
                    "only whole lines are taken");
        if (halcor::IsOverlong(buffer))
            return 0;  // the connection is aborted
    }
    return 0;
}
