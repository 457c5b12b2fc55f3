#include "app/devices/GroupAddDialog.h"

#include "app/devices/PageKit.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace devices;

CGroupAddDialog::CGroupAddDialog(QWidget* parent) : CTitleDialog(parent)
{
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("CGroupAddDialog"));
    form->setStyleSheet(QStringLiteral("#CGroupAddDialog{background:rgba(0,0,0,0)}"));
    form->resize(331, 202);
    auto* vertical = new QVBoxLayout(form);
    vertical->setSpacing(6);
    vertical->setContentsMargins(11, 11, 11, 11);
    auto* grid = new QGridLayout();
    grid->setSpacing(6);
    m_lbGroupName = new QLabel(Tr("Dev.Group Name"), form);
    m_lbGroupName->setObjectName(QStringLiteral("m_lbGroupName"));
    m_edGroupName = new QLineEdit(form);
    m_edGroupName->setObjectName(QStringLiteral("m_edGroupName"));
    grid->addWidget(m_lbGroupName, 0, 0);
    grid->addWidget(m_edGroupName, 0, 1);
    vertical->addLayout(grid);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(0);
    m_btnOK = MakeButton(form, "m_btnOK", "OK");
    m_btnCancel = MakeButton(form, "m_btnCancel", "Cancel");
    m_btnOK->setFixedSize(80, 24);
    m_btnCancel->setFixedSize(80, 24);
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    vertical->addLayout(buttons);
    m_contentLayout->addWidget(form);
    connect(m_btnOK, &QToolButton::clicked, this, &CGroupAddDialog::slot_btnOk);
    connect(m_btnCancel, &QToolButton::clicked, this, &CGroupAddDialog::slot_btnCancel);
}

void CGroupAddDialog::slot_btnOk()
{
    m_groupName = m_edGroupName->text();
    accept();
}

void CGroupAddDialog::slot_btnCancel()
{
    reject();
}
