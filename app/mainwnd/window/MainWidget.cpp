// Construction of the main window: form, skin, the bus hook-up, receivers, connections, rights.
#include "app/mainwnd/window/MainWidget.h"

#include "app/alarm/AlarmNoticeBar.h"
#include "app/alarm/AlarmNoticeWidget.h"
#include "app/alarm/AlarmPagesLink.h"
#include "app/alarm/AlarmVideoDlg.h"
#include "app/bus/handles/PlaybackHandle.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/bus/hub/CommandHub.h"
#include "app/bus/hub/HandleLinks.h"
#include "app/bus/LogicMdl.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/InitLanguage.h"
#include "app/core/util/IniReader.h"
#include "app/emap/EMapDlg.h"
#include "app/live/panel/RTMonitorOption.h"
#include "app/mainwnd/backup/BackupControls.h"
#include "app/mainwnd/backup/Client.h"
#include "app/mainwnd/login/LoginConstants.h"
#include "app/mainwnd/MainTabs.h"
#include "app/mainwnd/MainWindowRules.h"
#include "app/mainwnd/mediator/DeviceLinks.h"
#include "app/mainwnd/mediator/Notices.h"
#include "app/mainwnd/preview/DailyTimeCheck.h"
#include "app/media/DecodeChannelPool.h"
#include "app/playback/PlayBackDlg.h"
#include "app/playback/PlaybackLink.h"
#include "app/sdk/SdkConstants.h"
#include "app/sdk/SdkManager.h"
#include "app/store/XmlUserInfo.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/TopMoveWiget.h"
#include "app/widgets/TipsDlg.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Decode channels made when the window starts: 64 live, 9 alarm and 9 playback cells with spares.
constexpr int kDecodeChannels = 80;
constexpr char kOemStyleFile[] = "OEMStyle.conf";
constexpr char kPicSettingFile[] = "PicSetting.Conf";

// Looks up a text in the current language. The key is read as Latin-1, so keys have to stay within
// that character set.
QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

QString Style(const char* key)
{
    return CAppContext::GetInstance()->GetStyleValue(QLatin1String(key), QLatin1String(kOemStyleFile));
}

}  // namespace

CMainWidget::CMainWidget(QWidget* parent, bool connectBus) : QFrame(parent)
{
    // The window is registered before its members exist. PostCommand goes straight to m_hub, so no
    // command may come in through this registration until the hub is made below.
    hub::SetMainWindow(this);
    // Each batch goes out twice: first whole, for the widgets that take notices together, then as
    // one signal per notice. An alarm carries only its id in the second form, while an operation
    // notice carries its text too.
    m_notices = std::make_unique<mainwnd::CNoticeBatch>([this](const alarms::NOTICE_BATCH& batch) {
        emit sig_InsertNotices(batch);
        for (const alarms::QUEUED_NOTICE& notice : batch) {
            if (notice.alarm)
                emit sig_InsertAlarmInfo(notice.id);
            else
                emit sig_InsertOperateInfo(notice.id, notice.text);
        }
    });
    // The links below post through PostCommand and the mediator is built over the links, hence the
    // order hub, links, mediator.
    m_hub = std::make_unique<CCommandHub>(*CAppContext::GetInstance());
    // A deleted device's windows go idle before it is logged out.
    m_links = std::make_unique<mainwnd::CBusDeviceLinks>(
        [this](COMMAND_MSG* msg) { return PostCommand(msg); },
        [](int deviceId, int loginHandle, int protocolId) {
            CRealPlayHandle::GetInstance()->CloseDeviceAndLogout(deviceId, loginHandle, protocolId);
        });
    m_mediator = std::make_unique<mainwnd::CDeviceMediator>(*CDataCenter::GetInstance(), *m_links,
                                                          static_cast<mainwnd::IMediatorSignals&>(*this));

    // The form has to be set up before InitMainWidget, which uses the m_ui pointers without
    // checking them.
    m_ui.setupUi(this);
    InitMainWidget();

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // Centring comes after the form and skin have been applied, because it uses the window's size
    // at this moment. Without a primary screen the window stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(mainwnd::CentredTopLeft(screen->availableGeometry(), size()));
    m_ui.m_topWidget->installEventFilter(this);
    m_ui.TextLogoWidget->installEventFilter(this);
    m_ui.statusBar->installEventFilter(this);

    CreateSessionObjects();
    LinkHandles();
    // Receivers are set before the dispatch thread starts, and the bus callbacks are registered
    // after both. A bus message therefore finds a running thread and a handler; registering
    // earlier would let messages in before anyone takes them.
    SetReceivers();
    m_hub->StartDispatchThread();
    if (connectBus)
        RegisterCallbacks();
    MakeConnections();
    LogLogin();
    InitBackup(connectBus);
    InitTimeCheck();
    // Tied to the application's quitting and not to the close button, so the layout is also
    // written when something else ends the event loop.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &CMainWidget::SavePreview);
}

