#pragma once
// The least forms of the pages that the main window hosts and other parts of the program build:
// each shows its name and offers the calls the main window makes, and claims nothing it does not
// do. The live panel lists the user's devices; the status bar shows the latest operation notice.
#include "app/core/DeviceRecords.h"
// The live page's video area takes the place of its least form here.
#include "app/live/DisplayWidget.h"
// The live page's right panel takes the place of its least form here.
#include "app/live/panel/RTMonitorOption.h"

#include <QFrame>
#include <QLabel>
#include <QRect>
#include <QWidget>

class QToolButton;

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

// The playback window: a window of its own over the main window, with a way back to the live view.
class CPlayBackDlg : public QFrame {
    Q_OBJECT
public:
    explicit CPlayBackDlg(QWidget* parent);
    // Takes the main window's place.
    void ShowAt(const QRect& geometry, bool fullScreen);
    void SetMaxBtnChecked(bool checked) { m_maxChecked = checked; }
    bool MaxBtnChecked() const { return m_maxChecked; }

signals:
    // A page of the main window's tab row was picked here.
    void sig_changeMainPage(int page);

private:
    QToolButton* m_back = nullptr;
    bool m_maxChecked = false;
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
