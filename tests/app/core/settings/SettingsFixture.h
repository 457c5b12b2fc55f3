/*
 * Gives a test its own folder tree plus static helpers that write, read and probe INI files by
 * path. The tree is deleted with the fixture, so paths taken from it are good only while it lives.
 */
#pragma once
// A throw-away installation: <root>/bin is the program folder, <root>/User holds the global
// Config.ini and <root>/User/alice the user's.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

class SettingsFixture {
public:
    explicit SettingsFixture(bool withUserFolder = true)
    {
        QDir root(m_dir.path());
        root.mkpath(QStringLiteral("bin"));
        // Passing false leaves out User as well as User/alice, while bin is always created.
        if (withUserFolder)
            root.mkpath(QStringLiteral("User/alice"));
    }
    QString ProgramDir() const { return m_dir.path() + QStringLiteral("/bin"); }
    QString UserDir() const { return m_dir.path() + QStringLiteral("/User/alice"); }
    QString GlobalFile() const { return m_dir.path() + QStringLiteral("/User/Config.ini"); }
    QString UserFile() const { return UserDir() + QStringLiteral("/Config.ini"); }

    // Replaces the whole file and does not create folders, so the parent must exist.
    static void Write(const QString& path, const char* text)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
    }
    static QString Raw(const QString& path, const char* key)
    {
        // A missing key gives an empty string; use Has to tell the two apart.
        return QSettings(path, QSettings::IniFormat).value(QLatin1String(key)).toString();
    }
    static bool Has(const QString& path, const char* key)
    {
        return QSettings(path, QSettings::IniFormat).contains(QLatin1String(key));
    }

private:
    QTemporaryDir m_dir;
};
