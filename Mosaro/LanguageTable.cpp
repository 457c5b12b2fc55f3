/*
 * Keeps one table of translated texts for the whole process and answers lookups from it, giving
 * back the key itself when there is no table or no text.
 */
#include "Mosaro/LanguageTable.h"

#include "app/core/util/TextKeyLog.h"

#include <QObject>

#include <memory>

namespace {

QString g_languagePath;
std::unique_ptr<CLanguageTable> g_languageTable;

}  // namespace

CLanguageTable::CLanguageTable(const QString& path)
    : m_path(path)
    , m_entries(path)
{
}

void CLanguageTable::SetValue(const QString& name, const QString& value)
{
    m_entries.SetValue(name, value);
}

QString CLanguageTable::GetValue(const QString& name)
{
    const QString value = m_entries.Value(name);
    if (value.isEmpty())
        m_entries.SetValue(name, value);
    return value;
}

void SetMosaroLanguageFile(const QString& path)
{
    // An empty path still builds a table but leaves this string empty, so a later path can replace
    // that table.
    if (!g_languagePath.isEmpty())
        return;
    g_languagePath = path;
    g_languageTable = std::make_unique<CLanguageTable>(path);
}

QString TranslateString(const QString& key)
{
    // Noted before the table is checked, so a key is logged even when no table exists.
    if (CTextKeyLog* log = CTextKeyLog::Process())
        log->Note(key);
    if (!g_languageTable)
        return key;
    const QString value = g_languageTable->GetValue(QObject::tr("String/%1").arg(key));
    return value.isEmpty() ? key : value;
}
