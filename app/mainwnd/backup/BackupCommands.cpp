/*
 * Translates between command codes and texts, maps an answer to a backup state, and cuts the
 * received byte stream into lines. Feed keeps an unfinished line between calls, and its complete
 * lines are what StateForAnswer expects.
 */
#include "app/mainwnd/backup/BackupCommands.h"

#include "Halcor3Commands.h"

namespace backup {

void BackupCommandText(int code, QByteArray& text)
{
    if (code >= 0 && code < halcor::kCommandCount)
        text = QByteArray(halcor::kCommandTexts[code]);
}

void BackupCommandCode(const QByteArray& text, int& code)
{
    for (int i = 0; i < halcor::kCommandCount; ++i)
        if (text == halcor::kCommandTexts[i])
            code = i;
}

std::optional<int> StateForAnswer(const QByteArray& answer)
{
    int code = halcor::kStart;  // an unknown answer counts as start
    BackupCommandCode(answer, code);
    switch (code) {
    case halcor::kPause:
        return kStateIdle;
    case halcor::kQuit:
    case halcor::kRestart:
        return std::nullopt;
    default:
        return kStateRecording;
    }
}

QList<QByteArray> CAnswerLines::Feed(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    if (m_overlong)
        return lines;
    m_partial += bytes;
    qsizetype end;
    while ((end = m_partial.indexOf(halcor::kLineEnd)) >= 0) {
        // The line end stays on the line, so the exact comparison in BackupCommandCode includes
        // it.
        lines.append(m_partial.left(end + 1));
        m_partial.remove(0, end + 1);
    }
    // Measured after complete lines are taken out, so many short answers arriving together do not
    // count as one overlong line.
    if (m_partial.size() > halcor::kMaxLineBytes) {
        m_partial.clear();
        m_overlong = true;
    }
    return lines;
}

}  // namespace backup
