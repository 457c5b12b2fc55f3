#pragma once
// A record of the text keys the program asks for its texts: each key once, one per line, in a
// file. The program keeps it only when the environment variable TAVREN_TEXT_KEY_LOG names the
// file; the walk through every page then checks that each key asked has its line in every
// language file.
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QString>

class CTextKeyLog {
public:
    // Appends to the file at `path` (created when missing).
    explicit CTextKeyLog(const QString& path);

    // Records `key` unless it was recorded before; the empty key is not recorded.
    void Note(const QString& key);

    // The process's record, or null when the environment names no file.
    static CTextKeyLog* Process();

private:
    QMutex m_mutex;
    QSet<QString> m_seen;
    QFile m_file;
};
