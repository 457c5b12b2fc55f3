/*
 * Accepts local connections, drops those of other users, and turns the lines read from the rest
 * into state changes and hook calls. Each connection has its own byte buffer, while the recording
 * flag is common to all. The restart hook runs before its answer is written, the quit hook after
 * it.
 */
#include "Halcor3Server.h"

#include "CommandLines.h"
#include "Halcor3Commands.h"
#include "platform/LocalPeer.h"

#include <QLocalSocket>
#include <QTimer>

#include <cstring>
#include <memory>

namespace halcor {

CHalcor3Server::CHalcor3Server(bool recording, Hooks hooks, QObject* parent)
    : QObject(parent), m_recording(recording), m_hooks(std::move(hooks))
{
    connect(&m_server, &QLocalServer::newConnection, this, &CHalcor3Server::OnConnection);
}

bool CHalcor3Server::Listen(const QString& endpoint)
{
    return !endpoint.isEmpty() && platform::ListenPrivately(m_server, endpoint);
}

void CHalcor3Server::OnConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        // Another user (root, who may enter any folder, included) commands nothing here.
        if (!platform::PeerIsSameUser(socket->socketDescriptor())) {
            // No handler is connected yet, so the socket has to be scheduled for deletion here.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        // The lambda shares ownership of the buffer, so the bytes last as long as this
        // connection's handler.
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] { ServeLines(socket, *buffer); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never completes its line is dropped.
        QTimer::singleShot(kLineTimeoutMs, socket, [socket] { socket->abort(); socket->deleteLater(); });
    }
}

void CHalcor3Server::ServeLines(QLocalSocket* socket, QByteArray& buffer)
{
    buffer += socket->readAll();
    for (const int code : TakeCommands(buffer)) {
        if (code == kStart)
            m_recording = true;
        else if (code == kPause)
            m_recording = false;
        else if (code == kRestart && m_hooks.restart)
            m_hooks.restart();
        socket->write(kCommandTexts[code], static_cast<qint64>(std::strlen(kCommandTexts[code])));
        socket->flush();
        // Lines that followed quit in the same read are already off the buffer and stay
        // unanswered.
        if (code == kQuit && m_hooks.quit) {
            m_hooks.quit();
            return;
        }
    }
    // Checked after whole lines are taken, so only the unfinished tail counts: 64 bytes may wait,
    // 65 end the connection.
    if (IsOverlong(buffer))
        socket->abort();
}

}  // namespace halcor
