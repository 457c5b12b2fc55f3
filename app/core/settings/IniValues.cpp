#include "app/core/settings/IniValues.h"

#include "app/core/settings/SettingsConstants.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace settings {

bool ReadFlag(const QSettings& file, const char* key)
{
    const QString text = file.value(QLatin1String(key)).toString();
    return !(text.isEmpty() || text == QLatin1String("0")
             || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

int ReadNumber(const QSettings& file, const char* key)
{
    bool ok = false;
    const int value = file.value(QLatin1String(key)).toString().trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString ReadText(const QSettings& file, const char* key)
{
    return file.value(QLatin1String(key)).toString();
}

QTime ReadTime(const QSettings& file, const char* key)
{
    return QTime::fromString(ReadText(file, key), QLatin1String(kCheckTimeFormat));
}

void WriteFlag(QSettings& file, const char* key, bool value)
{
    file.setValue(QLatin1String(key), value ? QStringLiteral("true") : QStringLiteral("false"));
}

void WriteNumber(QSettings& file, const char* key, int value)
{
    file.setValue(QLatin1String(key), QString::number(value));
}

void WriteText(QSettings& file, const char* key, const QString& value)
{
    file.setValue(QLatin1String(key), value);
}

void WriteTime(QSettings& file, const char* key, const QTime& value)
{
    file.setValue(QLatin1String(key),
                  value.isValid() ? value.toString(QLatin1String(kCheckTimeFormat)) : QString());
}

void KeepUnreadableFile(const QSettings& file)
{
    if (file.status() != QSettings::FormatError)
        return;
    const QString bad = file.fileName() + QStringLiteral(".bad");
    QFile::remove(bad);
    QFile::copy(file.fileName(), bad);
}

void ClearTornLock(const QSettings& file)
{
    const QString path = file.fileName() + QStringLiteral(".lock");
    qint64 pid = 0;
    QString host;
    QString application;
    if (QLockFile(path).getLockInfo(&pid, &host, &application))
        return;
    const QFileInfo info(path);
    if (!info.exists() || info.lastModified().msecsTo(QDateTime::currentDateTime()) < kTornLockAgeMs)
        return;
    QFile::remove(path);
}

}  // namespace settings
