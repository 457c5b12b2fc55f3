#pragma once
// The form both search panels share: a device tree, a calendar with start and end time, the
// recordings / pictures choice with the type box, and the row of picture buttons. The device
// panel's tree has a check-box column and its row a by-time download button.
class CPictureButton;
class QButtonGroup;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QTimeEdit;
class QTreeWidget;
class QWidget;

struct SEARCH_FORM {
    QTreeWidget* tree = nullptr;
    QCheckBox* multi = nullptr;  // device panel only
    QCalendarWidget* calendar = nullptr;
    QTimeEdit* begin = nullptr;
    QTimeEdit* end = nullptr;
    QRadioButton* record = nullptr;
    QRadioButton* picture = nullptr;
    QButtonGroup* kinds = nullptr;  // record id 0, picture id 1
    QComboBox* type = nullptr;
    CPictureButton* timeLoad = nullptr;  // device panel only
    CPictureButton* search = nullptr;
    CPictureButton* showResult = nullptr;
};

// Builds the form into `panel` and fixes the panel's width to the skin's side width.
SEARCH_FORM BuildSearchForm(QWidget* panel, bool devicePanel);
