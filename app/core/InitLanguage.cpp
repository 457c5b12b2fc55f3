/*
 * Finds the language files next to the program folder, picks the configured one and translates
 * text keys through it. The calls build on each other: Init fills the list, SelectLanguage
 * searches it and opens a reader, and Translate uses that reader. Until a language is selected,
 * each key comes back as its own text, so the interface still shows something.
 */
#include "app/core/InitLanguage.h"

#include "app/core/ProgramFolder.h"
#include "app/core/util/IniReader.h"
#include "app/core/util/TextKeyLog.h"
#include "platform/DebugOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

CInitLanguage* g_language = nullptr;

void DebugLine(const QString& text)
{
    platform::DebugOutput((text + QLatin1Char('\n')).toUtf8().constData());
}

}  // namespace

CInitLanguage* CInitLanguage::GetInstance()
{
    // The first call comes from main before any other thread exists.
    if (g_language == nullptr)
        g_language = new CInitLanguage;
    return g_language;
}

// Pointers from earlier GetInstance calls are invalid after this. A later GetInstance builds an
// empty manager that needs Init and SelectLanguage again.
void CInitLanguage::ReleaseInstance()
{
    delete g_language;
    g_language = nullptr;
}

CInitLanguage::CInitLanguage() = default;

CInitLanguage::~CInitLanguage() = default;

bool CInitLanguage::Init(const QString& programFolder)
{
    m_programFolder = programFolder.isEmpty() ? core::ProgramFolder() : programFolder;
    ScanLanguages();
    return true;
}

void CInitLanguage::ScanLanguages()
{
    DebugLine(m_programFolder);
    QDir dir(m_programFolder);
    // Without the folder the list gains nothing; Init returns true all the same.
    if (!dir.cd(QStringLiteral("../Language")))
        return;
    // Sorting by name without regard to case gives the list a stable order, which m_current relies
    // on as an index. The pattern has no dot, so it accepts any file name that ends in "ini".
    const QStringList files = dir.entryList({QStringLiteral("*ini")},
                                            QDir::Files | QDir::NoSymLinks,
                                            QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        const QString path = m_programFolder + QStringLiteral("/../Language/") + file;
        QSettings settings(path, QSettings::IniFormat);
        LANGUAGE_ENTRY entry;
        entry.filePath = path;
        entry.name = settings.value(QStringLiteral("Info/Language")).toString();
        entry.author = settings.value(QStringLiteral("Info/Author")).toString();
        // A file without Info/Language is left out, since SelectLanguage finds languages by that
        // name.
        if (!entry.name.isEmpty())
            m_languages.append(entry);
    }
}

bool CInitLanguage::SelectLanguage(const QString& settingsPath)
{
    DebugLine(settingsPath);
    QString path = settingsPath;
    if (path.isEmpty())
        path = QFileInfo(core::ProgramFolder() + QStringLiteral("/../User/Config.ini")).absoluteFilePath();

    CIniReader settings(path);
    // Kept even when no file matches, because GetLocale works from this name and not from the
    // selected file.
    m_configuredName = settings.Value(QStringLiteral("Basic/Language"));
    for (int i = 0; i < m_languages.size(); ++i) {
        // The comparison is exact, including case, and the first match in list order wins.
        if (m_languages.at(i).name == m_configuredName) {
            m_languageFile = std::make_unique<CIniReader>(m_languages.at(i).filePath);
            m_current = i;
            break;
        }
    }
    // m_current is not reset before the search, so when no name matches, a language selected
    // earlier stays in use and the result is still true.
    return m_current >= 0;
}

QString CInitLanguage::Translate(const QString& key) const
{
    // A language file's line cannot hold a line break: such a key is looked up line by line.
    if (key.contains(QLatin1Char('\n'))) {
        // A key "A\nB" is split into "A" and "B", each looked up on its own; a line without a
        // translation stays as it is while the others are replaced.
        QStringList lines = key.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = TranslateLine(line);
        return lines.join(QLatin1Char('\n'));
    }
    return TranslateLine(key);
}

QString CInitLanguage::TranslateLine(const QString& key) const
{
    // Noted before the lookup, so keys are recorded whether or not a translation exists, and even
    // with no language selected.
    if (CTextKeyLog* log = CTextKeyLog::Process())
        log->Note(key);
    if (!m_languageFile)
        return key;
    // The key "Tip.Success!" is read as "String/Tip.Success!", that is, from the file's String
    // section.
    const QString text = m_languageFile->Value(QStringLiteral("String/%1").arg(key));
    // An entry with an empty value counts as missing, so a blank line in a language file never
    // blanks the interface.
    return text.isEmpty() ? key : text;
}

QString CInitLanguage::GetLanguageFile() const
{
    // The check keeps the index -1 from reaching the list; with no selection the path is empty.
    return m_current >= 0 ? m_languages.at(m_current).filePath : QString();
}

QString CInitLanguage::GetLanguageFileArg() const
{
    return GetLanguageFile();
}

QLocale CInitLanguage::GetLocale() const
{
    struct LocaleRow {
        const char* name;
        QLocale::Language language;
        QLocale::Territory territory;
    };
    // The names must be spelled exactly as in Basic/Language, since the match below is
    // case-sensitive.
    static const LocaleRow rows[] = {
        {"Chinese", QLocale::Chinese, QLocale::China},
        {"TradChinese", QLocale::Chinese, QLocale::Taiwan},
        {"English", QLocale::English, QLocale::UnitedStates},
        {"FRANCAIS", QLocale::French, QLocale::France},
        {"Polan", QLocale::Polish, QLocale::Poland},
        {"Russian", QLocale::Russian, QLocale::Russia},
        {"Spanish", QLocale::Spanish, QLocale::Spain},
    };
    for (const LocaleRow& row : rows) {
        if (m_configuredName == QLatin1String(row.name))
            return QLocale(row.language, row.territory);
    }
    // Reached for an empty or unlisted name, including when SelectLanguage has not run yet.
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
