#pragma once
// The parts the lock screen and the password change share: their buttons, labels, password fields
// and the check against the logged-in user's password with its message.
#include <QString>

class QGridLayout;
class QLabel;
class QRect;
class QLineEdit;
class QToolButton;
class QWidget;

namespace lock {

// A borderless picture button of the program's pop-up dialogs with a translated caption.
QToolButton* MakeDialogButton(QWidget* parent, const char* objectName, const char* textKey);
// A label 100 to 150 wide and 20 high with a translated caption.
QLabel* MakeFieldLabel(QWidget* parent, const char* objectName, const char* textKey);
// A 151-wide password field taking at most `maxChars` characters.
QLineEdit* MakePasswordField(QWidget* parent, const char* objectName, int maxChars);

// The form's "layoutWidget" at `place` with the grid "gridLayout" (margins 0), and a row of it:
// the translated label and a new password field.
QGridLayout* MakeFieldGrid(QWidget* form, const QRect& place);
QLineEdit* AddPasswordRow(QGridLayout* grid, int row, const char* labelName, const char* textKey,
                          const char* fieldName, int maxChars);

// The form's "layoutWidget1" at `place`: an expanding spacer, then OK and Cancel.
struct ButtonRow {
    QToolButton* ok = nullptr;
    QToolButton* cancel = nullptr;
};
ButtonRow MakeButtonRow(QWidget* form, const QRect& place);

// The program's message box with OK only, title "System.Prompt".
void ShowMessage(const char* key);

// True when `typed` is the logged-in user's password.
bool IsCurrentPassword(const QString& typed);

}  // namespace lock
