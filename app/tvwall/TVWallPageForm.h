#pragma once
// The decoder page's form: the wall view, the save bar and the right-hand stack with the tour
// settings (page 0) and the remote channel editor (page 1).
#include <QtGlobal>

class CMyTreeForChTour;
class CPictureButton;
class CTVWall;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QWidget;

class Ui_CTVWallPage {
public:
    void setupUi(QWidget* page);
    // Sets every text that has a language key to its translation.
    void retranslateUi();

    QGridLayout* gridLayout = nullptr;
    QWidget* top = nullptr;
    QWidget* bottom = nullptr;
    CTVWall* m_TVWall = nullptr;
    QStackedWidget* rightStack = nullptr;
    CPictureButton* m_saveBtn = nullptr;
    CPictureButton* m_cancelBtn = nullptr;

    // Page 0: the selected output's tour settings and tour list.
    QWidget* stackpage1 = nullptr;
    QLabel* m_lbtagetChannel = nullptr;
    QLabel* m_lbEnable = nullptr;
    CPictureButton* m_checkable = nullptr;
    QLabel* m_lbDecodePolicy = nullptr;
    QComboBox* m_cbDecodePolicy = nullptr;
    QLabel* m_lbAVDecode = nullptr;
    QComboBox* m_cbAVDecode = nullptr;
    QLabel* m_lbLinkMode = nullptr;
    QComboBox* m_cbLinkMode = nullptr;
    QLabel* m_lbCfgNum = nullptr;
    QLineEdit* m_leCfgNum = nullptr;
    QLabel* m_lbStayTime = nullptr;
    QSpinBox* m_spStayTime = nullptr;
    QLabel* m_lbChannelList = nullptr;
    CMyTreeForChTour* m_treeChannelList = nullptr;
    CPictureButton* m_applyBtn = nullptr;
    CPictureButton* m_tourCancelBtn = nullptr;

    // Page 1: one tour entry's source.
    QWidget* stackpage2 = nullptr;
    QLabel* m_lbRemotCfg = nullptr;
    QLabel* m_lbCfgName = nullptr;
    QLineEdit* m_leCfgName = nullptr;
    QLabel* m_lbDevType = nullptr;
    QComboBox* m_cbDevType = nullptr;
    QLabel* m_lbRmDev = nullptr;
    QComboBox* m_cbRmDev = nullptr;
    QLabel* m_lbIP = nullptr;
    QLineEdit* m_leIP = nullptr;
    QLabel* m_lbPort = nullptr;
    QLineEdit* m_lePort = nullptr;
    QLabel* m_lbRmChannel = nullptr;
    QComboBox* m_cbRmChannel = nullptr;
    QLabel* m_lbStreamType = nullptr;
    QComboBox* m_cbStreamType = nullptr;
    QLabel* m_lbProtocol = nullptr;
    QComboBox* m_cbProtocol = nullptr;
    QLabel* m_lbPreset = nullptr;
    QLineEdit* m_lePreset = nullptr;
    CPictureButton* m_presetEnable = nullptr;
    QLabel* m_lbUserName = nullptr;
    QLineEdit* m_leUserName = nullptr;
    QLabel* m_lbPassword = nullptr;
    QLineEdit* m_lePassword = nullptr;
    CPictureButton* m_determineBtn = nullptr;
    CPictureButton* m_remoteCancelBtn = nullptr;

private:
    void setupTourPage();
    void setupRemotePage();
};
