#pragma once
// Reads an INI-style text file once into a table keyed "section/key". Its line rules are its own:
// nothing is trimmed, a line holding both "[" and "]" anywhere is a section line, a value ends at
// the second "=", and there is no comment syntax.
#include <QMap>
#include <QString>

class CIniReader {
public:
    explicit CIniReader(const QString& filePath);

    QString Value(const QString& key) const;
    void SetValue(const QString& key, const QString& value);

private:
    void Load();

    QString m_filePath;
    QMap<QString, QString> m_table;
};
