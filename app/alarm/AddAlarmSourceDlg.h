#pragma once
// Picks the device and channel (video channel or alarm input) of a new alarm source; refuses a
// source the linkage store already has.
#include "app/widgets/TitleDialog.h"

class CAppContext;
class CDataCenter;
class CPictureButton;
class QComboBox;
class QLabel;

class CAddAlarmSourceDlg : public CTitleDialog {
    Q_OBJECT
public:
    explicit CAddAlarmSourceDlg(QWidget* parent);
    CAddAlarmSourceDlg(QWidget* parent, CAppContext& context, CDataCenter& center);
    ~CAddAlarmSourceDlg() override;

    QComboBox* DeviceCombo() const { return m_cmbDevice; }
    QComboBox* ChannelCombo() const { return m_cmbChannel; }
    QLabel* MessageLabel() const { return m_lbMessages; }
    CPictureButton* OkButton() const { return m_btnOk; }

    // The choice, valid after exec() returned 1.
    int m_lDevID = 0;
    int m_nChannel = 0;
    int m_nChannelType = 0;

public slots:
    void slot_DeviceChanged(int nIndex);
    void slot_onOk();

private:
    void BuildForm(CAppContext& context);
    void ShowMessage(const char* key);

    CDataCenter& m_center;
    QComboBox* m_cmbDevice = nullptr;
    QComboBox* m_cmbChannel = nullptr;
    QLabel* m_lbMessages = nullptr;
    CPictureButton* m_btnOk = nullptr;
    CPictureButton* m_btnCancel = nullptr;
};
