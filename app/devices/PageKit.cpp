/*
 * Shared building blocks for device pages. Captions go through Tr, which looks a key up in the
 * language singleton, so callers pass keys and not finished texts. BuildNameForm lays out a form
 * around a field the caller supplies and returns its two buttons unconnected, leaving the wiring
 * to the dialog. FillGroupCombo walks the group tree of the data centre by calling itself.
 */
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
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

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

NAME_FORM BuildNameForm(QVBoxLayout* content, const char* objectName, const QSize& size, QWidget* field,
                        int buttonSpacing)
{
    auto* form = new QWidget();
    const QString name = QLatin1String(objectName);
    form->setObjectName(name);
    // The #name selector limits the transparent background to the form; the widgets inside keep
    // their own.
    form->setStyleSheet(QStringLiteral("#%1{background:rgba(0,0,0,0)}").arg(name));
    form->resize(size);
    auto* vertical = new QVBoxLayout(form);
    vertical->setSpacing(6);
    vertical->setContentsMargins(11, 11, 11, 11);
    auto* grid = new QGridLayout();
    grid->setSpacing(6);
    auto* label = new QLabel(Tr("Dev.Group Name"), form);
    label->setObjectName(QStringLiteral("m_lbGroupName"));
    // The form takes over the caller's field and deletes it along with itself.
    field->setParent(form);
    grid->addWidget(label, 0, 0);
    grid->addWidget(field, 0, 1);
    vertical->addLayout(grid);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(buttonSpacing);
    NAME_FORM made;
    made.ok = MakeButton(form, "m_btnOK", "OK");
    made.cancel = MakeButton(form, "m_btnCancel", "Cancel");
    made.ok->setFixedSize(80, 24);
    made.cancel->setFixedSize(80, 24);
    buttons->addWidget(made.ok);
    buttons->addWidget(made.cancel);
    vertical->addLayout(buttons);
    content->addWidget(form);
    return made;
}

void FillGroupCombo(CDataCenter& center, int groupId, QComboBox* list, bool clear)
{
    // Just the outermost call may clear; the recursion passes false, or each child would wipe the
    // rows listed before it.
    if (clear)
        list->clear();
    ORG_INFO group;
    // A non-zero return leaves out this group and its subtree, while the rest of the list is still
    // filled.
    if (center.GetGroup(groupId, group) != 0)
        return;
    // A parent goes in before its children: if group 1 has children 2 and 3, and 2 has child 4,
    // the rows are 1, 2, 4, 3.
    list->addItem(FieldString(group.OrgName), QVariant::fromValue<qlonglong>(group.ID));
    for (int child : group.ChildIds) {
        // A child list that names its own group again would never end.
        if (child != groupId)
            FillGroupCombo(center, child, list, false);
    }
}

}  // namespace devices
