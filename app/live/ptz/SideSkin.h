#pragma once
// The skin values the live view's side panels share: their fixed width, the black edition and the
// page background of the other editions.
#include <QString>

class CAppContext;

namespace live {

// The main side width minus the side content's left and right margins; 0 when the skin has none.
int SideContentWidth(const CAppContext& context);
// OEM edition 2 paints the side panels black with white label text.
bool IsBlackEdition(const CAppContext& context);
// The style value "/MultiView/<name>" of "OEMStyle.conf".
QString MultiViewStyle(const CAppContext& context, const char* name);

}  // namespace live