CMainWidget::~CMainWidget()
{
    // Pending records are stopped while the data center is still there to be asked, since
    // CloseAllWork ends it last. The window is unregistered only after that, so work being closed
    // can still reach it through the hub.
    m_hub->StopPendingRecords(*CDataCenter::GetInstance());
    CloseAllWork();
    hub::SetMainWindow(nullptr);
}

int CMainWidget::PostCommand(COMMAND_MSG* msg)
{
    return m_hub->PostCommand(msg);
}

void CMainWidget::SetDeviceLinks(std::unique_ptr<mainwnd::IDeviceLinks> links)
{
    // A mediator is built over one particular links object, so exchanging the links means making a
    // new mediator as well. Anything the old mediator held is dropped with it.
    m_links = std::move(links);
    m_mediator = std::make_unique<mainwnd::CDeviceMediator>(*CDataCenter::GetInstance(), *m_links,
                                                          static_cast<mainwnd::IMediatorSignals&>(*this));
}

// Works in two parts. Tab texts, skin and logo need no user folder and come first; the child
// windows, page connections and rights follow only when the folder exists. After the early return
// the constructor still carries on, with m_playback, m_alarmNotice and m_emap null and
// m_userFolderFound false, so later steps must allow for that.
void CMainWidget::InitMainWidget()
{
    m_currentTab = m_ui.tabs[mainwnd::kPageMonitor];
    translation();
    ApplySkin();

    const QString programFolder = CDataCenter::GetInstance()->GetProgramFolder();
    const QString logo = programFolder + QStringLiteral("/../Resources/VIZLogoText.png");
    const QPixmap logoPicture(logo);
    // The picture sets the sizes: a logo of 400 by 60 pixels fixes the logo area at 400 by 60 and
    // the title bar at 60 high. A picture that cannot be loaded has size 0 by 0 and collapses
    // both.
    m_ui.TextLogoWidget->setFixedSize(logoPicture.size());
    m_ui.m_topWidget->setFixedHeight(logoPicture.height());
    m_ui.TextLogoWidget->setStyleSheet(QStringLiteral("QWidget{background-image:url(%1);}").arg(logo));

    const QString userRoot = programFolder + QStringLiteral("/../User");
    if (!QDir(userRoot).exists()) {
        TipsDlg prompt;
        prompt.ShowTips(Tr(login::kTipNoUser), Tr(dc::kPromptTitleKey), true, 0);
        return;
    }
    m_userFolderFound = true;

    const QString title = CIniReader(userRoot + QStringLiteral("/Config.ini")).Value(QStringLiteral("Basic/Title"));
    // An empty title in the settings falls back to the built-in name.
    setWindowTitle(title.isEmpty() ? QStringLiteral("Tavren") : title);
    CAppContext* context = CAppContext::GetInstance();
    setWindowIcon(QIcon(context->GetIconPath(QStringLiteral("IPC"), QStringLiteral("MainWnd"))));

    m_ui.m_topWidget->setStyleSheet(QStringLiteral("QWidget#m_topWidget{ background-image:url(%1);}")
                                        .arg(context->GetIconPath(QStringLiteral("titleBack"), QStringLiteral("MainWnd"))));
    m_ui.tabWidget->setStyleSheet(Style("/MultiView/mainwidget_tabWidget"));
    m_ui.topWiget->setStyleSheet(Style("/MultiView/mainwidget_topWiget"));
    m_ui.statusBar->setStyleSheet(Style("/MultiView/mainwidget_statusBar"));
    // This style value holds bare declarations, so it is wrapped in a selector here, whereas the
    // three values above are used whole. The id selector also keeps the background from spreading
    // to the panel's child widgets.
    m_ui.OptionWidget->setStyleSheet(QStringLiteral("QWidget#OptionWidget{%1}").arg(Style("/MultiView/MAIN_CTGround")));

    const QString pictures = QLatin1String(kPicSettingFile);
    context->SkinPictureButton(m_ui.Minibtn, QStringLiteral("MainWig_Min_Btn"), pictures);
    context->SkinPictureButton(m_ui.closeBtn, QStringLiteral("MainWig_Close_Btn"), pictures);
    context->SkinPictureButton(m_ui.maxBtn, QStringLiteral("MainWig_MaxNorm_Chk"), pictures);
    context->SkinPictureButton(m_ui.m_KeyMenu, QStringLiteral("MainWig_MenuNorm_Chk"), pictures);
    const SKIN_VALUES& skin = context->m_skin;
    // Width and height count only as a pair: 120 by 0 leaves the form's own size in place.
    if (skin.sysButtonWidth > 0 && skin.sysButtonHeight > 0)
        m_ui.sysButton->setFixedSize(skin.sysButtonWidth, skin.sysButtonHeight);
    if (skin.sysSingleButtonWidth > 0 && skin.sysSingleButtonHeight > 0) {
        for (CPictureButton* button : {m_ui.Minibtn, m_ui.closeBtn, m_ui.maxBtn})
            button->setFixedSize(skin.sysSingleButtonWidth, skin.sysSingleButtonHeight);
    }
    m_ui.m_sysbtnLayout->setSpacing(skin.sysButtonSpacing);

    // The alarm video pop-up comes first: the live view's link hands it to the live-video handle.
    m_alarmVideo = new CAlarmVideoDlg(this);
    m_alarmPages = new CAlarmPagesLink(m_alarmVideo, this);
    // Called directly instead of through a tab click, so the window opens on the live view. The
    // option panel must exist after this, as m_monitorOption is a receiver in the last connection
    // of this method.
    intPageMonitor(false);
    m_playback = new CPlayBackDlg(this);
    m_alarmNotice = new CAlarmNoticeWidget(this);
    m_alarmNotice->hide();
    m_emap = new CEMapDlg(this);
    m_emap->resize(size());
    m_emap->hide();
    // Called on the dispatch thread; the viewer queues them to the GUI thread itself.
    connect(m_alarmPages, &CAlarmPagesLink::sig_emapAlarm, m_emap, &CEMapDlg::PostEmapAlarm, Qt::DirectConnection);
    connect(m_alarmPages, &CAlarmPagesLink::sig_allAlarmMiss, m_emap, &CEMapDlg::PostAllAlarmMiss, Qt::DirectConnection);
    connect(this, &CMainWidget::sig_DelDevice, m_emap, &CEMapDlg::slot_DelDevice);
    connect(this, &CMainWidget::sig_DelGroupOrg, m_emap, &CEMapDlg::slot_DelGroupOrg);

    // Signals such as sig_addVideoGroup carry this type by value; Qt can pass it through a queued
    // connection only when the type is registered.
    qRegisterMetaType<Video_Channel>("Video_Channel");
    // The page number is the index into the tabs and also selects the builder, so both must keep
    // the same order. The button's checked state becomes the builder's bool argument.
    for (int page = 0; page < mainwnd::kPageCount; ++page)
        connect(m_ui.tabs[page], &QToolButton::clicked, this, BuilderOfPage(page));
    connect(this, &CMainWidget::sig_showAlarmVideoDlg, this, &CMainWidget::slot_ShowAlarmmosaro);
    connect(m_alarmPages, &CAlarmPagesLink::sig_showAlarmVideoDlg, this, &CMainWidget::slot_ShowAlarmmosaro);
    connect(m_alarmPages, &CAlarmPagesLink::sig_showEmap, this, &CMainWidget::slot_ShowEmap);
    connect(this, &CMainWidget::sig_resetAlarmWnd, m_alarmVideo, &CAlarmVideoDlg::slot_resetWnd);
    connect(this, &CMainWidget::sig_SetWndTitle, m_alarmVideo, &CAlarmVideoDlg::slot_SetWindTitle);
    connect(this, &CMainWidget::sig_SetWndMessage, m_alarmVideo, &CAlarmVideoDlg::slot_SetMessage);
    connect(m_playback, &CPlayBackDlg::sig_changeMainPage, this, &CMainWidget::slot_ChangePage);
    ConnectPlayback();
    connect(this, &CMainWidget::sig_ShowEmap, this, &CMainWidget::slot_ShowEmap);
    connect(this, &CMainWidget::sig_addVideoGroup, m_monitorOption, &CRTMonitorOption::sig_addVideoGroup);
    ApplyRights();
}

