#include "app/mainwnd/lock/PasswordForm.h"

#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/InitLanguage.h"
#include "app/mainwnd/lock/PasswordRules.h"
#include "app/store/XmlUserInfo.h"
#include "app/widgets/TipsDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace lock {

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

}  // namespace

QToolButton* MakeDialogButton(QWidget* parent, const char* objectName, const char* textKey)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setMinimumSize(81, 31);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral(
        "QToolButton{border:none;border-image:url(../Resources/buttons/sys_bdbtn_normal.png);}"
        "QToolButton:hover{border-image:url(../Resources/buttons/sys_bdbtn_hover.png);}"
        "QToolButton:pressed{border-image:url(../Resources/buttons/sys_bdbtn_press.png);}"));
    button->setText(Tr(textKey));
    return button;
}

QLabel* MakeFieldLabel(QWidget* parent, const char* objectName, const char* textKey)
{
    auto* label = new QLabel(Tr(textKey), parent);
    label->setObjectName(QLatin1String(objectName));
    label->setMinimumSize(100, 20);
    label->setMaximumSize(150, 20);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}

QLineEdit* MakePasswordField(QWidget* parent, const char* objectName, int maxChars)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(objectName));
    field->setFixedWidth(151);
    field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    field->setMaxLength(maxChars);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

void ShowMessage(const char* key)
{
    TipsDlg prompt;
    prompt.ShowTips(Tr(key), Tr(dc::kPromptTitleKey), true, 0);
}

bool IsCurrentPassword(const QString& typed)
{
    const CXmlUserInfo* user = CDataCenter::GetInstance()->GetUserInfo();
    return user != nullptr && MatchesStoredPassword(user->UserPassword, typed);
}

}  // namespace lock
