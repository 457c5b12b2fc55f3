#pragma once
// Small helpers every device page uses: translation, the program's message box, button skins,
// group lists for combo boxes.
#include <QString>

class CPictureButton;
class CDataCenter;
class QComboBox;
class QSize;
class QVBoxLayout;
class QWidget;

namespace devices {

QString Tr(const char* key);
// The program's message box with translated text and title, warning icon; 1 for OK.
int ShowTip(const char* textKey, const char* titleKey, bool okOnly);
// A picture button with a translated text and the pages' button skin.
CPictureButton* MakeButton(QWidget* parent, const char* objectName, const char* textKey);
// The form of the two name dialogs: a transparent content widget named `objectName` of `size`
// holding the label "Dev.Group Name" beside `field`, and OK and Cancel below, added to `content`.
struct NAME_FORM {
    CPictureButton* ok = nullptr;
    CPictureButton* cancel = nullptr;
};
NAME_FORM BuildNameForm(QVBoxLayout* content, const char* objectName, const QSize& size, QWidget* field,
                        int buttonSpacing);

// Lists the group `groupId` and its whole subtree depth first (name, id as 64-bit data).
void FillGroupCombo(CDataCenter& center, int groupId, QComboBox* list, bool clear);

}  // namespace devices