// The playback window's bus link and its device-tree upkeep.
void CMainWidget::ConnectPlayback()
{
    new CPlaybackLink(*m_hub, *CPlaybackHandle::GetInstance(), m_playback, this);
    // Playback learns of added and removed devices through signals of its own, not through
    // sig_AddDevice and sig_DelDevice, which the alarm log follows. Only sig_UpdateDevice serves
    // both, so a change to device handling has to consider the two routes.
    connect(this, &CMainWidget::sig_insertDeviceToPlaybackDlg, m_playback, &CPlayBackDlg::slot_InsertDev);
    connect(this, &CMainWidget::sig_delGroupDevFromPlaybackDlg, m_playback, &CPlayBackDlg::slot_DelGroupDev);
    connect(this, &CMainWidget::sig_EditGroupDevFromPlaybackDlg, m_playback, &CPlayBackDlg::slot_EditGroup);
    connect(this, &CMainWidget::sig_UpdateDevice, m_playback, &CPlayBackDlg::slot_UpDateDevice);
}

void CMainWidget::ApplySkin()
{
    CAppContext* context = CAppContext::GetInstance();
    const SKIN_VALUES& skin = context->m_skin;
    m_ui.CenterWidget->setStyleSheet(QStringLiteral("QWidget#CenterWidget{%1}").arg(Style("/MultiView/MAIN_CTGround")));
    // A width of zero or less in the skin means that the form's own width stays.
    if (skin.mainSideWidth > 0)
        m_ui.OptionWidget->setFixedWidth(skin.mainSideWidth);
    m_ui.vLayout_option->setContentsMargins(skin.mainSideMargins.left, skin.mainSideMargins.top,
                                            skin.mainSideMargins.right, skin.mainSideMargins.bottom);
    if (PanelOnRight()) {
        // removeWidget takes a widget out of the layout without deleting it. Adding the centre
        // first and the panel second reverses their sides, and the stretch of 1 gives the centre
        // the spare width.
        m_ui.horizontalLayout->removeWidget(m_ui.OptionWidget);
        m_ui.horizontalLayout->removeWidget(m_ui.CenterWidget);
        m_ui.horizontalLayout->addWidget(m_ui.CenterWidget, 1);
        m_ui.horizontalLayout->addWidget(m_ui.OptionWidget);
        if (context->GetOEMType() == core::kOemMorvik) {
            m_ui.horizontalLayout_3->removeWidget(m_ui.m_btnFullScreen);
            // Indexes count from zero, so with six tabs in positions 0 to 5 the button goes to
            // position 6, right behind them.
            m_ui.horizontalLayout_3->insertWidget(mainwnd::kPageCount, m_ui.m_btnFullScreen);
        }
    } else if (context->GetOEMType() == core::kOemTolvane) {
        m_ui.TextLogoWidget->setMinimumSize(465, 40);
    }
    m_ui.horizontalLayout->setContentsMargins(skin.mainMarginLeft, skin.mainMarginTop, skin.mainMarginRight,
                                              skin.mainMarginBottom);
    m_ui.horizontalLayout->setSpacing(skin.mainSpacing);
    // The id selector limits the border to the object of that name; a plain QFrame rule would draw
    // it around the child frames too.
    setStyleSheet(Tr("QFrame#CMainWidget{border: 1px solid %1}").arg(skin.borderColorText));
}

