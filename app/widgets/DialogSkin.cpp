/*
 * Collects the skin's colours and style declarations and puts them into the style templates of the
 * dialog base. CurrentDialogSkin reads the values, BuildDialogStyles turns them into three sheets,
 * and the path helpers pick the pictures. Nothing is cached, so a dialog built later reads the
 * values again.
 */
#include "app/widgets/DialogSkin.h"

#include "app/core/AppContext.h"
#include "app/widgets/WidgetConstants.h"

DIALOG_SKIN CurrentDialogSkin()
{
    const CAppContext* context = CAppContext::GetInstance();
    DIALOG_SKIN skin;
    skin.borderColor = context->m_skin.borderColorText;
    skin.popBackground = context->GetStyleValue(QLatin1String(widgets::kPopBackgroundKey),
                                                QLatin1String(widgets::kOemStyleFile));
    skin.titleBackground = context->GetStyleValue(QLatin1String(widgets::kTitleBackgroundKey),
                                                  QLatin1String(widgets::kOemStyleFile));
    return skin;
}

DIALOG_STYLES BuildDialogStyles(const DIALOG_SKIN& skin)
{
    DIALOG_STYLES styles;
    // Both values go in with one arg call, so a percent sign inside the first is not taken for a
    // placeholder.
    styles.dialog = QString::fromLatin1(widgets::kDialogStyleTemplate).arg(skin.borderColor, skin.popBackground);
    styles.content = QString::fromLatin1(widgets::kContentStyleTemplate).arg(skin.borderColor, skin.popBackground);
    styles.titleBar = QString::fromLatin1(widgets::kTitleBarStyleTemplate).arg(skin.titleBackground);
    return styles;
}

QString DialogIconPath(const char* name)
{
    return CAppContext::GetInstance()->GetIconPath(QLatin1String(name), QLatin1String(widgets::kSkinIconGroup));
}

// Kind 2 returns the given path, 3 or -1 an empty one, which ShowTips turns into an empty picture.
QString TipsIconPath(int iconType, const QString& warningPath)
{
    return iconType >= 0 && iconType <= widgets::kLastWarningIconType ? warningPath : QString();
}
