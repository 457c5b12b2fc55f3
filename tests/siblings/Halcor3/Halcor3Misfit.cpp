// A backup program that breaks the rules, for the client's tests. Put into a scratch tree under
// the name Halcor3; the behaviour comes from TAVREN_HALCOR3_MODE:
//   ignore-quit  answers every command, quit included, but never ends
//   crash        aborts on the first command line
//   merged       answers every command with the pause and the start answer in one write
//   split        answers in two writes 200 ms apart
//   no-listener  runs without listening
//   silent       takes commands and never answers
//   junk         answers with bytes that never end their line
//   flood        answers with more bytes than any answer has, none of them a line feed
//   exit-now     ends as soon as it has started
// It writes its arguments, one a line, to args.txt beside itself.
#include "Halcor3Commands.h"
#include "Halcor3Endpoint.h"
#include "platform/LocalPeer.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cstdlib>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QFile args(app.applicationDirPath() + QStringLiteral("/args.txt"));
    if (args.open(QIODevice::WriteOnly))
        args.write(app.arguments().mid(1).join(QLatin1Char('\n')).toUtf8());
    args.close();

    const QByteArray mode = qgetenv("TAVREN_HALCOR3_MODE");
    if (mode == "exit-now")
        return 0;
    QLocalServer server;
    if (mode != "no-listener" && !platform::ListenPrivately(server, halcor::EndpointPath(app.applicationDirPath())))
        return 1;
    QObject::connect(&server, &QLocalServer::newConnection, [&server, mode] {
        QLocalSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, mode] {
            const QByteArray line = socket->readAll();
            if (mode == "crash")
                std::abort();
            if (mode == "silent")
                return;
            if (mode == "junk") {
                socket->write("\x01nonsense");
            } else if (mode == "flood") {
                socket->write(QByteArray(4096, 'x'));
            } else if (mode == "merged") {
                socket->write(QByteArray(halcor::kCommandTexts[halcor::kPause]) + halcor::kCommandTexts[halcor::kStart]);
            } else if (mode == "split") {
                socket->write(line.left(5));
                QTimer::singleShot(200, socket, [socket, line] { socket->write(line.mid(5)); });
            } else {
                socket->write(line);
            }
        });
    });
    return app.exec();
}
