// The backup program's answers as the client reads them, cut anywhere: lines come out whole and
// in order, each sets the backup state it names (or none), and no more than one answer's bytes
// are ever held without a line feed.
#include "app/mainwnd/backup/BackupCommands.h"
#include "siblings/Halcor3/include/Halcor3Commands.h"
#include "tests/fuzz/support/ChunkedInput.h"
#include "tests/fuzz/support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ChunkedInput input(data, size);
    backup::CAnswerLines answers;
    const uint8_t* piece = nullptr;
    size_t length = 0;
    while (input.Next(&piece, &length)) {
        const QByteArray bytes(reinterpret_cast<const char*>(piece), static_cast<qsizetype>(length));
        for (const QByteArray& line : answers.Feed(bytes)) {
            fuzz::Check(line.endsWith(halcor::kLineEnd) && line.count(halcor::kLineEnd) == 1, "one whole line");
            if (const auto state = backup::StateForAnswer(line))
                fuzz::Check(*state == backup::kStateIdle || *state == backup::kStateRecording, "a known state");
        }
        fuzz::Check(!answers.HasPartial() || !answers.IsOverlong(), "nothing is held past an overlong answer");
        if (answers.IsOverlong())
            answers.Clear();  // the client drops the connection; the next one starts afresh
    }
    return 0;
}
