// A language file of ../Language, listed and selected as the language manager does at start,
// then used to translate texts.
#include "app/core/InitLanguage.h"
#include "tests/fuzz/support/FuzzTarget.h"
#include "tests/fuzz/support/TempFileInput.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratchFile(data, size, QStringLiteral("lang/Language/Fuzz.ini"));
    const QString programFolder = QDir(fuzz::ScratchFolder()).filePath(QStringLiteral("lang/bin"));
    QDir().mkpath(programFolder);

    CInitLanguage language;
    language.Init(programFolder);
    // The settings name the language the file itself claims to be.
    const QString name = language.Languages().isEmpty() ? QStringLiteral("English") : language.Languages().first().name;
    const QByteArray config = "[Basic]\nLanguage=" + name.toUtf8() + "\n";
    const QString settings = fuzz::WriteScratchFile(reinterpret_cast<const uint8_t*>(config.constData()),
                                                    static_cast<size_t>(config.size()),
                                                    QStringLiteral("lang/User/Config.ini"));
    language.SelectLanguage(settings);
    for (const char* key : {"Tip.Success!", "System.Prompt", "", "String/Tip.Success!", "Alarm.Time"})
        (void)language.Translate(QString::fromLatin1(key));
    (void)language.GetLocale();
    (void)language.GetLanguageFile();
    return 0;
}
