#pragma once
// Halcor3's command endpoint: one command line per connection, each answered with its own text.
// The server keeps the recording state and tells its owner about restart and quit.
#include <QObject>
#include <QTcpServer>

#include <functional>

namespace halcor {

class CHalcor3Server : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> restart;  // re-read the plans
        std::function<void()> quit;     // end the program soon
    };

    CHalcor3Server(bool recording, Hooks hooks, QObject* parent = nullptr);

    bool Listen();
    bool IsRecording() const { return m_recording; }

private:
    void OnConnection();
    // Answers every complete line of `socket`'s buffer, in order.
    void ServeLines(QTcpSocket* socket, QByteArray& buffer);

    QTcpServer m_server;
    bool m_recording;
    Hooks m_hooks;
};

}  // namespace halcor
