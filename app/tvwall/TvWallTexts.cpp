/*
 * Looks up translations and skin icons through the application's singletons, turning Latin-1 keys
 * and names into Qt strings on each call.
 */
#include "app/tvwall/TvWallTexts.h"

#include "app/core/AppContext.h"
#include "app/core/InitLanguage.h"

#include <QFileInfo>

namespace tvwall {

QString Tr(const char* key) { return CInitLanguage::GetInstance()->Translate(QLatin1String(key)); }

QIcon SkinIcon(const char* name, const char* group)
{
    const QString path = CAppContext::GetInstance()->GetIconPath(QLatin1String(name), QLatin1String(group));
    return QFileInfo(path).isFile() ? QIcon(path) : QIcon();
}

}  // namespace tvwall
