#pragma once
// The one place where the device pages run a dialog modally, so that tests can answer dialogs
// without a modal loop (the program's rule for every modal prompt).
#include <functional>

class QDialog;

namespace devices {

// Answers a prepared dialog in place of exec(); empty restores exec().
using DialogAnswerer = std::function<int(QDialog& dialog)>;
void SetDialogAnswerer(DialogAnswerer answerer);
int RunDialog(QDialog& dialog);

}  // namespace devices
