// The files the video-window library reads itself: the language file through its own table
// (one input as Language/Fuzz.ini) and its skin (the same input as OEMStyle.conf and
// PicSetting.Conf beside the program).
#include "Mosaro/LanguageTable.h"
#include "Mosaro/UiStyleConfig.h"
#include "tests/fuzz/support/FuzzTarget.h"
#include "tests/fuzz/support/TempFileInput.h"

#include <QDir>
#include <QSettings>

namespace {

constexpr int kGroupsLooked = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString languageFile = fuzz::WriteScratchFile(data, size, QStringLiteral("mosaro/Language/Fuzz.ini"));
    CLanguageTable table(languageFile);
    for (const char* key : {"String/Tip.Success!", "String/Video.Stop", "Info/Language", "", "String/"})
        (void)table.GetValue(QString::fromLatin1(key));

    fuzz::WriteScratchFile(data, size, QStringLiteral("mosaro/Resources/OEMStyle.conf"));
    const QString pictures = fuzz::WriteScratchFile(data, size, QStringLiteral("mosaro/Resources/buttons/PicSetting.Conf"));
    const QString programFolder = QDir(fuzz::ScratchFolder()).filePath(QStringLiteral("mosaro/bin"));
    QDir().mkpath(programFolder);
    CUiStyleConfig skin(programFolder);
    const QStringList groups = QSettings(pictures, QSettings::IniFormat).childGroups().mid(0, kGroupsLooked);
    for (const QString& group : groups) {
        (void)skin.GetButtonStyleSheet(group, true, QStringLiteral("PicSetting.Conf"));
        (void)skin.GetStyleValue(group + QStringLiteral("/Normal"), QStringLiteral("OEMStyle.conf"));
        (void)skin.GetPtzCursorPath(group);
    }
    return 0;
}
