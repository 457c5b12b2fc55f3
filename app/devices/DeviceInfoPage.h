#pragma once
// The dialog with which the operator registers a device by hand, completes a found one, or
// changes a managed one. It works on its own copy of the record and stores through the main
// window's mediator; the rules it follows are in DeviceFormRules.h and DevicePresets.h.
#include "app/core/records/DeviceRecords.h"
#include "app/devices/DevicePresets.h"
#include "app/widgets/TitleDialog.h"

#include <memory>

class CPictureButton;
class QComboBox;
class QLabel;
class QLineEdit;

namespace devices {
struct DEVICE_FORM;
}

class DeviceInfoPage : public CTitleDialog {
    Q_OBJECT
public:
    // Modes: 1 new device, 2 a found device, 0 a managed device.
    static constexpr int kModeChange = 0;
    static constexpr int kModeNew = 1;
    static constexpr int kModeFound = 2;

    explicit DeviceInfoPage(QWidget* parent = nullptr);
    ~DeviceInfoPage() override;

    void SetDeviceInfo(unsigned rootGroupId, const DEVICE_INFO* record, bool found);
    int Mode() const { return m_nMode; }
    // The preset source (tests); the program reads the global Config.ini.
    void SetPresetSetting(devices::PresetSetting setting) { m_presets = std::move(setting); }

    QLineEdit* m_devName = nullptr;
    QLineEdit* m_devIp = nullptr;
    QLineEdit* m_devPort = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_passWord = nullptr;
    QLineEdit* m_macAdd = nullptr;
    QComboBox* m_cmbGroupName = nullptr;
    QComboBox* m_cmbDevModel = nullptr;
    QComboBox* m_cmbDevType = nullptr;
    QComboBox* m_cmbLoginType = nullptr;
    QLabel* labeldevip = nullptr;
    QLabel* labeldevport = nullptr;
    QLabel* labemac_serial = nullptr;
    CPictureButton* m_btnSave = nullptr;
    CPictureButton* m_btnCancel = nullptr;

public slots:
    void onOkClicked();
    void onCancelClicked();
    void slot_onCmbDevModel(int nIndex);
    void slot_OnChangeLoginType(int nIndex);

private:
    void BuildForm();
    void InitControls();
    void SelectDeviceType(int type);
    void UpdateEnabledFields();
    devices::DEVICE_FORM ReadForm() const;

    std::unique_ptr<DEVICE_INFO> m_pDevInfo;
    unsigned m_nRootOrgID = 0;
    int m_nMode = 0;
    devices::PresetSetting m_presets;
    QLabel* labeldevname = nullptr;
    QLabel* labelmodel = nullptr;
    QLabel* labeldevlogintype = nullptr;
    QLabel* labeldevusername = nullptr;
    QLabel* labeldevtype = nullptr;
    QLabel* labeldevpwd = nullptr;
    QLabel* labelGroupName = nullptr;
};
