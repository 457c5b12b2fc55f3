#pragma once
// The login dialog's form: its widgets, their object names, places and fixed settings.
#include <QString>

class CPictureButton;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QWidget;

namespace login {

struct LoginDialogForm {
    QLabel* m_lbTitle = nullptr;
    QWidget* widget = nullptr;
    CPictureButton* m_OKBtn = nullptr;
    CPictureButton* m_CancelBtn = nullptr;
    QWidget* layoutWidget_1 = nullptr;
    CPictureButton* m_SaveBtn = nullptr;
    QLabel* m_lbSavePW = nullptr;
    CPictureButton* m_Autobtn = nullptr;
    QLabel* m_lbAuto = nullptr;
    QWidget* layoutWidget = nullptr;
    QLabel* m_lbUserName = nullptr;
    QComboBox* m_usrCombo = nullptr;
    QLabel* m_lbPassword = nullptr;
    QLineEdit* m_PswEdit = nullptr;
    QLabel* m_lbPort = nullptr;
    QLineEdit* m_portEdit = nullptr;

    // Builds every widget into `dialog` (object name "LoginDialog", 428 x 308).
    void setupUi(QDialog* dialog);
    // The second OEM edition's places and pictures.
    void applyOemLayout();
    // The language texts of the captions; `oemTitleless` leaves the title line empty.
    void retranslate(bool oemTitleless);
};

}  // namespace login
