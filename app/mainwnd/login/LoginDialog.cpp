/*
 * Runs the login window on top of the form and the login rules. The constructor builds the form,
 * fills it with the stored values and connects the buttons; exec() then either tries a login at
 * once or shows the dialog. Clicks, the Enter key and automatic login all end in onOkClicked,
 * which hands the entries to login::RunLogin and closes the dialog only on success. The mouse
 * handlers share m_drag and two positions to move the frameless window.
 */
#include "app/mainwnd/login/LoginDialog.h"

#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/InitLanguage.h"
#include "app/core/ProgramFolder.h"
#include "app/core/settings/ConfigFiles.h"
#include "app/mainwnd/login/LoginConstants.h"
#include "app/mainwnd/login/LoginProcedure.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/TipsDlg.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScreen>

namespace {

// Presses this close below the top edge move the frameless window.
constexpr int kDragBandHeight = 30;

// One test decides the translucent window, the moved layout, the empty title and the painted
// background, so these four stay in step.
bool IsTitlelessOem()
{
    return CAppContext::GetInstance()->GetOEMType() == core::kOemTolvane;
}

void ShowPrompt(const QString& key)
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    TipsDlg prompt;
    prompt.ShowTips(language->Translate(key), language->Translate(QLatin1String(dc::kPromptTitleKey)), true, 0);
}

}  // namespace

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    // Must come before any other use of m_ui, whose widget pointers are null until the form is
    // built.
    m_ui.setupUi(this);

    if (!login::PrepareUserRoot(CDataCenter::GetInstance()->GetProgramFolder()))
        m_ui.m_OKBtn->setEnabled(false);
    // applyOemLayout overrides places and styles that setupUi has just set, so it has to follow
    // it. The translucent background lets the transparent parts of the picture drawn in paintEvent
    // show what lies behind the window.
    if (IsTitlelessOem()) {
        setAttribute(Qt::WA_TranslucentBackground);
        m_ui.applyOemLayout();
    }
    LoadStartValues();
    CAppContext::GetInstance()->SkinPictureButton(m_ui.m_Autobtn, QStringLiteral("Login_Operate_Chk"),
                                                  QStringLiteral("PicSetting.Conf"));
    CAppContext::GetInstance()->SkinPictureButton(m_ui.m_SaveBtn, QStringLiteral("Login_Operate_Chk"),
                                                  QStringLiteral("PicSetting.Conf"));

    // The slots listen to clicked, which setChecked does not emit. Loading the start values, or
    // one box changing the other, therefore never calls these slots.
    connect(m_ui.m_OKBtn, &QToolButton::clicked, this, &LoginDialog::onOkClicked);
    connect(m_ui.m_CancelBtn, &QToolButton::clicked, this, &LoginDialog::onCancelClicked);
    connect(m_ui.m_SaveBtn, &QToolButton::clicked, this, &LoginDialog::onSaveClicked);
    connect(m_ui.m_Autobtn, &QToolButton::clicked, this, &LoginDialog::onAutologinClicked);

    CentreOnScreen();
    m_ui.retranslate(IsTitlelessOem());
    m_drag = false;
    m_ui.m_lbPort->hide();
    m_ui.m_portEdit->hide();
    // The validator limits typing only; a name loaded from the file is not filtered by it, and the
    // pattern also accepts an empty name. RunLogin checks the name again for both cases.
    m_ui.m_usrCombo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QLatin1String(login::kUserNamePattern)), this));
    // With the focus here, Enter submits the loaded values at once, because keyPressEvent acts on
    // the button that has the focus.
    m_ui.m_OKBtn->setFocus();
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::LoadStartValues()
{
    const login::StoredLogin stored =
        login::ReadStoredLogin(settings::GlobalConfigPath(CDataCenter::GetInstance()->GetProgramFolder()));
    setWindowTitle(stored.title);
    setWindowIcon(QIcon(CAppContext::GetInstance()->GetIconPath(QStringLiteral("IPC"), QStringLiteral("MainWnd"))));
    m_ui.m_usrCombo->addItem(stored.user);
    m_ui.m_SaveBtn->setChecked(stored.remember);
    m_ui.m_Autobtn->setChecked(stored.autoLogin);
    m_ui.m_PswEdit->setText(stored.password);
}

