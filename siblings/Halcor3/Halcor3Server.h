#pragma once
// Halcor3's command endpoint: one command line per connection, each answered with its own text.
// Only connections of the user who started the program are served. The server keeps the recording
// state and tells its owner about restart and quit.
#include <QLocalServer>
#include <QObject>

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

    // Listens on `endpoint`; false when it cannot (no endpoint, or a live backup program holds it).
    bool Listen(const QString& endpoint);
    bool IsRecording() const { return m_recording; }

private:
    void OnConnection();
    // Answers every complete line of `socket`'s buffer, in order.
    void ServeLines(QLocalSocket* socket, QByteArray& buffer);

    QLocalServer m_server;
    bool m_recording;
    Hooks m_hooks;
};

}  // namespace halcor
