/*
 * Turns single QSettings values into flags, numbers, texts and times and back, going through text
 * in both directions. The last two functions deal with the files on disk instead: one sets an
 * unparsable settings file aside, the other clears a leftover lock beside it. Both have to run
 * before the write that would replace the file or wait on the lock.
 */
#include "app/core/settings/IniValues.h"

#include "app/core/settings/SettingsConstants.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <algorithm>

namespace settings {

bool ReadFlag(const QSettings& file, const char* key)
{
    const QString text = file.value(QLatin1String(key)).toString();
    // The text is not trimmed or checked further, so "no" or "off" reads true.
    return !(text.isEmpty() || text == QLatin1String("0")
             || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

int ReadNumber(const QSettings& file, const char* key)
{
    bool ok = false;
    // Text such as "12abc" or a value beyond the int range leaves ok false, so it reads like a
    // stored 0.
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
    // ReadTime turns the empty text back into an invalid time, so an unset time survives a save
    // and a load.
    file.setValue(QLatin1String(key),
                  value.isValid() ? value.toString(QLatin1String(kCheckTimeFormat)) : QString());
}

void KeepUnreadableFile(const QSettings& file)
{
    if (file.status() != QSettings::FormatError)
        return;
    const QString bad = file.fileName() + QStringLiteral(".bad");
    // QFile::copy refuses to replace an existing file, so the earlier copy goes first and just the
    // latest one is kept.
    QFile::remove(bad);
    QFile::copy(file.fileName(), bad);
}

void ClearTornLock(const QSettings& file)
{
    const QString path = file.fileName() + QStringLiteral(".lock");
    const auto namesNoProcess = [&path] {
        qint64 pid = 0;
        QString host;
        QString application;
        return !QLockFile(path).getLockInfo(&pid, &host, &application);
    };
    QFileInfo info(path);
    if (!info.exists() || !namesNoProcess())
        return;
    // A lock made a moment ago may be a live writer's that has not filled it yet: give it the
    // time a live writer needs, then judge again.
    const qint64 age = info.lastModified().msecsTo(QDateTime::currentDateTime());
    if (age < kTornLockAgeMs) {
        // A lock 300 ms old is given 700 ms more. A time stamp in the future gives a negative age,
        // which counts as 0, so the calling thread sleeps no longer than kTornLockAgeMs.
        QThread::msleep(static_cast<unsigned long>(kTornLockAgeMs - std::max<qint64>(age, 0)));
        // QFileInfo caches what it read before the sleep; without the refresh a lock removed
        // meanwhile could still seem to exist.
        info.refresh();
        if (!info.exists() || !namesNoProcess())
            return;
    }
    QFile::remove(path);
}

}  // namespace settings
