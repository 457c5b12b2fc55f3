#include "app/mainwnd/lock/ChangePW.h"

#include "app/core/DataCenter.h"
#include "app/mainwnd/lock/LockConstants.h"
#include "app/mainwnd/lock/PasswordForm.h"
#include "app/mainwnd/lock/PasswordRules.h"
#include "app/store/XmlUserInfo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

ChangePW::ChangePW(QWidget* parent) : CTitleDialog(parent)
{
    setObjectName(QStringLiteral("ChangePW"));
    setFixedSize(525, 355);

    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("widget"));
    m_form->setFixedWidth(525);
    m_form->setMinimumHeight(335);
    m_form->setMaximumHeight(355);

    auto* fields = new QWidget(m_form);
    fields->setObjectName(QStringLiteral("layoutWidget"));
    fields->setGeometry(20, 70, 488, 126);
    auto* grid = new QGridLayout(fields);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    m_originPW = lock::MakePasswordField(fields, "m_originPW", lock::kPasswordChars);
    m_newPW = lock::MakePasswordField(fields, "m_newPW", lock::kPasswordChars);
    m_newPW2 = lock::MakePasswordField(fields, "m_newPW2", lock::kConfirmChars);
    grid->addWidget(lock::MakeFieldLabel(fields, "lab_originPW", lock::kOriginText), 0, 0);
    grid->addWidget(m_originPW, 0, 1);
    grid->addWidget(lock::MakeFieldLabel(fields, "lab_newPW", lock::kNewText), 1, 0);
    grid->addWidget(m_newPW, 1, 1);
    grid->addWidget(lock::MakeFieldLabel(fields, "lab_newPW2", lock::kConfirmText), 2, 0);
    grid->addWidget(m_newPW2, 2, 1);

    auto* buttons = new QWidget(m_form);
    buttons->setObjectName(QStringLiteral("layoutWidget1"));
    buttons->setGeometry(10, 260, 441, 36);
    auto* row = new QHBoxLayout(buttons);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacerItem(new QSpacerItem(58, 34, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_OKBtn = lock::MakeDialogButton(buttons, "m_OKBtn", lock::kOkText);
    m_CancelBtn = lock::MakeDialogButton(buttons, "m_CancelBtn", lock::kCancelText);
    row->addWidget(m_OKBtn);
    row->addWidget(m_CancelBtn);
    setTabOrder(m_originPW, m_newPW);
    setTabOrder(m_newPW, m_newPW2);
    setTabOrder(m_newPW2, m_OKBtn);
    setTabOrder(m_OKBtn, m_CancelBtn);

    m_contentLayout->addWidget(m_form);
    connect(m_OKBtn, &QToolButton::clicked, this, &ChangePW::onOkClicked);
    connect(m_CancelBtn, &QToolButton::clicked, this, &ChangePW::onCancelClicked);
}

ChangePW::~ChangePW() = default;

void ChangePW::onOkClicked()
{
    CDataCenter* center = CDataCenter::GetInstance();
    CXmlUserInfo* user = center->GetUserInfo();
    if (user == nullptr) {
        lock::ShowMessage(lock::kTipWrongPassword);
        return;
    }
    switch (lock::ChangePassword(*user, m_originPW->text(), m_newPW->text(), m_newPW2->text())) {
    case lock::ChangeResult::WrongPassword:
        lock::ShowMessage(lock::kTipWrongPassword);
        return;
    case lock::ChangeResult::Mismatch:
    case lock::ChangeResult::TooLong:
        lock::ShowMessage(lock::kTipMismatch);
        return;
    case lock::ChangeResult::Changed:
        break;
    }
    // Remembering goes off, so the next start does not fill in the old password.
    center->SaveUserInfo(false);
    accept();
}

void ChangePW::onCancelClicked()
{
    reject();
}
