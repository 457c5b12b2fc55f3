/*
 * Gives the page direct access to its widgets through plain pointers, which are null until setupUi
 * has run. The class owns none of them: they are children of the form passed in and die with it,
 * so deleting this object leaves the widgets alive.
 */
#pragma once
// The form of the alarm linkage page: the alarm type bar, the policy table with the editors of
// the selected policy and the rule's reactions beside the device tree, and the save bar.
#include <QtGlobal>

// The members are pointers, so declarations are enough here; code that uses a widget must include
// its header.
class CPictureButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTreeView;
class QVBoxLayout;
class QHBoxLayout;
class QWidget;

class Ui_CAlarmLinkagePage {
public:
    void setupUi(QWidget* form);

    // The page's caption tables reach labels and picture buttons by pointer to member, so these
    // must stay public and keep their exact types.
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* m_widgetAlarmType = nullptr;
    QLabel* m_lbAlarmType = nullptr;
    QComboBox* m_cmbAlarmType = nullptr;
    QHBoxLayout* paneLayout = nullptr;
    QWidget* m_widgetLeft = nullptr;
    QTableWidget* m_tableAlarm = nullptr;
    QFrame* frame = nullptr;
    QLabel* m_lbLinkChannle = nullptr;
    QGroupBox* linkbase = nullptr;
    QLabel* m_lbLinkParam = nullptr;
    QLabel* m_lbWndNo = nullptr;
    QComboBox* m_cmbWndNo = nullptr;
    QLabel* m_lbStayTime = nullptr;
    QLineEdit* m_editStayTime = nullptr;
    QLabel* m_lbPreset = nullptr;
    QComboBox* m_spPreset = nullptr;
    QGroupBox* linkWall = nullptr;
    QLabel* m_lbLinkWall = nullptr;
    QLabel* m_lbDecorde = nullptr;
    QComboBox* m_cmbDecoder = nullptr;
    QLabel* m_lbDecChannel = nullptr;
    QComboBox* m_cmbDecoderChannel = nullptr;
    QGroupBox* m_groupBoxLinkSave = nullptr;
    QLabel* m_lbLinkStore = nullptr;
    QCheckBox* m_ckLinkSave = nullptr;
    QLabel* m_lbtimeBeforeAlarm = nullptr;
    // The page hides this box but still reads its value at Save, so it must exist and be filled.
    QComboBox* m_cmbTimeBefore = nullptr;
    QLabel* m_lbTimeAfterAlarm = nullptr;
    QComboBox* m_cmbTimeAfter = nullptr;
    QGroupBox* m_groupBoxAlarmReport = nullptr;
    QLabel* m_lbAlarmReport = nullptr;
    CPictureButton* m_btnEmap = nullptr;
    CPictureButton* m_btnAlarmCap = nullptr;
    CPictureButton* m_btnSound = nullptr;
    QWidget* m_widgetRight = nullptr;
    QTreeView* m_treeDevice = nullptr;
    QWidget* m_widgetLink = nullptr;
    CPictureButton* m_btnSave = nullptr;
    CPictureButton* m_btnCancel = nullptr;
};
