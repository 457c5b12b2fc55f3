#include "app/tvwall/TvWallTexts.h"

#include "app/core/AppContext.h"
#include "app/core/InitLanguage.h"

namespace tvwall {

QString Tr(const char* key) { return CInitLanguage::GetInstance()->Translate(QLatin1String(key)); }

QString IconPath(const char* name, const char* group)
{
    return CAppContext::GetInstance()->GetIconPath(QLatin1String(name), QLatin1String(group));
}

}  // namespace tvwall
