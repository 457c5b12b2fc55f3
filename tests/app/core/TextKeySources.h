#pragma once
// The text keys the program's sources hand to the language manager, found by reading the
// sources: the literal first argument of a translating function (the manager's own Translate,
// the video-window library's TranslateString, and every function of the sources that passes its
// `key` parameter on to one of them), a named constant in that place resolved to its literal,
// and any literal of a key's form (a section word of the language files, a point, a text) such
// as the entries of key tables. Keys put together at run time are left to the gallery walk,
// which records the keys asked.
#include <QSet>
#include <QString>

#include <map>
#include <vector>

namespace textkeys {

class SourceKeyScan {
public:
    // `sections`: the section words of the shipped language files' keys ("Tip", "Dev", ...).
    explicit SourceKeyScan(QSet<QString> sections);

    // Reads one source file's text; `where` names it in the result.
    void AddSource(const QString& where, const QString& text);

    // Every key found, with the first place it was found at ("file:line").
    std::map<QString, QString> Keys() const;

private:
    struct Source {
        QString where;
        QString code;  // the text with its comments blanked out
    };

    QSet<QString> Translators() const;

    QSet<QString> m_sections;
    std::vector<Source> m_sources;
};

}  // namespace textkeys
