/*
 * Carries one word from a later start to the running instance over a local socket. Both sides
 * derive the same endpoint path; the sender connects, writes its message if it has one and closes,
 * and the connection alone already proves that an instance is running. The receiver collects bytes
 * until the sender closes, the buffer is full or the time is up, then cuts out the first word.
 * Sending has to come before listening, because listening may remove an endpoint file in the
 * belief that nobody answered on it.
 */
#include "app/core/startup/HandOver.h"

#include "app/core/startup/StartupConstants.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace core {

QString HandOverEndpoint()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QLatin1Char('/') + QLatin1String(kHandOverEndpointName);
    // The user id keeps the endpoints of different users apart in the shared folder.
    return QDir::tempPath() + QLatin1Char('/') + QLatin1String(kHandOverEndpointName) + QLatin1Char('.')
        + QString::number(::getuid());
}

QByteArray HandOverMessage(const QStringList& arguments)
{
    QByteArray message;
    if (arguments.size() < 2)
        return message;
    for (const QString& argument : arguments) {
        // "prog -Auto Bob" sends "Bob", "prog -Auto" sends "-Auto" itself, and "prog Bob" sends
        // nothing.
        if (argument == QLatin1String(kAutoArgument))
            message += arguments.last().toUtf8();
    }
    return message;
}

bool MustStopAsSecondStart(bool instanceAnswered, const QStringList& arguments)
{
    // The position counts here, unlike in HandOverMessage: "prog Bob -Auto" sends a message and
    // still has to stop.
    return instanceAnswered && (arguments.size() < 2 || arguments.at(1) != QLatin1String(kAutoArgument));
}

bool SendHandOver(const QString& endpoint, const QStringList& arguments, int connectMs)
{
    QLocalSocket socket;
    socket.connectToServer(endpoint, QIODevice::ReadWrite);
    if (!socket.waitForConnected(connectMs))
        return false;
    const QByteArray message = HandOverMessage(arguments);
    if (!message.isEmpty()) {
        socket.write(message);
        socket.flush();
        socket.waitForBytesWritten(connectMs);
    }
    socket.disconnectFromServer();
    return true;
}

bool ListenForHandOver(QLocalServer& server, const QString& endpoint)
{
    // The option takes effect when the socket is created, so it must be set before listen.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (server.listen(endpoint))
        return true;
    if (server.serverError() == QAbstractSocket::AddressInUseError && QFile::exists(endpoint)) {
        // A live instance would have answered the connection attempt; this file is stale.
        QLocalServer::removeServer(endpoint);
        return server.listen(endpoint);
    }
    return false;
}

HandOverWord ReadHandOverWord(QLocalSocket& socket, int waitMs)
{
    // One byte more than a word may hold tells a too-long word from one that fits exactly.
    const qint64 cap = kHandOverMaxWord + 1;
    // One deadline covers the whole loop, so a sender that trickles single bytes cannot stretch
    // the wait.
    QDeadlineTimer deadline(waitMs);
    QByteArray data = socket.read(cap);
    while (data.size() < cap && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        data += socket.read(cap - data.size());
    }
    // Bytes may still be buffered when the sender has closed and the loop ended on the socket
    // state.
    data += socket.read(cap - data.size());

    const QByteArray trimmed = data.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && !QChar::isSpace(static_cast<uchar>(trimmed.at(end))))
        ++end;
    HandOverWord result;
    // A word that reaches the end of a full buffer may have been cut: ten leading blanks leave
    // room for 247 of its bytes, and the rest would be unread.
    if (end > kHandOverMaxWord || (data.size() >= cap && end == trimmed.size())) {
        result.valid = false;
        return result;
    }
    result.word = QString::fromUtf8(trimmed.left(end));
    return result;
}

}  // namespace core
