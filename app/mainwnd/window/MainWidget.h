#pragma once
// The program's single main window: frameless, with its own title bar, the six page tabs, the
// option panel and centre area, and the status bar. It hosts the command hub through which the
// GUI talks to the bus, mediates device and group changes between the data center and the views,
// and relays bus results to the pages on the GUI thread.
//
// One class, one file per concern: MainWidget.cpp (construction and skin), MainWidgetPages.cpp
// (pages, navigation, window buttons, user menu), MainWidgetRelays.cpp (emitters, relay slots,
// the hub's receivers), MainWidgetMediator.cpp (device and group changes), MainWidgetShutdown.cpp
// (close, logout, restart, the shutdown order, the start of the session), MainWidgetPreview.cpp
// (the saved live-view layout and the one-second timer), MainWidgetBackup.cpp (the backup program,
// the CPU-usage widget, the version, lock and password dialogs), MainWidgetReceivers.cpp (the
// handles joined to the hub, the session's device model and recording index), MainWidgetLive.cpp
// (the live view's relay slots and the tour menu).
#include "app/bus/hub/MainWindowApi.h"
#include "app/core/records/DeviceRecords.h"
#include "app/mainwnd/backup/BackupClientHost.h"
#include "app/mainwnd/mediator/DeviceMediator.h"
#include "app/mainwnd/mediator/NoticeBatch.h"
#include "app/mainwnd/window/MainWidgetForm.h"

#include <MosaroValues.h>

#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <QProcess>
#include <QRect>

#include <functional>

#include <memory>

class CAlarmNoticeWidget;
class CClient;
struct BackupClientSettings;
class Jelvan;
class CAlarmVideoDlg;
class CAlarmPagesLink;
class CBusManagePage;
class CCommandHub;
class CDeviceManagePage;
class CDisplayWidget;
class CEMapDlg;
class CMyToolButton;
class CPersonnelManagePage;
class CPlayBackDlg;
class CRTMonitorOption;
class CSubRemoteCfg;
class CSystemManagePage;
class QAction;
class QToolButton;

namespace backup {
class CBackupControls;
}
namespace hub {
class CHandleLinks;
}
namespace mainwnd {
class IDeviceLinks;
}
namespace preview {
class CDailyTimeCheck;
}