bool CMainWidget::PanelOnRight() const
{
    return CAppContext::GetInstance()->m_skin.sidePanelPlacement != 0;
}

void CMainWidget::translation()
{
    // The keys stand in page order and the loop indexes them with the page number, so a new page
    // needs its key at the same position here.
    static constexpr const char* kTabKeys[] = {"Tab.Monitor",      "Tab.Playback", "Tab.UserManage",
                                               "Tab.DeviceManage", "Tab.Business", "Tab.SystemManage"};
    for (int page = 0; page < mainwnd::kPageCount; ++page)
        m_ui.tabs[page]->setText(Tr(kTabKeys[page]));
    // The label depends on m_fullScreen at the time of the call, so it has to be set again
    // whenever that flag changes.
    m_ui.m_btnFullScreen->setText(Tr(m_fullScreen ? "Tab.ExitFullScreen" : "Tab.FullScreen"));
}

void CMainWidget::RegisterCallbacks()
{
    CSdkManager* sdk = CSdkManager::GetInstance();
    sdk->LoadAllSdk();
    // A load error is reported but does not stop the start: the decode channels and callbacks are
    // set up all the same.
    if (sdk->TakeLoadError()) {
        TipsDlg prompt;
        prompt.ShowTips(Tr(kSdkLoadErrorKey), Tr(kSdkPromptTitleKey), true, 0);
    }
    CDecodeChannelPool::GetInstance()->CreateChannels(kDecodeChannels);
    // Registered last, so the adapters are loaded and the decode channels made before the bus can
    // call in.
    m_hub->RegisterCallbacks(CAppContext::GetInstance()->GetLogicMdl());
}

