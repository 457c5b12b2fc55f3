#pragma once
// Joins the live view to the bus: the live-view handle posts through the main window's hub and
// reaches the display and the device tree through this relay, whose signals carry every call
// from the dispatch or tour thread onto the GUI thread. The hub hands the handle its results.
#include "app/bus/handles/HandleHost.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CCommandHub;
class CConfigureHandle;
class CDeviceTreeWidget;
class CDisplayWidget;
class CRealPlayHandle;

class CLiveLink : public QObject, public IBusPoster, public IMainWndRelay {
    Q_OBJECT
public:
    // Sets the handle's host and the hub's receiver of the handle's results.
    CLiveLink(CCommandHub& hub, CRealPlayHandle& handle, CDisplayWidget* display, CDeviceTreeWidget* tree,
              QObject* parent = nullptr, IAlarmPages* alarmPages = nullptr);
    // Leaves the handle without a host. The hub must have stopped dispatching before.
    ~CLiveLink() override;

    // The display's remote configuration and alarm outputs call the configuration handle, which
    // the main window's handle links join to the hub.
    void AttachConfigureHandle(CConfigureHandle& configure);

    int PostCommand(COMMAND_MSG* msg) override;

    void ResetWnd(int window, int kind) override;
    void SetWndTitle(int window, int kind, const QString& text) override;
    void SetWndMessage(int window, int kind, const QString& text) override;
    void SetWndBtnState(int window, int button, bool state) override;
    void RefreshWndBtnStatus(int window) override;
    void FreshRtMonitor(int window) override;
    void SetActiveWnd(int window) override;
    void SetChannelImage(void* treeItem, int channel, int icon, int singleNode, int alarmOut) override;
    void SetDevImage(void* treeItem, int icon, int singleNode) override;
    void CreateDevChannelItem(void* treeItem, int devId, int channels, int secondCount, int singleNode) override;
    void StartReconnectTimer() override;
    void InsertDeviceToPlaybackDlg(int devId, int flag) override;
    void DelGroupDevFromPlaybackDlg(int devId, int groupId, int flag) override;
    void UpdateDevice(int devId) override;
    void ShowTipMessage(const QString& text, int showFlag) override;
    void NotifyDeviceLogined(int devId) override;
    void InsertAlarmInfo(COMMAND_MSG msg) override;
    void InsertOperateInfo(COMMAND_MSG msg) override;

signals:
    void sig_resetWnd(int window);
    void sig_resetAlarmWnd(int window);
    void sig_setWndTitle(int window, int kind, QString text);
    void sig_setWndMessage(int window, int kind, QString text);
    void sig_setActiveWnd(int window);
    void sig_setChannelImage(void* treeItem, int channel, int icon);
    void sig_setAlarmOutImage(void* treeItem, int index, int icon);
    void sig_setDevImage(void* treeItem, int icon);
    void sig_createDevChannelItem(void* treeItem, int devId, int channels);
    void sig_updateDevice(int devId);
    void sig_startReconnectTimer();
    void sig_refreshWndStatus(int window);
    void sig_setWndBtnState(int window, int button, bool state);

private:
    CCommandHub& m_hub;
    CRealPlayHandle& m_handle;
    QPointer<CDisplayWidget> m_display;
    QPointer<CDeviceTreeWidget> m_tree;
};