class CMainWidget : public QFrame,
                    public hub::IMainWindow,
                    private mainwnd::IMediatorSignals,
                    public IBackupClientHost {
    Q_OBJECT
public:
    // `connectBus` false leaves the adapters unloaded, the router unmade and the backup program
    // unstarted (tests).
    explicit CMainWidget(QWidget* parent = nullptr, bool connectBus = true);
    ~CMainWidget() override;

    // The command hub (MainWindowApi.h).
    int PostCommand(COMMAND_MSG* msg) override;
    CCommandHub& Hub() { return *m_hub; }

    // Mediator: device and group changes of the device and group pages.
    int AddDevice(DEVICE_INFO device);
    int ModifyDevice(DEVICE_INFO device);
    void DeleteDevice(DEVICE_INFO device);
    int AddGroup(ORG_INFO* group);
    int EditGroup(ORG_INFO group);
    int DeleteGroup(ORG_INFO group);
    void LoginAllDevices();
    // Replaces the bus links (tests record them).
    void SetDeviceLinks(std::unique_ptr<mainwnd::IDeviceLinks> links);

    // Emitters: plain calls from any thread turned into signals for the GUI thread.
    void ResetWnd(int window, int type) override;
    void SetActiveWnd(int window) override;
    void SetWndTitle(int window, int type, const QString& text) override;
    void SetWndMessage(int window, int type, const QString& text) override;
    void FreshRtMonitor(int window) override;
    void StartReconnectTimer() override;
    void UpdateDevice(long deviceId) override;
    void ShowTipMessage(const QString& text, bool show) override;
    void InsertAlarmInfo(const COMMAND_MSG& msg) override;
    void InsertOperateInfo(const COMMAND_MSG& msg) override;
    void NotifyDeviceLogined(long deviceId) override;
    void ShowEmap();
    void ShowAlarmVideoDlg();
    void InsertDeviceToPlaybackDlg(long deviceId, int type);
    void DelGroupDevFromPlaybackDlg(long deviceId, long groupId, int typeBits);

    // Start of the session after the window is shown: the saved live-view layout reopens (with
    // Basic/RecoverPreview) and every device is queued for automatic login.
    void RestorePreview();
    // The clock of the daily time check and where its requests go, the hub when empty (tests).
    void SetTimeCheck(std::function<QDateTime()> clock, std::function<int(COMMAND_MSG*)> post = {});

    // The backup program's controls (MainWidgetBackup.cpp).
    void StartBackup(bool timed);
    void ResumeBackup();
    void PauseBackup();
    void NotifyBackupState();
    void StopBackup();
    CClient* BackupClient() const { return m_backupClient.get(); }
    // Replaces the backup client with one of these settings (tests).
    void UseBackupClient(const BackupClientSettings& settings);
    // IBackupClientHost.
    void OnBackupStateChanged() override;
    void FinishShutdown(bool restart) override;
    QWidget* WaitBoxParent() override;

    // The version box over the program, the backup program and the configuration library.
    void ShowVersionDlg();
    Jelvan* CpuUsage() const { return m_cpuUsage; }
    // The shutdown order of what this window started; the data center goes last.
    void CloseAllWork();

    // What the tests look at.
    const mainwnd::MainWidgetForm& form() const { return m_ui; }
    QWidget* CurrentCentrePage() const { return m_centrePage; }
    QWidget* CurrentOptionPage() const { return m_optionPage; }
    QToolButton* CurrentTab() const { return m_currentTab; }
    CPlayBackDlg* PlaybackWindow() const { return m_playback; }
    CAlarmNoticeWidget* AlarmNoticeDialog() const { return m_alarmNotice; }
    bool IsFullScreen() const { return m_fullScreen; }

signals:
    void sig_AddDevice(long deviceId);
    void sig_DelDevice(long deviceId, long groupId);
    void sig_UpdateDevice(long deviceId);
    void sig_AddGroupOrg(long groupId);
    void sig_DelGroupOrg(long groupId);
    void sig_EditGroupOrg(long groupId);
    void sig_DelDevTreeItem(void* item, bool withParent);
    void sig_resetWnd(int window);
    void sig_resetAlarmWnd(int window);
    void sig_startReconnectTimer();
    void sig_showAlarmVideoDlg(bool show);
    void sig_insertDeviceToPlaybackDlg(long deviceId, int type);
    void sig_delGroupDevFromPlaybackDlg(long deviceId, long groupId, int typeBits);
    void sig_InsertAlarmInfo(long id);
    void sig_InsertOperateInfo(long id, QString text);
    // The notices of one wake, oldest first: the alarm widgets take them together.
    void sig_InsertNotices(const alarms::NOTICE_BATCH& batch);
    void sig_SetWndMessage(int window, int type, QString text);
    void sig_SetWndTitle(int window, int type, QString text);
    void sig_freshRtMonitor(int window);
    void sig_SetAudioVoice(int volume);
    void sig_ShowEmap();
    void sig_showTipMessage(QString text);
    void sig_setActiceWnd(int window);
    void sig_addVideoGroup(Video_Channel channel);
    void sig_delVideoGroup(Video_Channel channel);
    void sig_EditGroupDevFromPlaybackDlg(long groupId, int typeBits);
    void sig_ShowbusPage();
    void sig_BackStatusChange();

public slots:
    void translation();
    void intPageMonitor(bool);
    void intPlayback(bool);
    void intPagePersManage(bool);
    void intPageDevManage(bool);
    void intPageBusManage(bool);
    void intPageSysManage(bool);
    void slot_ChangePage(int page);
    void intPageRemoteCfg(unsigned long deviceId = 0);
    void slot_ShowPlaybackDlg();
    void on_Minibtn_clicked();
    void on_maxBtn_clicked(bool checked);
    void on_m_btnFullScreen_clicked(bool checked);
    // Closes the program after confirmation (bShowTip); bExit ends it with the restart code.
    bool on_closeBtn_clicked(bool bExit = false, bool bShowTip = true);
    void slot_KeyBtnClick();
    void slot_ButtonClick(QAction* action);
    void slot_ShowEmap();
    void slot_showTipMessage(QString text);
    void slot_ShowAlarmmosaro();
    void slot_ShowAllInfoDlg();
    // Writes the live-view layout; runs when the application is about to quit.
    void SavePreview();
    // A page changed a backup plan: 0 or 2 start with the timed plan, 1 pause, 3 quit, 4 restart.
    void slot_SendBackUpProgress(int progress);
    void slot_BackUpFinished(int exitCode, QProcess::ExitStatus status);
    // Live view (MainWidgetLive.cpp).
    void slot_setVoice(int volume);
    void slot_onActiveWnd(int window);
    void slot_changeWndNum(int count);
    void slot_MosaroMessage(int window, Btn_type_EX button);
    void slot_setDecVoice(int window, int volume);
    // A tour menu: a pressed button stops the running tour, a released one offers the tours.
    void slot_TourTaskChanged(CMyToolButton* button);
    void slot_MenuTrigger(QAction* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Construction (MainWidget.cpp).
    void InitMainWidget();
    void ApplySkin();
    void ConnectPlayback();
    void RegisterCallbacks();
    void SetReceivers();
    void MakeConnections();
    void ApplyRights();
    void LogLogin();
    // The backup client and its controls, started with the plan setting (MainWidgetBackup.cpp).
    void InitBackup(bool startProgram);
    void InitTimeCheck();
    // The CPU-usage widget, made once, and its place at the bottom-right corner.
    void BuildCpuUsage();
    void PlaceCpuUsage();
    // The user menu's password and lock dialogs.
    void RunUserDialog(int menuData);
    // Pages (MainWidgetPages.cpp).
    void TakeDownCentrePage();
    void ShowCentrePage(QWidget* page, bool showDirectly = true);
    void PressTab(int page);
    // The right panel's hub receivers and window signals.
    void ConnectMonitorOption();
    template <typename Page>
    void ShowCentreTab(Page*& page, int tab);
    using PageBuilder = void (CMainWidget::*)(bool);
    // The builder behind the tab of `page` (0-5).
    static PageBuilder BuilderOfPage(int page);
    void SetFullScreen(bool on);
    bool PanelOnRight() const;
    // The user page's device tree follows the device and group signals.
    void ConnectUserDeviceModel();
    // Relays (MainWidgetRelays.cpp).
    void OnVolume(const COMMAND_MSG& msg);
    void OnDecodePassword(const COMMAND_MSG& msg);
    // Receivers (MainWidgetReceivers.cpp).
    void CreateSessionObjects();
    void LinkHandles();
    // Live view (MainWidgetLive.cpp).
    void ConnectLiveView();
    void OnLiveWndActivated(int previous, int window);
    // IMediatorSignals.
    void DeviceAdded(long deviceId) override;
    void DeviceDeleted(long deviceId, long groupId) override;
    void DeviceUpdated(long deviceId) override;
    void GroupAdded(long groupId) override;
    void GroupDeleted(long groupId) override;
    void GroupEdited(long groupId) override;
    void TreeItemDeleted(void* item, bool withParent) override;
    void DeviceToPlayback(long deviceId, int type) override;
    void DeviceFromPlaybackDeleted(long deviceId, long groupId, int typeBits) override;
    void VideoGroupDeleted(const Video_Channel& channel) override;
    void GroupInPlaybackEdited(long groupId, int typeBits) override;

    mainwnd::MainWidgetForm m_ui;
    std::unique_ptr<CCommandHub> m_hub;
    // Alarm and operation notices reach the dialog and the bar in batches on the GUI thread.
    std::unique_ptr<mainwnd::CNoticeBatch> m_notices;
    std::unique_ptr<mainwnd::IDeviceLinks> m_links;
    std::unique_ptr<mainwnd::CDeviceMediator> m_mediator;
    std::unique_ptr<hub::CHandleLinks> m_handleLinks;

    QWidget* m_optionPage = nullptr;
    QWidget* m_centrePage = nullptr;
    CRTMonitorOption* m_monitorOption = nullptr;
    CDeviceManagePage* m_devicePage = nullptr;
    CDisplayWidget* m_display = nullptr;
    CSystemManagePage* m_systemPage = nullptr;
    CPersonnelManagePage* m_personnelPage = nullptr;
    CBusManagePage* m_businessPage = nullptr;
    QToolButton* m_currentTab = nullptr;
    CPlayBackDlg* m_playback = nullptr;
    CAlarmVideoDlg* m_alarmVideo = nullptr;
    CAlarmPagesLink* m_alarmPages = nullptr;
    CAlarmNoticeWidget* m_alarmNotice = nullptr;
    CEMapDlg* m_emap = nullptr;
    CSubRemoteCfg* m_remoteConfig = nullptr;
    // The button of the tour menu that is open or whose tour runs.
    QPointer<CMyToolButton> m_tourButton;

    QRect m_normalGeometry;
    bool m_fullScreen = false;
    bool m_userFolderFound = false;
    bool m_workClosed = false;

    std::unique_ptr<CClient> m_backupClient;
    std::unique_ptr<backup::CBackupControls> m_backup;
    std::unique_ptr<preview::CDailyTimeCheck> m_timeCheck;
    Jelvan* m_cpuUsage = nullptr;
    bool m_closing = false;  // one close at a time
};
