// The skin files beside the program (OEMStyle.conf, IconSetting.Conf, PicSetting.Conf), read as
// the application context reads them at start and as pages build their button styles. One input
// stands for all three files.
#include "app/core/AppContext.h"
#include "tests/fuzz/support/FuzzApplication.h"
#include "tests/fuzz/support/FuzzTarget.h"
#include "tests/fuzz/support/TempFileInput.h"

#include <QColor>
#include <QDir>
#include <QSettings>

namespace {

// The skin's picture groups are looked at up to this many.
constexpr int kGroupsLooked = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureApplication();
    fuzz::WriteScratchFile(data, size, QStringLiteral("skin/Resources/OEMStyle.conf"));
    fuzz::WriteScratchFile(data, size, QStringLiteral("skin/Resources/icons/IconSetting.Conf"));
    const QString pictures = fuzz::WriteScratchFile(data, size, QStringLiteral("skin/Resources/buttons/PicSetting.Conf"));
    const QString programFolder = QDir(fuzz::ScratchFolder()).filePath(QStringLiteral("skin/bin"));
    QDir().mkpath(programFolder);

    CAppContext context(programFolder);
    const QStringList groups = QSettings(pictures, QSettings::IniFormat).childGroups().mid(0, kGroupsLooked);
    for (const QString& group : groups) {
        int width = 0;
        int height = 0;
        (void)context.GetToolButtonStyle(group, width, height, true, true, QStringLiteral("PicSetting.Conf"));
        int fontSize = 0;
        QColor normal;
        QColor checked;
        (void)context.GetToolBoxButtonStyle(group, fontSize, normal, checked, QStringLiteral("PicSetting.Conf"));
        QString a, b, c, d;
        context.GetButtonImages(group, a, b, c, d, QStringLiteral("PicSetting.Conf"));
        (void)BuildPictureButtonSkin(context.ButtonsFolder(), group, QStringLiteral("PicSetting.Conf"), true);
        (void)context.GetIconPath(QStringLiteral("Normal"), group);
    }
    int left = 0, top = 0, right = 0, bottom = 0, spacing = 0;
    context.GetMainMargins(left, top, right, bottom);
    context.GetMainSpacing(spacing);
    (void)context.GetSideBorderStyle(0);
    (void)context.GetStyleValue(QStringLiteral("Main/Color"), QStringLiteral("OEMStyle.conf"));
    return 0;
}
