/*
 * Creates the login dialog's widgets at fixed places, restyles them for one OEM edition and sets
 * their translated captions. setupUi has to run first, since it fills the pointers that
 * applyOemLayout and retranslate use without a check. The dialog owns every widget through Qt's
 * parent chain, so the struct holds plain pointers and deletes nothing. Behaviour such as signals,
 * the name validator and hiding the port row is left to LoginDialog.
 */
#include "app/mainwnd/login/LoginDialogForm.h"

#include "app/core/InitLanguage.h"
#include "app/core/ProgramFolder.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace login {
namespace {

// The focus state shares the hover picture, which shows keyboard users which button Enter will
// trigger. The ../Resources addresses are passed through core::WithResourcePictures before the
// sheet is set.
constexpr char kOkCancelStyle[] =
    "CPictureButton{border: 0px;background-image:url(../Resources/buttons/sys_bdbtn_normal.png);}"
    "CPictureButton:hover,CPictureButton:focus{background-image:url(../Resources/buttons/sys_bdbtn_hover.png);}"
    "CPictureButton:pressed{background-image:url(../Resources/buttons/sys_bdbtn_press.png);}";

// Only x differs between the two buttons. At x = 80 and a width of 81 the OK button ends at 161,
// which leaves a gap of 49 before Cancel at 210.
CPictureButton* MakeDialogButton(QWidget* parent, const char* name, int x)
{
    auto* button = new CPictureButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, 200, 81, 31);
    button->setMinimumSize(81, 31);
    // A tool button takes the focus by Tab only unless told otherwise; with StrongFocus a click
    // gives it too. The dialog's Enter handling depends on these buttons being able to hold the
    // focus.
    button->setFocusPolicy(Qt::StrongFocus);
    button->setStyleSheet(core::WithResourcePictures(QLatin1String(kOkCancelStyle)));
    return button;
}

CPictureButton* MakeCheckBox(QWidget* parent, const char* name)
{
    auto* box = new CPictureButton(parent);
    box->setObjectName(QLatin1String(name));
    box->setCheckable(true);
    box->setChecked(false);
    // Tab passes over the boxes, and clicking one leaves the focus where it was, for example on
    // OK.
    box->setFocusPolicy(Qt::NoFocus);
    box->setStyleSheet(QStringLiteral("border: 0px;"));
    return box;
}

// The new widget belongs to `parent`, which deletes it; W needs a constructor that takes just the
// parent.
template <typename W>
W* Named(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

}  // namespace

