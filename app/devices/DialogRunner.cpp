/*
 * Runs a dialog through exec() unless an answerer is set, whose return value then stands for the
 * dialog's result.
 */
#include "app/devices/DialogRunner.h"

#include <QDialog>

namespace devices {
namespace {
DialogAnswerer g_answerer;
}  // namespace

void SetDialogAnswerer(DialogAnswerer answerer)
{
    g_answerer = std::move(answerer);
}

int RunDialog(QDialog& dialog)
{
    if (g_answerer)
        return g_answerer(dialog);
    return dialog.exec();
}

}  // namespace devices
