/*
 * Declares the holder for the user form's widgets and layouts. Its pointers are null until setupUi
 * has built the form on a page, and Right gives access to the rights buttons by bit number.
 */
#pragma once
// The form of the user management page: the options column with the device tree, and the right
// column with the card list, the edit panel and the button bar.
class CPictureButton;
// Forward declarations suffice for pointers; code that calls into a widget has to include its Qt
// header itself.
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class QWidget;

// Owns nothing: the objects belong to the page's widget tree, so the pointers dangle once the page
// is deleted.
class Ui_CPersonnelManagePage {
public:
    // Call it once per page, before any member is used.
    void setupUi(QWidget* page);

    QHBoxLayout* horizontalLayout_2 = nullptr;
    QWidget* Options = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;
    QWidget* m_backImage = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QTreeView* m_deviceTree = nullptr;
    QWidget* widget = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QWidget* m_editWidget = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QLabel* m_lbPic = nullptr;
    CPictureButton* m_btnEdit_2 = nullptr;
    QLabel* m_lbUserName = nullptr;
    QLineEdit* m_editUserName = nullptr;
    QLabel* m_lbPassword = nullptr;
    QLineEdit* m_edPassword = nullptr;
    QLabel* m_lbPasswordRedefine = nullptr;
    QLineEdit* m_edPasswordCheck = nullptr;
    QLabel* m_lbType = nullptr;
    QComboBox* m_cmbUserType = nullptr;
    QLabel* m_lbphone = nullptr;
    QLineEdit* m_editPhone = nullptr;
    QLabel* m_lbPower = nullptr;
    // Declared in screen order, not in bit order; go through Right to match a button with its bit.
    CPictureButton* m_btnMonitor = nullptr;
    CPictureButton* m_btnPlayback = nullptr;
    CPictureButton* m_btnPtz = nullptr;
    CPictureButton* m_btnBackUp = nullptr;
    CPictureButton* m_btnAlarm = nullptr;
    CPictureButton* m_btnEmap = nullptr;
    CPictureButton* m_btnDecod = nullptr;
    CPictureButton* m_btnDeviceMag = nullptr;
    QWidget* bottom = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QToolButton* m_btnUpdate = nullptr;
    QToolButton* m_btnAdd = nullptr;
    QToolButton* m_btnDelete = nullptr;
    QToolButton* m_btnEdit = nullptr;
    QToolButton* m_btnOk = nullptr;
    QToolButton* m_btnCancel = nullptr;

    // The rights button of bit 0-7.
    CPictureButton* Right(int bit) const;
};