void CMainWidget::ApplyRights()
{
    CDataCenter* center = CDataCenter::GetInstance();
    const unsigned mask = static_cast<unsigned>(center->GetUserInfo()->UserPower);
    // The result holds one flag per page, in tab order, worked out from the administrator state
    // and the user's rights bits. Pages without the right lose their tab, while the page objects
    // are not touched.
    const mainwnd::TabVisibility visible = mainwnd::VisibleTabs(center->IsAdmin(), mask);
    for (int page = 0; page < mainwnd::kPageCount; ++page)
        m_ui.tabs[page]->setVisible(visible[page]);
}

void CMainWidget::MakeConnections()
{
    connect(m_ui.m_KeyMenu, &QToolButton::clicked, this, &CMainWidget::slot_KeyBtnClick);
    connect(m_ui.Minibtn, &QToolButton::clicked, this, &CMainWidget::on_Minibtn_clicked);
    connect(m_ui.maxBtn, &QToolButton::clicked, this, &CMainWidget::on_maxBtn_clicked);
    connect(m_ui.m_btnFullScreen, &QToolButton::clicked, this, &CMainWidget::on_m_btnFullScreen_clicked);
    // The lambda drops the checked state that clicked carries. Connected directly, that bool would
    // arrive as bExit, and a checked button would end the program with the restart code; this way
    // the defaults apply, a plain exit with confirmation.
    connect(m_ui.closeBtn, &QToolButton::clicked, this, [this] { on_closeBtn_clicked(); });
    connect(this, &CMainWidget::sig_showTipMessage, this, &CMainWidget::slot_showTipMessage);
    connect(m_ui.m_alarmNoticeBar, &CAlarmNoticeBar::sig_mousePress, this, &CMainWidget::slot_ShowAllInfoDlg);
    connect(this, &CMainWidget::sig_InsertNotices, m_ui.m_alarmNoticeBar, &CAlarmNoticeBar::slot_InsertNotices);
    // Started after the connection above, so the bar is already receiving notices when it begins
    // to roll.
    m_ui.m_alarmNoticeBar->StartRolling();
    // Null when InitMainWidget returned early because the user folder was not found; the same
    // holds for the check of m_monitorOption below.
    if (m_alarmNotice != nullptr) {
        connect(this, &CMainWidget::sig_InsertNotices, m_alarmNotice, &CAlarmNoticeWidget::slot_InsertNotices);
        // The log search's device list follows the device pages, and a deleted device's alarms
        // leave the log.
        connect(this, &CMainWidget::sig_AddDevice, m_alarmNotice, &CAlarmNoticeWidget::slot_addDevice);
        connect(this, &CMainWidget::sig_DelDevice, m_alarmNotice, &CAlarmNoticeWidget::slot_delDevice);
        connect(this, &CMainWidget::sig_UpdateDevice, m_alarmNotice, &CAlarmNoticeWidget::slot_UpDateDevice);
    }
    if (m_monitorOption != nullptr)
        connect(m_monitorOption, &CRTMonitorOption::sig_ShowAlarmMosaro, this, &CMainWidget::slot_ShowAlarmmosaro);
    ConnectUserDeviceModel();
}

// Records the login as an operation notice of the current user, stamped in seconds since the
// epoch. It runs after MakeConnections because a signal without a receiver is lost, and the notice
// bar and dialog are connected only there.
void CMainWidget::LogLogin()
{
    const QString user = CDataCenter::GetInstance()->GetCurrentUserName();
    InsertOperateInfo(mainwnd::LoginLogRecord(Tr("Tip.Login System"), user, QDateTime::currentSecsSinceEpoch()));
}
