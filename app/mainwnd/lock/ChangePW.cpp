/*
 * Lays out the password change dialog from the shared form helpers and carries out the change on
 * OK. The three typed texts go to lock::ChangePassword together with the logged-in user's record,
 * and its result picks the message to show. Only a successful change saves the user info and
 * closes the dialog.
 */
#include "app/mainwnd/lock/ChangePW.h"

#include "app/core/DataCenter.h"
#include "app/core/util/PasswordCodec.h"
#include "app/mainwnd/lock/LockConstants.h"
#include "app/mainwnd/lock/PasswordForm.h"
#include "app/mainwnd/lock/PasswordRules.h"
#include "app/store/XmlUserInfo.h"

#include <QLineEdit>
#include <QRect>
#include <QToolButton>
#include <QVBoxLayout>

ChangePW::ChangePW(QWidget* parent) : CTitleDialog(parent)
{
    setObjectName(QStringLiteral("ChangePW"));
    setFixedSize(525, 355);

    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("widget"));
    m_form->setFixedWidth(525);
    m_form->setMinimumHeight(335);
    m_form->setMaximumHeight(355);

    QGridLayout* grid = lock::MakeFieldGrid(m_form, QRect(20, 70, 488, 126));
    m_originPW = lock::AddPasswordRow(grid, 0, "lab_originPW", lock::kOriginText, "m_originPW", lock::kPasswordChars);
    m_newPW = lock::AddPasswordRow(grid, 1, "lab_newPW", lock::kNewText, "m_newPW", lock::kPasswordChars);
    m_newPW2 = lock::AddPasswordRow(grid, 2, "lab_newPW2", lock::kConfirmText, "m_newPW2", lock::kConfirmChars);
    const lock::ButtonRow buttons = lock::MakeButtonRow(m_form, QRect(10, 260, 441, 36));
    m_OKBtn = buttons.ok;
    m_CancelBtn = buttons.cancel;
    // Each call links one pair, so the calls must follow the chain from the first field to Cancel.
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
    // With no user record there is nothing to check against, so this is reported like a wrong
    // current password.
    if (user == nullptr) {
        lock::ShowMessage(lock::kTipWrongPassword);
        return;
    }
    // Every failure shows its message and returns without accept(), leaving the dialog open with
    // the typed texts for another try.
    switch (lock::ChangePassword(*user, m_originPW->text(), m_newPW->text(), m_newPW2->text())) {
    case lock::ChangeResult::WrongPassword:
        lock::ShowMessage(lock::kTipWrongPassword);
        return;
    case lock::ChangeResult::Mismatch:
        lock::ShowMessage(lock::kTipMismatch);
        return;
    case lock::ChangeResult::TooLong:
        lock::ShowMessage(kPasswordTooLongKey);
        return;
    // The only result that goes on to the saving below.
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
