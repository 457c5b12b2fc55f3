/*
 * Parses language files line by line into a hash of keys and texts, and answers questions about
 * that hash. A file's path goes into ReadTranslations, whose result the other functions take as
 * their argument; KeyLookalike copies it and derives its set of texts and its section words once,
 * at construction, so each later call is only lookups and one pattern match.
 */
#include "tests/support/LanguageKeys.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace testsupport {

QStringList LanguageFiles(const QString& folder)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*ini")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        paths << dir.filePath(name);
    return paths;
}

Translations ReadTranslations(const QString& path)
{
    Translations keys;
    QFile file(path);
    // A file that cannot be opened gives the same empty result as one without a String section.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QTextStream in(&file);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.contains(QLatin1Char('[')) && line.contains(QLatin1Char(']'))) {
            section = line;
            section.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            continue;
        }
        if (section != QLatin1String("String") || !line.contains(QLatin1Char('=')))
            continue;
        // Parts after the second are dropped: "A=b=c" splits into "A", "b" and "c" and stores "b"
        // for "A".
        const QStringList parts = line.split(QLatin1Char('='));
        if (!parts.at(1).isEmpty())
            keys.insert(parts.at(0), parts.at(1));
        else
            keys.remove(parts.at(0));
    }
    return keys;
}

bool HasText(const Translations& translated, const QString& key)
{
    if (translated.contains(key))
        return true;
    if (!key.contains(QLatin1Char('\n')))
        return false;
    for (const QString& line : key.split(QLatin1Char('\n'))) {
        // Blank lines need no text: "A\n\nB" passes when both "A" and "B" are translated.
        if (!line.isEmpty() && !translated.contains(line))
            return false;
    }
    return true;
}

QSet<QString> KeySections(const Translations& texts)
{
    static const QRegularExpression word(QStringLiteral("^([A-Za-z][A-Za-z0-9]*)\\."));
    QSet<QString> sections;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        const QRegularExpressionMatch match = word.match(it.key());
        if (match.hasMatch())
            sections.insert(match.captured(1));
    }
    return sections;
}

KeyLookalike::KeyLookalike(const Translations& texts) : m_texts(texts), m_sections(KeySections(texts))
{
    for (const QString& value : texts)
        m_values.insert(value);
}

bool KeyLookalike::operator()(const QString& shown) const
{
    static const QRegularExpression form(QStringLiteral("^([A-Za-z][A-Za-z0-9]*)\\.[A-Za-z]"));
    // Goes before the key check, so a key whose translation equals the key itself is not reported.
    if (m_values.contains(shown))
        return false;
    if (m_texts.contains(shown))
        return true;
    const QRegularExpressionMatch match = form.match(shown);
    return match.hasMatch() && m_sections.contains(match.captured(1));
}

}  // namespace testsupport
