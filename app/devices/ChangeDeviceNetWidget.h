#pragma once
// The dialog that changes the network settings of a found device by logging in to it, and, in its
// add mode, asks one login and one group for several found devices at once.
#include "app/widgets/TitleDialog.h"

#include "SDK/include/AdapterInterface.h"

class CDataCenter;
class CPictureButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
struct DEVICE_INFO;

class CChangeDeviceNetWidget : public CTitleDialog {
    Q_OBJECT
public:
    explicit CChangeDeviceNetWidget(QWidget* parent = nullptr);

    void SetSearchInfo(const KD_SEARCH_DEVICE_INFO& info);
    void SetDeviceInfo(const DEVICE_INFO& device);
    void SetAddMode(long groupId);

    // Read by the caller after an accepted exec().
    KD_NET_CONFIGURE m_netCfg;
    char m_userName[64];
    char m_password[64];
    qint64 m_groupId = 0;

    QLineEdit* m_edUserName = nullptr;
    QLineEdit* m_edPassWord = nullptr;
    QLineEdit* m_edIp = nullptr;
    QLineEdit* m_edSubMask = nullptr;
    QLineEdit* m_edGateWay = nullptr;
    QLineEdit* m_edTCP = nullptr;
    QComboBox* comboBox_group = nullptr;
    QLabel* m_lbMACinfo = nullptr;
    QLabel* m_lbFACinfo = nullptr;
    CPictureButton* m_btnOk = nullptr;
    CPictureButton* m_btnCancel = nullptr;

public slots:
    void slot_onbtnOk();
    void slot_onbtnCancel();

private:
    void ShowProtocol(int protocol);
    void FillLogin(const QString& address, int port, const QString& userName, const QString& password,
                   const QString& mac, int protocol);

    QGroupBox* groupBox = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QLabel* m_lbGroup = nullptr;
    QLabel* m_lbIpAddr = nullptr;
    QLabel* m_lbSubMask = nullptr;
    QLabel* m_lbGateWay = nullptr;
    QLabel* m_lbTcpPort = nullptr;
};
