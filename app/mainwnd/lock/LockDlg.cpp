#include "app/mainwnd/lock/LockDlg.h"

#include "app/core/AppContext.h"
#include "app/mainwnd/lock/LockConstants.h"
#include "app/mainwnd/lock/PasswordForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

LockDlg::LockDlg(QWidget* parent) : CTitleDialog(parent)
{
    setObjectName(QStringLiteral("LockDlg"));
    resize(430, 148);
    setMinimumSize(425, 148);
    setMaximumSize(525, 148);

    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("widget"));
    m_form->setFixedSize(425, 125);

    auto* fields = new QWidget(m_form);
    fields->setObjectName(QStringLiteral("layoutWidget"));
    fields->setGeometry(30, 20, 371, 31);
    auto* grid = new QGridLayout(fields);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(lock::MakeFieldLabel(fields, "Text_Tips", lock::kLockText), 0, 0);
    m_input = lock::MakePasswordField(fields, "Edit_Input", lock::kLockInputChars);
    grid->addWidget(m_input, 0, 1);

    auto* buttons = new QWidget(m_form);
    buttons->setObjectName(QStringLiteral("layoutWidget1"));
    buttons->setGeometry(30, 70, 371, 36);
    auto* row = new QHBoxLayout(buttons);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacerItem(new QSpacerItem(58, 34, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_OKBtn = lock::MakeDialogButton(buttons, "m_OKBtn", lock::kOkText);
    m_CancelBtn = lock::MakeDialogButton(buttons, "m_CancelBtn", lock::kCancelText);
    row->addWidget(m_OKBtn);
    row->addWidget(m_CancelBtn);
    setTabOrder(m_input, m_OKBtn);
    setTabOrder(m_OKBtn, m_CancelBtn);

    setCloseButtonVisible(false);
    m_CancelBtn->hide();
    m_contentLayout->addWidget(m_form);
    m_form->setStyleSheet(QStringLiteral("QWidget#widget{border:1px;\tborder-top:1px solid rgb(176, 176, 176);%1}")
                              .arg(CAppContext::GetInstance()->GetStyleValue(QStringLiteral("/MultiView/POP_BKGround"),
                                                                             QStringLiteral("OEMStyle.conf"))));
    connect(m_OKBtn, &QToolButton::clicked, this, &LockDlg::onOkClicked);
    connect(m_CancelBtn, &QToolButton::clicked, this, &LockDlg::onCancelClicked);
    connect(m_input, &QLineEdit::returnPressed, this, &LockDlg::onOkClicked);
    m_input->setFocus();
}

LockDlg::~LockDlg() = default;

void LockDlg::onOkClicked()
{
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

void LockDlg::reject() {}

void LockDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    CTitleDialog::keyPressEvent(event);
}

void LockDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
