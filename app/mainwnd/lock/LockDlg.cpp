/*
 * Shows one password field with an OK button and accepts only when the text matches the logged-in
 * user's password. The usual ways of dismissing a dialog are each overridden here, which leaves
 * accept() in onOkClicked as the exit this class offers.
 */
#include "app/mainwnd/lock/LockDlg.h"

#include "app/core/AppContext.h"
#include "app/mainwnd/lock/LockConstants.h"
#include "app/mainwnd/lock/PasswordForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRect>
#include <QToolButton>
#include <QVBoxLayout>

LockDlg::LockDlg(QWidget* parent) : CTitleDialog(parent)
{
    setObjectName(QStringLiteral("LockDlg"));
    resize(430, 148);
    setMinimumSize(425, 148);
    setMaximumSize(525, 148);

    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("widget"));
    m_form->setFixedSize(425, 125);

    QGridLayout* grid = lock::MakeFieldGrid(m_form, QRect(30, 20, 371, 31));
    m_input = lock::AddPasswordRow(grid, 0, "Text_Tips", lock::kLockText, "Edit_Input", lock::kLockInputChars);
    const lock::ButtonRow buttons = lock::MakeButtonRow(m_form, QRect(30, 70, 371, 36));
    m_OKBtn = buttons.ok;
    m_CancelBtn = buttons.cancel;
    setTabOrder(m_input, m_OKBtn);
    setTabOrder(m_OKBtn, m_CancelBtn);

    setCloseButtonVisible(false);
    // The shared button row always makes a Cancel button, so it is hidden here; its slot ends in
    // the empty reject() anyway.
    m_CancelBtn->hide();
    m_contentLayout->addWidget(m_form);
    m_form->setStyleSheet(QStringLiteral("QWidget#widget{border:1px;\tborder-top:1px solid rgb(176, 176, 176);%1}")
                              .arg(CAppContext::GetInstance()->GetStyleValue(QStringLiteral("/MultiView/POP_BKGround"),
                                                                             QStringLiteral("OEMStyle.conf"))));
    connect(m_OKBtn, &QToolButton::clicked, this, &LockDlg::onOkClicked);
    connect(m_CancelBtn, &QToolButton::clicked, this, &LockDlg::onCancelClicked);
    // Enter in the field runs the same check as the button.
    connect(m_input, &QLineEdit::returnPressed, this, &LockDlg::onOkClicked);
    m_input->setFocus();
}

LockDlg::~LockDlg() = default;

void LockDlg::onOkClicked()
{
    // A wrong password leaves the dialog up and the typed text in the field.
    if (!lock::IsCurrentPassword(m_input->text())) {
        lock::ShowMessage(lock::kTipWrongPassword);
        return;
    }
    accept();
}

void LockDlg::onCancelClicked()
{
    reject();
}

// QDialog's own Escape and close handling ends in reject(), so the empty body stops those paths
// too.
void LockDlg::reject() {}

void LockDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event keeps Escape from travelling on to a parent widget.
        event->accept();
        return;
    }
    CTitleDialog::keyPressEvent(event);
}

void LockDlg::closeEvent(QCloseEvent* event)
{
    // An ignored close event makes Qt keep the window open.
    event->ignore();
}
