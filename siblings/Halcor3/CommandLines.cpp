/*
 * Cuts received bytes into lines and matches each one, line feed included, against the command
 * table. An unfinished tail stays in the buffer for the next call, so commands may arrive in
 * pieces.
 */
#include "CommandLines.h"

#include "Halcor3Commands.h"

namespace halcor {

QList<int> TakeCommands(QByteArray& buffer)
{
    QList<int> commands;
    qsizetype end;
    while ((end = buffer.indexOf(kLineEnd)) >= 0) {
        const QByteArray line = buffer.left(end + 1);
        buffer.remove(0, end + 1);
        int code = -1;
        for (int i = 0; i < kCommandCount; ++i)
            if (line == kCommandTexts[i])
                code = i;
        if (code >= 0 && code != kResume)
            commands.append(code);
    }
    return commands;
}

bool IsOverlong(const QByteArray& buffer)
{
    return buffer.size() > kMaxLineBytes;
}

}  // namespace halcor
