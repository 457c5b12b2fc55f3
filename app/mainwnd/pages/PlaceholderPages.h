#pragma once
// The least forms of the pages that the main window hosts and other parts of the program build:
// each shows its name and offers the calls the main window makes, and claims nothing it does not
// do. The live panel lists the user's devices; the status bar shows the latest operation notice.
#include "app/core/DeviceRecords.h"
// The live page's video area takes the place of its least form here.
#include "app/live/DisplayWidget.h"
// So does the playback window.
#include "app/playback/PlayBackDlg.h"

#include <QFrame>
#include <QLabel>
#include <QRect>
#include <QWidget>

class CDeviceTreeWidget;

// A page that shows the translation of its name in its middle.
class CPlaceholderPage : public QFrame {
    Q_OBJECT
public:
    CPlaceholderPage(const char* nameKey, QWidget* parent);
};

class CDeviceManagePage : public CPlaceholderPage {
    Q_OBJECT
public:
    explicit CDeviceManagePage(QWidget* parent) : CPlaceholderPage("Tab.DeviceManage", parent) {}
};

class CPersonnelManagePage : public CPlaceholderPage {
    Q_OBJECT
public:
    explicit CPersonnelManagePage(QWidget* parent) : CPlaceholderPage("Tab.UserManage", parent) {}
};

class CSystemManagePage : public CPlaceholderPage {
    Q_OBJECT
public:
    explicit CSystemManagePage(QWidget* parent) : CPlaceholderPage("Tab.SystemManage", parent) {}
};

class CBusManagePage : public CPlaceholderPage {
    Q_OBJECT
public:
    explicit CBusManagePage(QWidget* parent) : CPlaceholderPage("Tab.Business", parent) {}
public slots:
    // The business page shows itself when the main window asks.
    void slot_showBusImage() { show(); }
};

class CSubRemoteCfg : public CPlaceholderPage {
    Q_OBJECT
public:
    explicit CSubRemoteCfg(QWidget* parent) : CPlaceholderPage("Tab.RemoteConfig", parent) {}
    void RefreshDevice(unsigned long deviceId) { m_deviceId = deviceId; }
    unsigned long DeviceId() const { return m_deviceId; }

private:
    unsigned long m_deviceId = 0;
};

// The live view's right panel: the device tree of the logged-in user.
class CRTMonitorOption : public QFrame {
    Q_OBJECT
public:
    explicit CRTMonitorOption(QWidget* parent);
    // Reads the tree from the data center again.
    void RefreshDevices();
    int DeviceCount() const;
    CDeviceTreeWidget* DeviceTree() const { return m_devices; }

signals:
    void sig_ShowAlarmMosaro();
    void sig_addVideoGroup(Video_Channel channel);

private:
    CDeviceTreeWidget* m_devices = nullptr;
};

// The rolling bar of the status line: shows the text of the latest operation notice.
class CAlarmNoticeBar : public QLabel {
    Q_OBJECT
public:
    explicit CAlarmNoticeBar(QWidget* parent);

public slots:
    void slot_InsertOneOperatetoTalbe(long id, QString text);

signals:
    void sig_mousePress();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The alarm notice dialog: for now it only gives the notice items back to the pool.
class CAlarmNoticeWidget : public QFrame {
    Q_OBJECT
public:
    explicit CAlarmNoticeWidget(QWidget* parent);

public slots:
    void slot_InsertOneAlarmToTalbe(long id);
    void slot_InsertOneSysInfo(long id, QString text);
};

class CAlarmVideoDlg : public CPlaceholderPage {
    Q_OBJECT
public:
    explicit CAlarmVideoDlg(QWidget* parent);
};

class CEMapDlg : public CPlaceholderPage {
    Q_OBJECT
public:
    explicit CEMapDlg(QWidget* parent);
};
