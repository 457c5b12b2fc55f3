#pragma once
// The library's own table of translated texts, read from the program's language file with the
// line rules of the program's INI reader; keys are "group/key".
#include "app/core/util/IniReader.h"

#include <QString>

class CLanguageTable {
public:
    explicit CLanguageTable(const QString& path);

    const QString& Path() const { return m_path; }
    void SetValue(const QString& name, const QString& value);
    // The entry's value; an absent entry is added with an empty value.
    QString GetValue(const QString& name);

private:
    QString m_path;
    CIniReader m_entries;
};

// Builds the process-wide table from the first non-empty path; later paths change nothing.
void SetMosaroLanguageFile(const QString& path);
// The text of "String/<key>" in the process-wide table, or the key when there is none.
QString TranslateString(const QString& key);
