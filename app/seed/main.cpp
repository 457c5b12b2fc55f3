// tavren-seed: creates the first administrator account of a new installation and, optionally, the
// devices a device simulator plays. The password comes on standard input, never on the command line.
#include "app/core/util/PasswordKeySetting.h"
#include "app/seed/AlarmSeed.h"
#include "app/seed/PreviewSeed.h"
#include "app/seed/RunTreeSeed.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

// Writes to the error stream, so standard output carries nothing but the success line. main
// returns 2 after each call.
void Usage()
{
    std::fprintf(stderr,
                 "usage: tavren-seed --run-tree DIR [--user NAME] [--devsim-config FILE --device-lines FILE]\n"
                 "                   [--preview [--preview-windows N,N,...]] [--accept-alarms]\n"
                 "  Reads the password from the first line of standard input and creates the account\n"
                 "  NAME (default admin) in DIR/User, the user the login dialog then offers. With a\n"
                 "  simulator configuration and the device lines the simulator printed, adds those\n"
                 "  devices to the account.\n"
                 "  With --preview the account's live view opens channel 0 of each device after login,\n"
                 "  in windows 0, 1, 2 ... or in the windows given. With --accept-alarms every device\n"
                 "  alarm of the account becomes a notice, also where no alarm linkage is set up.\n");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString runTree, user = QStringLiteral("admin"), config, lines;
    bool preview = false;
    bool acceptAlarms = false;
    QList<int> previewWindows;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        // An option that needs a value but stands last matches none of the value branches and ends
        // in the final else, so "--user" as the last word prints the usage text. Each value branch
        // steps i past the value it took.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--run-tree") && hasValue)
            runTree = args[++i];
        else if (args[i] == QLatin1String("--user") && hasValue)
            user = args[++i];
        else if (args[i] == QLatin1String("--devsim-config") && hasValue)
            config = args[++i];
        else if (args[i] == QLatin1String("--device-lines") && hasValue)
            lines = args[++i];
        else if (args[i] == QLatin1String("--preview"))
            preview = true;
        else if (args[i] == QLatin1String("--accept-alarms"))
            acceptAlarms = true;
        else if (args[i] == QLatin1String("--preview-windows") && hasValue) {
            // An empty part does not convert either, so "3,,5" is refused as a whole. The order
            // given is kept, and a repeated option adds to the list instead of replacing it.
            for (const QString& part : args[++i].split(QLatin1Char(','))) {
                bool ok = false;
                previewWindows.append(part.toInt(&ok));
                if (!ok) {
                    Usage();
                    return 2;
                }
            }
        }
        else {
            Usage();
            return 2;
        }
    }
    // The two simulator files are useful only together: giving exactly one of them is an error,
    // giving neither creates an account without devices.
    if (runTree.isEmpty() || config.isEmpty() != lines.isEmpty()) {
        Usage();
        return 2;
    }

    // The simulator's files are read before the account is made, so a missing or malformed file
    // ends the run with nothing written.
    QList<seed::SeedDevice> devices;
    if (!config.isEmpty()) {
        QFile lineFile(lines);
        if (!lineFile.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "tavren-seed: cannot read %s\n", qPrintable(lines));
            return 1;
        }
        const seed::SeedResult read = seed::ReadDevsimDevices(config, QString::fromUtf8(lineFile.readAll()), &devices);
        if (!read.ok || devices.isEmpty()) {
            std::fprintf(stderr, "tavren-seed: %s\n",
                         read.ok ? "no device lines in the given file" : qPrintable(read.error));
            return 1;
        }
    }

    // Passwords are stored with the key the program reads them with.
    ApplyPasswordKeySetting(runTree + QStringLiteral("/User/Config.ini"));
    QTextStream input(stdin);
    // readLine drops the line end but keeps blanks, which count as part of the password. At the
    // end of input it gives an empty string, which SeedAccount refuses.
    const QString password = input.readLine();
    // Each step runs only if the ones before it succeeded, so result holds the first error. The
    // order matters: the last-user entry needs the User folder, the devices need the account, and
    // the preview can show only devices that are already stored. A failure in a later step leaves
    // the files of the earlier ones in place.
    seed::SeedResult result = seed::SeedAccount(runTree, user, password);
    if (result.ok)
        result = seed::SeedLastUser(runTree, user);
    if (result.ok && !devices.isEmpty())
        result = seed::SeedDevices(runTree, user, devices);
    if (result.ok && preview)
        result = seed::SeedPreview(runTree, user, previewWindows);
    if (result.ok && acceptAlarms)
        result = seed::SeedAcceptAlarms(runTree, user);
    if (!result.ok) {
        std::fprintf(stderr, "tavren-seed: %s\n", qPrintable(result.error));
        return 1;
    }
    // The cast fits the size to %lld whatever integer type the Qt version uses for it. Without
    // simulator files the count is 0.
    std::printf("tavren-seed: account %s created with %lld device(s)\n", qPrintable(user),
                static_cast<long long>(devices.size()));
    return 0;
}
