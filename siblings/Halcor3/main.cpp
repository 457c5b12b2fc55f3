// Halcor3, the backup program: started by the main program with the user name and
// "TimeRecord" / "NoTimeRecord", steered over a local socket of its user's own. It keeps the
// recording state and re-reads the user's plans on "restart"; it records nothing itself.
#include "BackupPlans.h"
#include "Halcor3Commands.h"
#include "Halcor3Endpoint.h"
#include "Halcor3Server.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || !halcor::IsPlainUserName(args[1]) ||
        (args[2] != QLatin1String(halcor::kTimeRecordArg) && args[2] != QLatin1String(halcor::kNoTimeRecordArg))) {
        std::fprintf(stderr, "usage: Halcor3 <user> TimeRecord|NoTimeRecord\n");
        return 2;
    }
    const QString userFolder = QDir::cleanPath(app.applicationDirPath() + QStringLiteral("/../User/") + args[1]);
    halcor::LoadBackupPlans(userFolder);

    halcor::CHalcor3Server server(args[2] == QLatin1String(halcor::kTimeRecordArg),
                                  {[userFolder] { halcor::LoadBackupPlans(userFolder); },
                                   // The answer is flushed first; the short delay lets it leave.
                                   [&app] { QTimer::singleShot(100, &app, [] { QCoreApplication::exit(0); }); }});
    const QString endpoint = halcor::EndpointPath(app.applicationDirPath());
    if (!server.Listen(endpoint)) {
        std::fprintf(stderr, "Halcor3: cannot listen on %s\n",
                     endpoint.isEmpty() ? "a private folder of this user" : qPrintable(endpoint));
        return 1;
    }
    return app.exec();
}
