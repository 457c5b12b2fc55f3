/*
 * Derives side panel layout and style from the application context on each call, so nothing is
 * cached here.
 */
#include "app/live/ptz/SideSkin.h"

#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"

namespace live {

int SideContentWidth(const CAppContext& context)
{
    const int width = context.m_skin.mainSideWidth - context.m_skin.mainSideMargins.left -
                      context.m_skin.mainSideMargins.right;
    // Margins wider than the side would give a negative width; with width 10 and margins 8 and 8,
    // -6 becomes 0.
    return width > 0 ? width : 0;
}

bool IsBlackEdition(const CAppContext& context)
{
    return context.GetOEMType() == core::kOemTolvane;
}

QString MultiViewStyle(const CAppContext& context, const char* name)
{
    return context.GetStyleValue(QStringLiteral("/MultiView/") + QLatin1String(name), QStringLiteral("OEMStyle.conf"));
}

}  // namespace live
