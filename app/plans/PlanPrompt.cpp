/*
 * Translates both keys and shows them in a tips dialog that lives only for the call.
 */
#include "app/plans/PlanPrompt.h"

#include "app/plans/PlanRules.h"
#include "app/widgets/TipsDlg.h"

namespace plans {

int ShowPrompt(QWidget* parent, const char* textKey, const char* titleKey, bool hideCancel, int icon)
{
    TipsDlg prompt(parent);
    return prompt.ShowTips(Tr(textKey), Tr(titleKey), hideCancel, icon);
}

}  // namespace plans
