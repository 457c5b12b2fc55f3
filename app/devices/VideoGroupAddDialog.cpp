#include "app/devices/VideoGroupAddDialog.h"

#include "app/core/DataCenter.h"
#include "app/devices/DeviceTexts.h"
#include "app/devices/PageKit.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace devices;

CVideoGroupAddDialog::CVideoGroupAddDialog(QWidget* parent) : CTitleDialog(parent)
{
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("CVideoGroupAddDialog"));
    form->setStyleSheet(QStringLiteral("#CVideoGroupAddDialog{background:rgba(0,0,0,0)}"));
    form->resize(293, 150);
    auto* vertical = new QVBoxLayout(form);
    vertical->setSpacing(6);
    vertical->setContentsMargins(11, 11, 11, 11);
    auto* grid = new QGridLayout();
    grid->setSpacing(6);
    auto* label = new QLabel(Tr("Dev.Group Name"), form);
    label->setObjectName(QStringLiteral("m_lbGroupName"));
    m_cmb = new QComboBox(form);
    m_cmb->setObjectName(QStringLiteral("m_cmb"));
    m_cmb->setEditable(true);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_cmb, 0, 1);
    vertical->addLayout(grid);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    m_btnOK = MakeButton(form, "m_btnOK", "OK");
    m_btnCancel = MakeButton(form, "m_btnCancel", "Cancel");
    m_btnOK->setFixedSize(80, 24);
    m_btnCancel->setFixedSize(80, 24);
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    vertical->addLayout(buttons);
    m_contentLayout->addWidget(form);
    connect(m_btnOK, &QToolButton::clicked, this, &CVideoGroupAddDialog::slot_btnOk);
    connect(m_btnCancel, &QToolButton::clicked, this, &CVideoGroupAddDialog::slot_btnCancel);

    CDataCenter* center = CDataCenter::GetInstance();
    ORG_INFO group;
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
