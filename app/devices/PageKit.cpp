#include "app/devices/PageKit.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/devices/DeviceTexts.h"
#include "app/devices/DevicesConstants.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QComboBox>

namespace devices {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

int ShowTip(const char* textKey, const char* titleKey, bool okOnly)
{
    TipsDlg prompt;
    return prompt.ShowTips(Tr(textKey), Tr(titleKey), okOnly, 0);
}

CPictureButton* MakeButton(QWidget* parent, const char* objectName, const char* textKey)
{
    auto* button = new CPictureButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setText(Tr(textKey));
    CAppContext::GetInstance()->SkinPictureButton(button, QLatin1String(kButtonGroup),
                                                  QLatin1String(widgets::kPicSettingFile));
    return button;
}

void FillGroupCombo(CDataCenter& center, int groupId, QComboBox* list, bool clear)
{
    if (clear)
        list->clear();
    ORG_INFO group;
    if (center.GetGroup(groupId, group) != 0)
        return;
    list->addItem(FieldString(group.OrgName), QVariant::fromValue<qlonglong>(group.ID));
    for (int child : group.ChildIds) {
        // A child list that names its own group again would never end.
        if (child != groupId)
            FillGroupCombo(center, child, list, false);
    }
}

}  // namespace devices
