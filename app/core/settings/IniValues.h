#pragma once
// Reading and writing single values of the Config.ini files with the files' own rules: a flag is
// true unless its text is empty, "0" or "false" (any case); a number that is no number reads 0;
// an absent key reads false, 0 or empty text.
#include <QSettings>
#include <QString>
#include <QTime>

namespace settings {

bool ReadFlag(const QSettings& file, const char* key);
int ReadNumber(const QSettings& file, const char* key);
QString ReadText(const QSettings& file, const char* key);
// hh:mm:ss; anything else gives an invalid time.
QTime ReadTime(const QSettings& file, const char* key);

void WriteFlag(QSettings& file, const char* key, bool value);
void WriteNumber(QSettings& file, const char* key, int value);
void WriteText(QSettings& file, const char* key, const QString& value);
// An invalid time is written as an empty value.
void WriteTime(QSettings& file, const char* key, const QTime& value);

// Keeps a file that QSettings could not parse as "<path>.bad" before it is written over.
void KeepUnreadableFile(const QSettings& file);

// Removes "<path>.lock" when it names no process once it is kTornLockAgeMs old (a younger one is
// waited for, then judged again): a writer killed between making its lock file and filling it
// leaves such a lock, and QSettings would wait for it to turn stale (half a minute) on the next
// write. A lock that names a process is left to QSettings, which clears it at once when that
// process is gone. Call before writing.
void ClearTornLock(const QSettings& file);

}  // namespace settings
