/*
 * Supplies the building blocks and checks that the lock screen and the password change share. A
 * dialog first makes a field grid on its form, adds password rows to it and then makes the button
 * row; the widgets belong to their Qt parents, so callers keep plain pointers. ShowMessage and
 * IsCurrentPassword serve the dialogs' OK handlers.
 */
#include "app/mainwnd/lock/PasswordForm.h"

#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/InitLanguage.h"
#include "app/core/ProgramFolder.h"
#include "app/mainwnd/lock/LockConstants.h"
#include "app/mainwnd/lock/PasswordRules.h"
#include "app/store/XmlUserInfo.h"
#include "app/widgets/TipsDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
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
    button->setStyleSheet(core::WithResourcePictures(QStringLiteral(
        "QToolButton{border:none;border-image:url(../Resources/buttons/sys_bdbtn_normal.png);}"
        "QToolButton:hover{border-image:url(../Resources/buttons/sys_bdbtn_hover.png);}"
        "QToolButton:pressed{border-image:url(../Resources/buttons/sys_bdbtn_press.png);}")));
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
    // QLineEdit cuts typed or pasted text at this length, so a limit below the length of a stored
    // password would make that password impossible to enter.
    field->setMaxLength(maxChars);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

// The holder is placed by fixed coordinates, not by a layout of the form, so `place` must fit the
// form. The lock screen's QRect(30, 20, 371, 31) spans 401 by 51 pixels from the corner, inside
// its 425 by 125 form.
QGridLayout* MakeFieldGrid(QWidget* form, const QRect& place)
{
    auto* fields = new QWidget(form);
    fields->setObjectName(QStringLiteral("layoutWidget"));
    fields->setGeometry(place);
    auto* grid = new QGridLayout(fields);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

QLineEdit* AddPasswordRow(QGridLayout* grid, int row, const char* labelName, const char* textKey,
                          const char* fieldName, int maxChars)
{
    // Requires a grid installed on a widget, as MakeFieldGrid does; that widget becomes the parent
    // of the label and the field.
    QWidget* fields = grid->parentWidget();
    QLineEdit* field = MakePasswordField(fields, fieldName, maxChars);
    grid->addWidget(MakeFieldLabel(fields, labelName, textKey), row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

ButtonRow MakeButtonRow(QWidget* form, const QRect& place)
{
    auto* buttons = new QWidget(form);
    buttons->setObjectName(QStringLiteral("layoutWidget1"));
    buttons->setGeometry(place);
    auto* row = new QHBoxLayout(buttons);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer takes the spare width and pushes the buttons to the right; when a
    // dialog hides Cancel, the layout gives its room away and OK moves to the edge.
    row->addSpacerItem(new QSpacerItem(58, 34, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ButtonRow made{MakeDialogButton(buttons, "m_OKBtn", kOkText), MakeDialogButton(buttons, "m_CancelBtn", kCancelText)};
    row->addWidget(made.ok);
    row->addWidget(made.cancel);
    return made;
}

// Takes a translation key, not finished text. The prompt is a local object and is gone when this
// returns.
void ShowMessage(const char* key)
{
    TipsDlg prompt;
    prompt.ShowTips(Tr(key), Tr(dc::kPromptTitleKey), true, 0);
}

bool IsCurrentPassword(const QString& typed)
{
    const CXmlUserInfo* user = CDataCenter::GetInstance()->GetUserInfo();
    // The null test comes first, so without a logged-in user every typed text is refused, an empty
    // one included. The record holds the password in its stored form, so a plain string comparison
    // would not do.
    return user != nullptr && MatchesStoredPassword(user->UserPassword, typed);
}

}  // namespace lock
