#pragma once
// The parts the lock screen and the password change share: their buttons, labels, password fields
// and the check against the logged-in user's password with its message.
#include <QString>

class QLabel;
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

// The program's message box with OK only, title "System.Prompt".
void ShowMessage(const char* key);

// True when `typed` is the logged-in user's password.
bool IsCurrentPassword(const QString& typed);

}  // namespace lock
