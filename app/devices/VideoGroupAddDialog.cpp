/*
 * Offers the names of the groups whose OrgType is 1 in an editable combo box and keeps the text
 * the user confirms. The caller reads GroupName after the dialog is accepted.
 */
#include "app/devices/VideoGroupAddDialog.h"

#include "app/core/DataCenter.h"
#include "app/devices/DeviceTexts.h"
#include "app/devices/PageKit.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QComboBox>
#include <QSize>

using namespace devices;

CVideoGroupAddDialog::CVideoGroupAddDialog(QWidget* parent) : CTitleDialog(parent)
{
    // Created without a parent, since BuildNameForm hands it to the form.
    m_cmb = new QComboBox();
    m_cmb->setObjectName(QStringLiteral("m_cmb"));
    m_cmb->setEditable(true);
    const NAME_FORM form = BuildNameForm(m_contentLayout, "CVideoGroupAddDialog", QSize(293, 150), m_cmb, 6);
    m_btnOK = form.ok;
    m_btnCancel = form.cancel;
    connect(m_btnOK, &QToolButton::clicked, this, &CVideoGroupAddDialog::slot_btnOk);
    connect(m_btnCancel, &QToolButton::clicked, this, &CVideoGroupAddDialog::slot_btnCancel);

    CDataCenter* center = CDataCenter::GetInstance();
    ORG_INFO group;
    // FirstGroup and NextGroup return 0 as long as they deliver a group; any other value ends the
    // loop.
    for (int more = center->FirstGroup(group); more == 0; more = center->NextGroup(group)) {
        if (group.OrgType == 1)
            m_cmb->addItem(FieldString(group.OrgName));
    }
}

void CVideoGroupAddDialog::slot_btnOk()
{
    m_groupName = m_cmb->currentText();
    accept();
}

void CVideoGroupAddDialog::slot_btnCancel()
{
    reject();
}
