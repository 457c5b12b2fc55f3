#pragma once
// The shipped language files as the program reads them, for the tests that check that every text
// key the program asks for has its line: which keys a file translates, and whether a shown text
// is a key rather than its translation.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace testsupport {

// The language files of a Language folder (names ending in "ini", as the program lists them).
QStringList LanguageFiles(const QString& folder);

using Translations = QHash<QString, QString>;

// The keys of a language file's String section that have a non-empty text, with their texts,
// read by the program's line rules: a line with both brackets starts a section, a key ends at the
// first "=", its text at the second, nothing is trimmed.
Translations ReadTranslations(const QString& path);

// Whether a key has its text: a key holding line breaks has one when each of its lines has.
bool HasText(const Translations& texts, const QString& key);

// The section words of the keys ("Tip" of "Tip.Save failed!").
QSet<QString> KeySections(const Translations& texts);

// Tells a text shown to the user that is a key instead of its text: a key whose text differs from
// it, or a section word of the keys, a point and a word with no blank between ("Tip.Unknown
// error!"), unless it is some key's text.
class KeyLookalike {
public:
    explicit KeyLookalike(const Translations& texts);
    bool operator()(const QString& shown) const;

private:
    Translations m_texts;
    QSet<QString> m_values;
    QSet<QString> m_sections;
};

}  // namespace testsupport
