/*
 * Keeps a per-user desktop entry that starts a given program at login, by the XDG autostart
 * convention. Writing and removing both ask AutoStartEntryPath for the file and return false when
 * the environment names no place for it. Nothing is cached, so the environment must stay the same
 * for a removal to find what was written.
 */
#include "platform/AutoStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {
namespace {

constexpr char kEntryName[] = "TavrenClient";

}  // namespace

QString AutoStartEntryPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG base-directory rules ignore a relative value.
    if (config.isEmpty() || QDir::isRelativePath(config)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            return QString();
        config = home + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/autostart/") + QLatin1String(kEntryName) + QStringLiteral(".desktop");
}

QString QuoteExecArgument(const QString& programPath)
{
    // In the loop a$b becomes a\$b, and the doubling makes it a\\$b; a single backslash ends as
    // four. The line breaks are replaced after the doubling, which would otherwise double their
    // backslashes too.
    QString quoted;
    quoted.reserve(programPath.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // The entry file is itself a string value: its own escape character doubles once more.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // A line break would end the Exec line.
    quoted.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    quoted.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return quoted;
}

QString AutoStartEntryText(const QString& programPath)
{
    // One arg call fills both places without scanning inserted text again, so percent signs in the
    // path stay as quoted.
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nTerminal=false\n")
        .arg(QLatin1String(kEntryName), QuoteExecArgument(programPath));
}

bool WriteAutoStart(const QString& programPath)
{
    const QString path = AutoStartEntryPath();
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Data goes to a temporary file that replaces the entry only on commit, so a failed write
    // leaves the former entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = AutoStartEntryText(programPath).toUtf8();
    if (file.write(text) != text.size())
        return false;
    return file.commit();
}

bool RemoveAutoStart()
{
    const QString path = AutoStartEntryPath();
    if (path.isEmpty())
        return false;
    QFileInfo entry(path);
    // exists() follows links, so isSymLink is needed to catch a dangling one; an entry already
    // gone counts as removed.
    if (!entry.exists() && !entry.isSymLink())
        return true;
    return QFile::remove(path);
}

}  // namespace platform
