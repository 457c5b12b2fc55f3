/*
 * Asks for one name and hands it back through GroupName(), which stays empty unless OK was
 * pressed.
 */
#include "app/devices/GroupAddDialog.h"

#include "app/devices/PageKit.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QLineEdit>
#include <QSize>

using namespace devices;

CGroupAddDialog::CGroupAddDialog(QWidget* parent) : CTitleDialog(parent)
{
    m_edGroupName = new QLineEdit();
    m_edGroupName->setObjectName(QStringLiteral("m_edGroupName"));
    const NAME_FORM form = BuildNameForm(m_contentLayout, "CGroupAddDialog", QSize(331, 202), m_edGroupName, 0);
    m_btnOK = form.ok;
    m_btnCancel = form.cancel;
    connect(m_btnOK, &QToolButton::clicked, this, &CGroupAddDialog::slot_btnOk);
    connect(m_btnCancel, &QToolButton::clicked, this, &CGroupAddDialog::slot_btnCancel);
}

void CGroupAddDialog::slot_btnOk()
{
    // Copied before accept(), so the name is ready when the caller sees the result 1. An empty
    // name is accepted here; the caller has to check for it.
    m_groupName = m_edGroupName->text();
    accept();
}

void CGroupAddDialog::slot_btnCancel()
{
    reject();
}
