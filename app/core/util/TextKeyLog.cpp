/*
 * Writes each distinct key once to an append-only file, with a set under the mutex deciding what
 * is new.
 */
#include "app/core/util/TextKeyLog.h"

#include <QMutexLocker>

CTextKeyLog::CTextKeyLog(const QString& path) : m_file(path)
{
    m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void CTextKeyLog::Note(const QString& key)
{
    if (key.isEmpty())
        return;
    // Texts are asked from the GUI thread and from workers alike.
    QMutexLocker lock(&m_mutex);
    if (m_seen.contains(key))
        return;
    m_seen.insert(key);
    m_file.write(key.toUtf8() + '\n');
    m_file.flush();
}

CTextKeyLog* CTextKeyLog::Process()
{
    // The environment is read at the first call only; the object is never deleted, so late callers
    // can still use it.
    static CTextKeyLog* const log = [] {
        const QString path = qEnvironmentVariable("TAVREN_TEXT_KEY_LOG");
        return path.isEmpty() ? nullptr : new CTextKeyLog(path);
    }();
    return log;
}
