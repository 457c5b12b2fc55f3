#pragma once
// The pages' message boxes: a translated text under a translated title, warning icon.
#include <QWidget>

namespace plans {

// 1 after OK, 0 after Cancel.
int ShowPrompt(QWidget* parent, const char* textKey, const char* titleKey, bool hideCancel, int icon = 0);

}  // namespace plans
