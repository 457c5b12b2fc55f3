/*
 * Looks up a picture's path in an ini file of the icons folder and shows it on the button. The
 * folder is fetched once at construction, while the ini file is opened on each load.
 */
#include "Mosaro/PictureIcon.h"

#include "app/core/util/SkinPicture.h"
#include "Mosaro/SkinFolders.h"
#include "Mosaro/UiStyleConfig.h"

#include <QImage>
#include <QSettings>

CPictureIcon::CPictureIcon(QWidget* parent)
    : QToolButton(parent)
    , m_iconsFolder(CUiStyleConfig::GetInstance()->GetPtzCursorPath(QString()))
{
}

void CPictureIcon::loadIcon(const QString& name, bool background, const QString& fileName)
{
    m_iconName = name;
    const QSettings file(mosaro::InFolder(m_iconsFolder, fileName), QSettings::IniFormat);
    const QString path = skin::PicturePath(m_iconsFolder, MosaroSkinText(file, QStringLiteral("Mosaro/") + name),
                                           fileName + QStringLiteral(" Mosaro/") + name);
    // The background goes in through the style sheet and returns early, so an icon set before
    // stays as it was.
    if (background) {
        setStyleSheet(QStringLiteral("QToolButton{background-image:url(") + path + QStringLiteral(")}"));
        return;
    }
    const QImage picture(path);
    setIconSize(picture.size());  // 0 by 0 when the picture does not load
    setIcon(QIcon(path));
}
