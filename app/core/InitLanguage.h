#pragma once
// The process-wide language manager: lists the language files of ../Language, selects the one
// named by Basic/Language of the global settings file and translates text keys through it.
#include <QList>
#include <QLocale>
#include <QString>

#include <memory>

class CIniReader;

struct LANGUAGE_ENTRY {
    QString filePath;  // program folder + "/../Language/" + file name
    QString name;      // Info/Language
    QString author;    // Info/Author
};

class CInitLanguage {
public:
    static CInitLanguage* GetInstance();
    static void ReleaseInstance();

    CInitLanguage();
    virtual ~CInitLanguage();
    CInitLanguage(const CInitLanguage&) = delete;
    CInitLanguage& operator=(const CInitLanguage&) = delete;

    // Remembers the program folder (empty: the running program's) and lists its language files.
    bool Init(const QString& programFolder = QString());
    // Selects the language named by Basic/Language in the settings file (empty path: the
    // program's ../User/Config.ini). True when a language is current afterwards.
    bool SelectLanguage(const QString& settingsPath = QString());

    // The translation of a key such as "Tip.Success!", or the key itself when there is none; a
    // key of several lines is translated line by line.
    QString Translate(const QString& key) const;

    QString GetLanguageFile() const;
    QString GetLanguageFileArg() const;
    QLocale GetLocale() const;

    const QList<LANGUAGE_ENTRY>& Languages() const { return m_languages; }

private:
    void ScanLanguages();
    QString TranslateLine(const QString& key) const;

    QString m_programFolder;
    QString m_configuredName;
    QList<LANGUAGE_ENTRY> m_languages;
    int m_current = -1;  // index into m_languages, -1 when none is selected
    std::unique_ptr<CIniReader> m_languageFile;
};
