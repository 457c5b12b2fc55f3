/*
 * Writes a batch of command lines over one TCP socket and pairs the answers with them purely by
 * order, and parses a stats answer into counters. Both calls on the socket block the calling
 * thread.
 */
#include "tests/soak/ControlLine.h"

#include <QNetworkProxy>

namespace soak {

namespace {

constexpr int kConnectDeadlineMs = 3000;
constexpr int kAnswerDeadlineMs = 10000;

}  // namespace

bool ControlLine::Connect(const QString& ip, quint16 port)
{
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_socket.connectToHost(ip, port);
    return m_socket.waitForConnected(kConnectDeadlineMs);
}

QStringList ControlLine::Send(const QStringList& lines)
{
    QStringList answers;
    for (const QString& line : lines)
        m_socket.write((line + QLatin1Char('\n')).toUtf8());
    QString pending;
    while (answers.size() < lines.size()) {
        // Buffered lines are checked first, since waiting for them would wait for new data
        // instead. The deadline restarts with each wait, so it limits silence, not the whole
        // batch.
        if (!m_socket.canReadLine() && !m_socket.waitForReadyRead(kAnswerDeadlineMs))
            break;
        while (m_socket.canReadLine() && answers.size() < lines.size()) {
            const QString line = QString::fromUtf8(m_socket.readLine()).trimmed();
            if (line.startsWith(QLatin1String("OK")) || line.startsWith(QLatin1String("ERR"))) {
                answers << pending + line;
                pending.clear();
            } else {
                pending += line + QLatin1Char('\n');
            }
        }
    }
    // One entry per line, so callers can index the answers even after a timeout.
    while (answers.size() < lines.size())
        answers << QStringLiteral("ERR no answer");
    return answers;
}

std::map<QString, qint64> ParseStats(const QString& answer)
{
    std::map<QString, qint64> counters;
    if (!answer.startsWith(QLatin1String("OK ")))
        return counters;
    for (const QString& word : answer.mid(3).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int equals = word.indexOf(QLatin1Char('='));
        bool number = false;
        const qint64 value = word.mid(equals + 1).toLongLong(&number);
        // "OK frames=120 live mode=x" yields only frames: a word needs a name before the equals
        // sign and a whole number after it.
        if (equals > 0 && number)
            counters[word.left(equals)] = value;
    }
    return counters;
}

}  // namespace soak