void LoginDialogForm::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("LoginDialog"));
    dialog->resize(428, 308);
    dialog->setWindowTitle(QStringLiteral("Dialog"));

    m_lbTitle = Named<QLabel>(dialog, "m_lbTitle");
    m_lbTitle->setGeometry(13, 8, 401, 20);
    // The places of everything inside this container are relative to it: the OK button at (80,
    // 200) appears at (110, 240) in the dialog. Moving the container moves the fields and buttons
    // together, but not the title, which is a child of the dialog.
    widget = Named<QWidget>(dialog, "widget");
    widget->setGeometry(30, 40, 361, 241);
    m_OKBtn = MakeDialogButton(widget, "m_OKBtn", 80);
    m_CancelBtn = MakeDialogButton(widget, "m_CancelBtn", 210);

    layoutWidget_1 = Named<QWidget>(widget, "layoutWidget_1");
    layoutWidget_1->setGeometry(55, 150, 281, 21);
    // Giving the container to the constructor installs the layout on it, so no separate setLayout
    // call is needed.
    auto* horizontalLayout = new QHBoxLayout(layoutWidget_1);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_SaveBtn = MakeCheckBox(layoutWidget_1, "m_SaveBtn");
    m_lbSavePW = Named<QLabel>(layoutWidget_1, "m_lbSavePW");
    m_Autobtn = MakeCheckBox(layoutWidget_1, "m_Autobtn");
    m_lbAuto = Named<QLabel>(layoutWidget_1, "m_lbAuto");
    // The list sets the order from left to right, each box before its label. The casts give the
    // elements one common type, without which the braces would not form a list.
    for (QWidget* item : {static_cast<QWidget*>(m_SaveBtn), static_cast<QWidget*>(m_lbSavePW),
                          static_cast<QWidget*>(m_Autobtn), static_cast<QWidget*>(m_lbAuto)})
        horizontalLayout->addWidget(item);

    layoutWidget = Named<QWidget>(widget, "layoutWidget");
    layoutWidget->setGeometry(30, 10, 301, 141);
    auto* gridLayout = new QGridLayout(layoutWidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_lbUserName = Named<QLabel>(layoutWidget, "m_lbUserName");
    m_usrCombo = Named<QComboBox>(layoutWidget, "m_usrCombo");
    // An editable combo box has a line edit, and a validator takes effect only on that.
    // LoginDialog sets its validator later and relies on this.
    m_usrCombo->setEditable(true);
    // Switches off the right-click menu of the field; the other two entry fields get the same
    // setting.
    m_usrCombo->setContextMenuPolicy(Qt::NoContextMenu);
    m_lbPassword = Named<QLabel>(layoutWidget, "m_lbPassword");
    m_PswEdit = Named<QLineEdit>(layoutWidget, "m_PswEdit");
    m_PswEdit->setEchoMode(QLineEdit::Password);
    m_PswEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_lbPort = Named<QLabel>(layoutWidget, "m_lbPort");
    m_portEdit = Named<QLineEdit>(layoutWidget, "m_portEdit");
    m_portEdit->setContextMenuPolicy(Qt::NoContextMenu);
    gridLayout->addWidget(m_lbUserName, 0, 0);
    gridLayout->addWidget(m_usrCombo, 0, 1);
    gridLayout->addWidget(m_lbPassword, 1, 0);
    gridLayout->addWidget(m_PswEdit, 1, 1);
    gridLayout->addWidget(m_lbPort, 2, 0);
    gridLayout->addWidget(m_portEdit, 2, 1);

    // Each call places the second widget right after the first, so the calls must stay in this
    // order to form the chain from user name to password, OK, Cancel and port. Tab skips the port
    // field while it is hidden.
    QWidget::setTabOrder(m_usrCombo, m_PswEdit);
    QWidget::setTabOrder(m_PswEdit, m_OKBtn);
    QWidget::setTabOrder(m_OKBtn, m_CancelBtn);
    QWidget::setTabOrder(m_CancelBtn, m_portEdit);
}

void LoginDialogForm::applyOemLayout()
{
    widget->setGeometry(110, 50, 321, 231);
    m_CancelBtn->setGeometry(220, 190, 81, 31);
    layoutWidget->setGeometry(100, 20, 211, 141);
    layoutWidget_1->setGeometry(100, 160, 211, 21);
    m_OKBtn->setGeometry(110, 190, 81, 31);
    // Colours the labels inside the container white; the title label lies outside it and is not
    // affected.
    widget->setStyleSheet(QStringLiteral("QLabel{color:#FFFFFF;}"));
    // A new sheet replaces the old one completely, so in this edition the hover, focus and pressed
    // pictures no longer apply.
    m_CancelBtn->setStyleSheet(core::WithResourcePictures(QStringLiteral(
        "CPictureButton{border: 0px;background-image:url(../Resources/buttons/Tolvane_login.png);}")));
    m_OKBtn->setStyleSheet(core::WithResourcePictures(QStringLiteral(
        "CPictureButton{border: 0px; background-image:url(../Resources/buttons/Tolvane_login.png);}")));
}

// Sets texts only and leaves places and styles alone, so it can be called again after a change of
// language.
void LoginDialogForm::retranslate(bool oemTitleless)
{
    m_lbTitle->setText(oemTitleless ? QString() : Tr("Login.Video Surveillance System"));
    m_lbUserName->setText(Tr("Login.Username:"));
    m_lbPassword->setText(Tr("Login.Password:"));
    m_lbPort->setText(Tr("Port:"));
    m_lbSavePW->setText(Tr("Login.Save"));
    m_lbAuto->setText(Tr("Login.Auto"));
    m_CancelBtn->setText(Tr("Login.Cancel"));
    m_OKBtn->setText(Tr("Login.OK"));
}

}  // namespace login
