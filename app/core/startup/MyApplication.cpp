#include "app/core/startup/MyApplication.h"

#include "app/core/startup/HandOver.h"
#include "app/core/startup/StartupConstants.h"
#include "platform/DebugOutput.h"

#include <QLocalServer>
#include <QLocalSocket>

CMyApplication::CMyApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    const QString endpoint = core::HandOverEndpoint();
    const QStringList arguments = QCoreApplication::arguments();
    m_instanceAnswered = core::SendHandOver(endpoint, arguments, core::kHandOverConnectMs);
    if (m_instanceAnswered) {
        // Kept as a request rather than QCoreApplication::exit: an exit asked before any event
        // loop runs would end the modal loop of the running-instance prompt before it shows.
        // The start-up ends the process after that prompt in either case.
        if (arguments.size() < 2)
            m_requestedExitCode = core::kHandOverExitCode;
        else if (arguments.contains(QLatin1String(core::kAutoArgument)))
            platform::DebugOutput("auto\n");
    }

    m_localServer = new QLocalServer(this);
    connect(m_localServer, &QLocalServer::newConnection, this, &CMyApplication::newLocalSocketConnection);
    // A warning, not a debug line: a second start would then run beside this one unnoticed.
    if (!core::ListenForHandOver(*m_localServer, endpoint))
        qWarning("hand-over endpoint not available; later starts are not detected");
}

CMyApplication::~CMyApplication() = default;

bool CMyApplication::IsListening() const
{
    return m_localServer->isListening();
}

void CMyApplication::newLocalSocketConnection()
{
    QLocalSocket* socket = m_localServer->nextPendingConnection();
    if (socket == nullptr)
        return;
    // The endpoint is owner-only already; the check also holds where the folder is shared.
    if (!core::PeerIsSameUser(socket->socketDescriptor())) {
        platform::DebugOutput("hand-over from another user ignored\n");
    } else {
        const core::HandOverWord read = core::ReadHandOverWord(*socket, core::kHandOverReadMs);
        if (!read.valid)
            platform::DebugOutput("hand-over word too long; ignored\n");
        else if (read.word != QLatin1String(core::kAutoArgument))
            emit resetApp(read.word);
    }
    delete socket;
}
