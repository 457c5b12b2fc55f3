/*
 * Loads the file once, in the constructor, into a map that later lookups and changes work on;
 * SetValue does not write back to the file. A file that cannot be opened leaves the map empty, and
 * an unknown key reads as a null string.
 */
#include "app/core/util/IniReader.h"

#include <QFile>
#include <QTextStream>

CIniReader::CIniReader(const QString& filePath)
    : m_filePath(filePath)
{
    Load();
}

QString CIniReader::Value(const QString& key) const
{
    return m_table.value(key);
}

void CIniReader::SetValue(const QString& key, const QString& value)
{
    m_table.insert(key, value);
}

void CIniReader::Load()
{
    if (m_filePath.isEmpty())
        return;
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Locale codec unless a byte-order mark says otherwise.
    QTextStream in(&file);
    in.setEncoding(QStringConverter::System);
    in.setAutoDetectUnicode(true);

    QString section;
    QString line;
    while (in.readLineInto(&line)) {
        if (line.contains(QLatin1Char('[')) && line.contains(QLatin1Char(']'))) {
            section = line;
            section.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        } else if (line.contains(QLatin1Char('='))) {
            const QStringList parts = line.split(QLatin1Char('='));
            // Under "[Net]", the line "Port = 80" gives the key "Net/Port " and the value " 80",
            // spaces included. Entries before the first section get a key starting with "/", and a
            // repeated key keeps its last value.
            m_table.insert(section + QLatin1Char('/') + parts.at(0), parts.at(1));
        }
    }
}