void LoginDialog::CentreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    // On an area of 1920 x 1040 the 428 x 308 dialog goes to (746, 366). When the dialog is larger
    // than the area the difference is negative, and qMax holds the corner at 0.
    move(qMax(0, (area.width() - width()) / 2), qMax(0, (area.height() - height()) / 2));
}

// With automatic login on, the login runs before the window is shown, and accept() inside
// onOkClicked sets the result tested here. If the attempt fails, its message has been shown and
// the normal dialog follows with the same entries.
int LoginDialog::exec()
{
    if (m_ui.m_Autobtn->isChecked()) {
        onOkClicked();
        if (result() == QDialog::Accepted)
            return QDialog::Accepted;
    }
    return QDialog::exec();
}

void LoginDialog::onOkClicked()
{
    const login::LoginEntries entries{m_ui.m_usrCombo->currentText(), m_ui.m_PswEdit->text(),
                                      m_ui.m_SaveBtn->isChecked(), m_ui.m_Autobtn->isChecked()};
    const login::LoginResult outcome = login::RunLogin(*CDataCenter::GetInstance(), entries);
    if (!outcome.accepted) {
        ShowPrompt(QLatin1String(outcome.tipKey));
        return;
    }
    for (const QString& notice : CDataCenter::GetInstance()->TakeLoadNotices())
        ShowPrompt(notice);
    accept();
}

void LoginDialog::onCancelClicked()
{
    reject();
}

void LoginDialog::onSaveClicked(bool checked)
{
    // The rule works on a plain bool, so the state is copied out of the button and written back
    // afterwards.
    bool autoLogin = m_ui.m_Autobtn->isChecked();
    login::OnRememberClicked(checked, &autoLogin);
    m_ui.m_Autobtn->setChecked(autoLogin);
}

void LoginDialog::onAutologinClicked(bool checked)
{
    bool remember = m_ui.m_SaveBtn->isChecked();
    login::OnAutoLoginClicked(checked, &remember);
    m_ui.m_SaveBtn->setChecked(remember);
}

void LoginDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press at y = 29 starts a drag, one at y = 30 does not. The positions below are recorded
    // for both, but mouseMoveEvent uses them only while m_drag is set.
    if (event->position().y() < kDragBandHeight)
        m_drag = true;
    m_windowPos = pos();
    m_cursorPos = event->globalPosition().toPoint();
    QDialog::mousePressEvent(event);
}

void LoginDialog::mouseMoveEvent(QMouseEvent* event)
{
    // The offset is counted from the press, not from the last move, so rounding or skipped events
    // cannot add up. A window at (100, 100) pressed at (150, 110) and dragged to (170, 125) moves
    // to (120, 115).
    if (m_drag)
        move(m_windowPos + (event->globalPosition().toPoint() - m_cursorPos));
    QDialog::mouseMoveEvent(event);
}

void LoginDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_drag = false;
    QDialog::mouseReleaseEvent(event);
}

void LoginDialog::keyPressEvent(QKeyEvent* event)
{
    // Return is the main key and Enter the one on the keypad. With the focus in a text field
    // neither button matches and nothing is submitted.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_ui.m_OKBtn->hasFocus())
            onOkClicked();
        else if (m_ui.m_CancelBtn->hasFocus())
            onCancelClicked();
    }
    // The plain widget handling: the dialog has no default button and Escape does not close it.
    QWidget::keyPressEvent(event);
}

void LoginDialog::paintEvent(QPaintEvent* event)
{
    if (IsTitlelessOem()) {
        // Drawn on the dialog itself, so the child widgets appear on top of the picture.
        QPainter painter(this);
        painter.drawPixmap(0, 0, QPixmap(core::ResourceFile(QStringLiteral("loginDlg_back.png"))));
    }
    QDialog::paintEvent(event);
}
