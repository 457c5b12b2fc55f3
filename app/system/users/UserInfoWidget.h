#pragma once
// The card of one user: a framed, collapsible panel whose head shows the user's picture, name,
// type, rights and phone, and whose body lists the user's devices. The card holds the user's
// record (userinfo.xml) and device list (data.xml) and writes both. The device table is made
// when the card first opens; until then the rows live in `m_devices` and `m_rowIds` alone.
#include "app/core/records/DeviceRecords.h"
#include "app/store/XMLDeviceInfo.h"
#include "app/store/XmlUserInfo.h"

#include <QFrame>
#include <QMap>

class CElasticWnd;
class Ui_CUserInfoWidget;

class CUserInfoWidget : public QFrame {
    Q_OBJECT
public:
    CUserInfoWidget(bool fixedExpanded, QWidget* parent = nullptr);
    ~CUserInfoWidget() override;

    void SetUserInfo(CXmlUserInfo info);
    void UpdateUserInfo();
    void LoadDeviceFile(const QString& path);
    void OpenDeviceFile(const QString& path);
    void CopyDeviceStore(XMLDeviceInfo& other);
    void AddDeviceRow(DEVICE_INFO device);
    void RemoveDeviceRow(long id);
    // userinfo.xml in the user's folder (made when missing) and, for a system manager, "Login/PW"
    // of the global Config.ini. False when the name builds no folder or a write failed.
    bool SaveUserInfo();
    // The rows' device ids as the user's data.xml; false when it could not be written.
    bool SaveDeviceFile(bool toUserFolder);
    void ConnectActiveReceiver(QObject* receiver);
    void SetExpanded(bool expanded);

    CXmlUserInfo m_userInfo;
    XMLDeviceInfo m_deviceStore;

    // What the tests look at; the form's table is null until the card first opens.
    Ui_CUserInfoWidget* Form() const { return m_pUi; }
    const QMap<long, DEVICE_INFO>& Devices() const { return m_devices; }
    bool IsExpanded() const;

signals:
    void sig_activeWidger(CUserInfoWidget* pWidget);

public slots:
    void slot_activeWidget();
    void slot_SingleDevice(long lID, bool bDel);
    void slot_AllDevice(bool bDel, int nDevType);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitTexts();
    QString UserFolder() const;
    // Makes and fills the device table on the card's first opening.
    void EnsureTable();
    void AppendTableRow(const DEVICE_INFO& device);

    Ui_CUserInfoWidget* m_pUi = nullptr;
    QMap<long, DEVICE_INFO> m_devices;
    // The ids of `m_devices` in the order their rows were added: the table's row order.
    QList<long> m_rowIds;
    CElasticWnd* m_elasticWnd = nullptr;
    QObject* m_pReceiver = nullptr;
    bool m_fixedExpanded = false;
};
