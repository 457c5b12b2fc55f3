// The playback window itself: form, skin, tab bar, window buttons, full screen, page switch and
// wiring, and the tree upkeep the main window asks for.
#include "app/playback/PlayBackDlg.h"

#include "app/bus/handles/PlaybackHandle.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/core/util/DebugPrint.h"
#include "app/media/DecodeChannel.h"
#include "app/media/DecodeChannelPool.h"
#include "app/playback/DevRecordSearchWidget.h"
#include "app/playback/DownloadList.h"
#include "app/playback/DownloadService.h"
#include "app/playback/LocalRecordSearchWidget.h"
#include "app/playback/PlaybackConstants.h"
#include "app/playback/SearchResultFrame.h"
#include "app/store/LocalRecordIndex.h"
#include "app/widgets/MaximiseToggle.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/MyToolBox.h"
#include "app/widgets/containers/ToolBoxItem.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace playback;

namespace {

// A tab's id is its index in both arrays below, its id in the button group and the page number
// sent to the main window, so the order must match everywhere.
constexpr int kTabCount = 6;
constexpr int kTabPlayback = 1;
// Width in pixels of the strip that brings hidden bars back in full screen; for the top edge that
// is y below 3.
constexpr int kEdge = 3;
constexpr const char* kTabNames[kTabCount] = {"tabpage_Monitor",     "tabpage_PlayBack",       "tabpage_PersonnelManage",
                                              "tabpage_DevManage",   "tabpage_BusinessManage", "tabpage_SystemManage"};
constexpr const char* kTabKeys[kTabCount] = {"Playback.Monitor",      "Playback.Playback", "Playback.UserManage",
                                             "Playback.DeviceManage", "Playback.Business", "Playback.SystemManage"};
// User right bits.
constexpr int kRightPlans = 0;
constexpr int kRightPlayback = 1;
constexpr int kRightBackup = 3;
constexpr int kRightDevices = 4;
constexpr int kRightLinkage = 6;
constexpr int kRightMap = 7;
constexpr int kLocalFileKind = 3;
// The least height of a tool-box header, whatever its skin picture gives.
constexpr int kToolBoxHeaderHeight = 24;

// Set by the constructor and cleared by the destructor, so Instance returns null while no playback
// window exists.
CPlayBackDlg* g_playbackDlg = nullptr;

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

QString Style(const char* key)
{
    return CAppContext::GetInstance()->GetStyleValue(QLatin1String(key), QStringLiteral("OEMStyle.conf"));
}

// Creates a child that its parent owns and names it. The names matter: style sheets such as
// QWidget#left select widgets by them.
template <typename W>
W* Named(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

CPlayBackDlg* CPlayBackDlg::Instance()
{
    return g_playbackDlg;
}

// The order of the steps matters. The form comes before the layout and skin that change it, the
// pages before the surfaces taken from the grid, and the connections last, when all senders and
// receivers exist.
CPlayBackDlg::CPlayBackDlg(QWidget* parent)
    : QDialog(parent),
      m_main(parent),
      m_handle(*CPlaybackHandle::GetInstance()),
      m_store(*CPlaybackStore::GetInstance()),
      m_timeBar(core::kTimeBarSeconds, 0)
{
    g_playbackDlg = this;
    // Qt can carry custom types through queued signals only once they are registered, so this
    // comes before any connection is made.
    RegisterPlaybackMetaTypes();
    RegisterMosaroValueTypes();
    BuildForm();
    ApplyMainLayout();
    // Without a parent the window's own geometry stands in for the main window's.
    m_normalGeometry = parent != nullptr ? parent->geometry() : geometry();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    ApplySkin();
    RetranslateTabs();
    BuildPages();
    ApplyRights();
    RegisterSurfaces();
    // The handle learns of the dialog only after the grid and its surfaces are in place.
    m_handle.SetPlaybackDlg(this);
    MakeConnections();
    ResetTimeBar();
}

CPlayBackDlg::~CPlayBackDlg()
{
    // The handle drops its pointer first, so it no longer holds a dialog that is being torn down.
    m_handle.SetPlaybackDlg(nullptr);
    std::lock_guard<std::recursive_mutex> lock(CAppContext::GetInstance()->WndLock());
    // The cell widgets are destroyed with the dialog's children, after this body has run, so their
    // surfaces are withdrawn here while they still exist. The lock guards the window records
    // against other users during the change.
    for (int n = 0; n < kCellCount; ++n)
        CAppContext::GetInstance()->SetPlaybackWndSurface(nullptr, 0, n);
    // A second dialog may have taken over the pointer, and its entry must stay.
    if (g_playbackDlg == this)
        g_playbackDlg = nullptr;
}

// Lays the window out as a grid: the top bar spans both columns in row 0, the side and the display
// share row 1, and the status bar spans row 3. Only the display's column and row stretch, so the
// extra space goes to it.
void CPlayBackDlg::BuildForm()
{
    setObjectName(QStringLiteral("CPlayBackDlg"));
    resize(1046, 772);
    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setHorizontalSpacing(1);
    m_gridLayout->setVerticalSpacing(0);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);

    topWiget = Named<QWidget>(this, "topWiget");
    topWiget->setFixedHeight(64);
    auto* topGrid = new QGridLayout(topWiget);
    topGrid->setSpacing(0);
    topGrid->setContentsMargins(0, 0, 0, 0);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(0);
    TextLogoWidget = Named<QWidget>(topWiget, "TextLogoWidget");
    TextLogoWidget->setMinimumSize(400, 0);
    TextLogoWidget->setMaximumSize(400, 40);
    m_topWidget = Named<QWidget>(topWiget, "m_topWidget");
    m_topWidget->setMaximumHeight(40);
    titleLine->addWidget(TextLogoWidget);
    titleLine->addWidget(m_topWidget);
    topGrid->addLayout(titleLine, 0, 0);
    sysButton = Named<QWidget>(m_topWidget, "sysButton");
    // This box belongs to no layout, so its place is only a starting value; eventFilter moves it
    // to the right end whenever the title area is resized.
    sysButton->setGeometry(400, 0, 87, 16);
    auto* sysLine = new QHBoxLayout(sysButton);
    sysLine->setContentsMargins(0, 0, 0, 0);
    // The leading stretch keeps the three buttons at the right end of the box.
    sysLine->addStretch();
    Minibtn = Named<CPictureButton>(sysButton, "Minibtn");
    maxBtn = Named<CPictureButton>(sysButton, "maxBtn");
    maxBtn->setCheckable(true);
    closeBtn = Named<CPictureButton>(sysButton, "closeBtn");
    for (CPictureButton* button : {Minibtn, maxBtn, closeBtn}) {
        button->setStyleSheet(QStringLiteral("QToolButton{border:0px;}"));
        sysLine->addWidget(button);
    }
    CAppContext* context = CAppContext::GetInstance();
    const SKIN_VALUES& skin = context->m_skin;
    // Skin sizes of zero or less count as not set and leave the default size alone; width and
    // height must both be given.
    if (skin.sysButtonWidth > 0 && skin.sysButtonHeight > 0)
        sysButton->setFixedSize(skin.sysButtonWidth, skin.sysButtonHeight);
    if (skin.sysSingleButtonWidth > 0 && skin.sysSingleButtonHeight > 0) {
        for (CPictureButton* button : {Minibtn, maxBtn, closeBtn})
            button->setFixedSize(skin.sysSingleButtonWidth, skin.sysSingleButtonHeight);
    }
    sysLine->setSpacing(skin.sysButtonSpacing);

    tabWidget_3 = Named<QWidget>(topWiget, "tabWidget_3");
    auto* tabLine = new QHBoxLayout(tabWidget_3);
    tabLine->setContentsMargins(0, 0, 0, 0);
    tabLine->setSpacing(0);
    for (int id = 0; id < kTabCount; ++id) {
        m_tabs[id] = Named<QToolButton>(tabWidget_3, kTabNames[id]);
        m_tabs[id]->setFocusPolicy(Qt::NoFocus);
        tabLine->addWidget(m_tabs[id]);
    }
    // The expanding spacer pushes the full screen button to the right end, away from the tabs.
    tabLine->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    tabpage_fullScreen = Named<QToolButton>(tabWidget_3, "tabpage_fullScreen");
    tabpage_fullScreen->setFocusPolicy(Qt::NoFocus);
    tabpage_fullScreen->setCheckable(true);
    tabLine->addWidget(tabpage_fullScreen);
    topGrid->addWidget(tabWidget_3, 1, 0);
    m_gridLayout->addWidget(topWiget, 0, 0, 1, 2);

    left = Named<QWidget>(this, "left");
    left->setFixedWidth(250);
    leftLayout = new QVBoxLayout(left);
    m_disPlayWidget = Named<QWidget>(this, "m_disPlayWidget");
    verticalLayout = new QVBoxLayout(m_disPlayWidget);
    verticalLayout->setSpacing(3);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->addWidget(left, 1, 0);
    m_gridLayout->addWidget(m_disPlayWidget, 1, 1);
    statusBar = Named<QWidget>(this, "statusBar");
    statusBar->setFixedHeight(25);
    m_gridLayout->addWidget(statusBar, 3, 0, 1, 2);
    m_gridLayout->setColumnStretch(1, 1);
    m_gridLayout->setRowStretch(1, 1);
}

// Applies the skin's margins, spacing and side placement to the finished form. Placement 0 keeps
// the side on the left; any other value swaps the two columns.
void CPlayBackDlg::ApplyMainLayout()
{
    CAppContext* context = CAppContext::GetInstance();
    const SKIN_VALUES& skin = context->m_skin;
    if (skin.playbackSideWidth > 0)
        left->setFixedWidth(skin.playbackSideWidth);
    leftLayout->setContentsMargins(skin.playbackSideMargins.left, skin.playbackSideMargins.top,
                                   skin.playbackSideMargins.right, skin.playbackSideMargins.bottom);
    if (skin.sidePanelPlacement == 0) {
        if (context->GetOEMType() == core::kOemTolvane)
            TextLogoWidget->setMinimumSize(465, 40);
        m_gridLayout->setContentsMargins(skin.mainMarginLeft, skin.mainMarginTop, skin.mainMarginRight,
                                         skin.mainMarginBottom);
        m_gridLayout->setSpacing(skin.mainSpacing);
        return;
    }
    // Both widgets leave the grid before they are added again, so that no cell holds two of them
    // during the swap.
    m_gridLayout->removeWidget(left);
    m_gridLayout->removeWidget(m_disPlayWidget);
    m_gridLayout->addWidget(left, 1, 1);
    m_gridLayout->addWidget(m_disPlayWidget, 1, 0);
    // The stretch has to move along with the display; otherwise the side's column would take the
    // extra width.
    m_gridLayout->setColumnStretch(1, 0);
    m_gridLayout->setColumnStretch(0, 1);
    m_gridLayout->setContentsMargins(skin.mainMarginLeft, skin.mainMarginTop, skin.mainMarginRight,
                                     skin.mainMarginBottom);
    m_gridLayout->setHorizontalSpacing(skin.mainSpacing);
    if (context->GetOEMType() == core::kOemMorvik) {
        auto* tabLine = static_cast<QHBoxLayout*>(tabWidget_3->layout());
        tabLine->removeWidget(tabpage_fullScreen);
        // Once the button is taken out, the tabs hold positions 0 to 5 and the spacer position 6.
        // Inserting at 6 puts the button right after the last tab and before the spacer.
        tabLine->insertWidget(kTabCount, tabpage_fullScreen);
    }
}

void CPlayBackDlg::ApplySkin()
{
    CAppContext* context = CAppContext::GetInstance();
    const QString pictures = QStringLiteral("PicSetting.Conf");
    context->SkinPictureButton(Minibtn, QStringLiteral("MainWig_Min_Btn"), pictures);
    context->SkinPictureButton(closeBtn, QStringLiteral("MainWig_Close_Btn"), pictures);
    context->SkinPictureButton(maxBtn, QStringLiteral("MainWig_MaxNorm_Chk"), pictures);
    const QString background = Style("MultiView/MAIN_BKGround");
    const QString logo = CDataCenter::GetInstance()->GetProgramFolder() + QStringLiteral("/../Resources/VIZLogoText.png");
    const QPixmap logoPicture(logo);
    // Both title widgets take the height of the logo so their backgrounds line up; if the picture
    // cannot be loaded, the heights from BuildForm stay.
    if (!logoPicture.isNull()) {
        TextLogoWidget->setFixedHeight(logoPicture.height());
        m_topWidget->setFixedHeight(logoPicture.height());
    }
    TextLogoWidget->setStyleSheet(QStringLiteral("QWidget{background-image:url(%1);}").arg(logo));
    m_topWidget->setStyleSheet(QStringLiteral("QWidget#m_topWidget{background-image:url(%1);}")
                                   .arg(context->GetIconPath(QStringLiteral("titleBack"), QStringLiteral("MainWnd"))));
    // This filter stays installed for the life of the window, because the window buttons depend on
    // the resize events also outside full screen.
    m_topWidget->installEventFilter(this);
    TextLogoWidget->installEventFilter(this);
    // The selector limits the background to the side itself; without it the child widgets would
    // inherit the picture.
    left->setStyleSheet(QStringLiteral("QWidget#left{%1}").arg(background));
    topWiget->setStyleSheet(Style("/MultiView/mainwidget_topWiget"));
    tabWidget_3->setStyleSheet(Style("/MultiView/mainwidget_tabWidget"));
    statusBar->setStyleSheet(Style("/MultiView/mainwidget_statusBar"));
    m_disPlayWidget->setStyleSheet(QStringLiteral("QWidget#m_disPlayWidget{%1}").arg(Style("/MultiView/MAIN_CTGround")));
}

void CPlayBackDlg::RetranslateTabs()
{
    for (int id = 0; id < kTabCount; ++id)
        m_tabs[id]->setText(Tr(kTabKeys[id]));
    // The label follows the current state, so setting the texts again during full screen keeps the
    // exit wording.
    tabpage_fullScreen->setText(Tr(m_fullScreen ? "Tab.ExitFullScreen" : "Tab.FullScreen"));
}

// Creates the search pages, the result list, the video grid and the download list. The search
// pages sit in the tool box on the side, while the grid and the download list take turns in the
// display area.
void CPlayBackDlg::BuildPages()
{
    m_toolBox = new CMyToolBox(this);
    leftLayout->addWidget(m_toolBox);
    m_resultList = new CSearchResultFrame(this);
    m_resultList->hide();
    // The sink looks up the download list when it is called, not now. That list is created further
    // down, so no task may be handed over before this method has ended.
    m_resultList->SetTaskSink([this](std::unique_ptr<DOWNLOAD_TASK> task) { return AddDownloadTask(std::move(task)); });

    CPlaybackHandle* handle = &m_handle;
    m_devPanel = new CDevRecordSearchWidget(this, m_store, [handle](int id, int flag) {
        // The flag is narrowed to one byte, so it has to lie between 0 and 255.
        handle->QueryRecordFiles(id, static_cast<uint8_t>(flag));
    });
    m_devPanel->SetTaskSink([this](std::unique_ptr<DOWNLOAD_TASK> task) { return AddDownloadTask(std::move(task)); });
    // Connected here and not in MakeConnections, because the signal is already sent later in this
    // method and the panel would miss that first cell count.
    connect(this, &CPlayBackDlg::sig_ShowwndNo, m_devPanel, &CDevRecordSearchWidget::slot_ShowWndNo);
    m_toolBox->addItem(Tr("Playback.Device record"), m_devPanel, 1);

    CAppContext* context = CAppContext::GetInstance();
    m_localPanel = new CLocalRecordSearchWidget(
        this,
        [](const KD_Record_Query_Info& query, KD_Record_Result_Info* out, int capacity) {
            return CLocalRecordIndex::GetInstance()->QueryRecords(query, out, capacity);
        },
        [context](int* wnd, float* position) {
            // One lock covers the active cell number, its record and the channel's position, so
            // all three belong to the same moment.
            std::lock_guard<std::recursive_mutex> lock(context->WndLock());
            const int current = context->m_nActivePlaybackWnd;
            const CPlayWndInfo* record = context->GetPlaybackWndInfo(current);
            if (record == nullptr || record->nState != kLocalFileKind)
                return false;
            // Playback cell n uses decode channel n + 64 in the pool: cell 0 reads channel 64 and
            // cell 5 channel 69.
            CDecodeChannel* channel = CDecodeChannelPool::GetInstance()->GetChannel(current + 64);
            if (channel == nullptr)
                return false;
            *wnd = current;
            *position = channel->GetPlayPos();
            return true;
        });
    m_toolBox->addItem(Tr("Playback.Local record"), m_localPanel, 1);
    // This page stays empty on purpose: opening it makes slot_switPage show the download list in
    // the large display area.
    m_toolBox->addItem(Tr("Playback.Download list"), new QWidget, 1);
    // The pages give way to the headers when the side is short, never the other way round.
    for (int i = 0; i < m_toolBox->count(); ++i)
        m_toolBox->item(i)->setMinimumHeight(std::max(m_toolBox->item(i)->sizeHint().height(), kToolBoxHeaderHeight));
    // The page signal is not connected yet, so this choice does not run slot_switPage, which needs
    // the grid created below.
    m_toolBox->setCurrentItem(0);

    CMosaro::SetLanguageFile(CInitLanguage::GetInstance()->GetLanguageFile());
    m_grid = new CMosaro(this, WND_TYPE_PLAYBACK, kCellCount);
    m_grid->SetShowWndNo(kCellCount);
    emit sig_ShowwndNo(kCellCount);
    verticalLayout->addWidget(m_grid);
    // Records what fills the display area, so that the first page switch knows what to take out.
    m_shown = m_grid;

    // The list gets a reference to this service, so the service has to be created first.
    m_downloads = std::make_unique<CDownloadService>(*context, *CDataCenter::GetInstance(), m_handle);
    m_downloadList = new CDownloadList(this, *m_downloads);
    m_downloadList->hide();

    m_tabGroup = new QButtonGroup(this);
    for (int id = 0; id < kTabCount; ++id)
        m_tabGroup->addButton(m_tabs[id], id);
    m_tabGroup->setExclusive(true);
    // Only this tab can be checked. The others act as plain push buttons, so a click on them
    // reports an id but leaves this tab marked.
    m_tabs[kTabPlayback]->setCheckable(true);
    m_tabs[kTabPlayback]->setChecked(true);
}

// Hides the tabs a user may not open; an administrator keeps them all. Tab 2 is hidden from
// everyone else without asking for a right, and tab 4 appears when at least one of its four rights
// is held.
void CPlayBackDlg::ApplyRights()
{
    CDataCenter* center = CDataCenter::GetInstance();
    if (center->IsAdmin())
        return;
    m_tabs[2]->hide();
    m_tabs[3]->setVisible(center->HasRight(kRightDevices));
    m_tabs[kTabPlayback]->setVisible(center->HasRight(kRightPlayback));
    m_tabs[4]->setVisible(center->HasRight(kRightPlans) || center->HasRight(kRightBackup) ||
                          center->HasRight(kRightLinkage) || center->HasRight(kRightMap));
}

// Gives the context one native window per cell to draw on, under the lock that guards the cell
// records. Calling winId makes Qt create the native window if the widget has none yet.
void CPlayBackDlg::RegisterSurfaces()
{
    CAppContext* context = CAppContext::GetInstance();
    std::lock_guard<std::recursive_mutex> lock(context->WndLock());
    for (int n = 0; n < kCellCount; ++n) {
        auto* surface = static_cast<QWidget*>(m_grid->GetHWND(n));
        if (surface != nullptr)
            context->SetPlaybackWndSurface(surface, surface->winId(), n);
    }
}

// Joins the grid, the panels, the result list and the handle. It must run just once, since a
// repeated connection would make each slot run twice for one signal.
void CPlayBackDlg::MakeConnections()
{
    connect(m_toolBox, qOverload<QWidget*>(&CMyToolBox::currentItemChanged), this, &CPlayBackDlg::slot_switPage);
    connect(m_grid, &CMosaro::sig_activeWnd, this, &CPlayBackDlg::slot_onActiveWnd);
    connect(m_tabGroup, &QButtonGroup::idClicked, this, &CPlayBackDlg::slot_btnClicked);
    // Both the grid and the handle can change the active cell, and both end in the same slot.
    connect(&m_handle, &CPlaybackHandle::sig_activeWnd, this, &CPlayBackDlg::slot_onActiveWnd);
    connect(tabpage_fullScreen, &QToolButton::clicked, this, &CPlayBackDlg::slot_fullScreen);
    connect(Minibtn, &QToolButton::clicked, this, &CPlayBackDlg::on_Minibtn_clicked);
    connect(maxBtn, &QToolButton::clicked, this, &CPlayBackDlg::on_maxBtn_clicked);
    connect(closeBtn, &QToolButton::clicked, this, &CPlayBackDlg::on_closeBtn_clicked);
    connect(m_grid, &CMosaro::sig_SliderMoved, this, &CPlayBackDlg::slot_SliderMoved);
    connect(m_grid, &CMosaro::sig_VoiceChanged, this, &CPlayBackDlg::slot_VoiceChange);
    connect(m_grid, &CMosaro::sig_OnWndBtnClick, this, &CPlayBackDlg::slot_BtnClicked);
    connect(m_grid, &CMosaro::sig_OnRightMouseClick, this, &CPlayBackDlg::slot_OnRBtnWnd);
    connect(m_grid, &CMosaro::sig_RectanglePoint, this, &CPlayBackDlg::slot_RectanglePoint);
    connect(m_grid, &CMosaro::sig_SelectRegion, this, &CPlayBackDlg::slot_PlaybackRange);
    // The dialog sends many of these signals to itself. When a signal is emitted from another
    // thread, Qt's automatic connection queues the call, so the slot still runs in the window's
    // own thread.
    connect(this, &CPlayBackDlg::sig_wndPose, this, &CPlayBackDlg::slot_SetWndPose);
    connect(this, &CPlayBackDlg::sig_Messagebox, this, &CPlayBackDlg::slot_Messagebox);
    connect(this, &CPlayBackDlg::sig_ShowDevRecords, m_resultList, &CSearchResultFrame::slot_InsertRecords);
    connect(this, &CPlayBackDlg::sig_ResetWndBtnStatus, this, &CPlayBackDlg::slot_ResetWndBtnStatus);
    connect(this, &CPlayBackDlg::sig_SetSpeedInfo, this, &CPlayBackDlg::slot_SetSpeedInfo);
    connect(this, &CPlayBackDlg::sig_SetWndBtnStatus, this, &CPlayBackDlg::slot_SetWndBtnStatus);
    connect(this, &CPlayBackDlg::sig_SetWndMessage, this, &CPlayBackDlg::slot_SetWndMessage);
    connect(m_resultList, &CSearchResultFrame::sig_startfilePlayback, this, &CPlayBackDlg::slot_StartFilePlayback);
    connect(this, &CPlayBackDlg::sig_ClearSearchResult, m_resultList, &CSearchResultFrame::slot_ClearResult);
    // The local page's clear request goes through the dialog's own signal, which is connected to
    // the result list just above; the device page is connected to the list directly.
    connect(m_localPanel, &CLocalRecordSearchWidget::sig_ClearResult, this, &CPlayBackDlg::sig_ClearSearchResult);
    connect(m_localPanel, &CLocalRecordSearchWidget::sig_setWndPose, this, &CPlayBackDlg::slot_SetWndPose);
    // The number in the signal is used directly as the tool box index, so it depends on the order
    // in which BuildPages adds the pages.
    connect(m_devPanel, &CDevRecordSearchWidget::sig_PlayeMode, m_toolBox, qOverload<int>(&CMyToolBox::setCurrentItem));
    connect(m_localPanel, &CLocalRecordSearchWidget::sig_PlayeMode, m_toolBox, qOverload<int>(&CMyToolBox::setCurrentItem));
    connect(m_devPanel, &CDevRecordSearchWidget::sig_Searched, m_resultList, &CSearchResultFrame::slot_onSearched);
    connect(m_localPanel, &CLocalRecordSearchWidget::sig_Searched, m_resultList, &CSearchResultFrame::slot_onSearched);
    connect(m_devPanel, &CDevRecordSearchWidget::sig_MultiChecked, m_resultList, &CSearchResultFrame::slot_onMultiChecked);
    connect(m_devPanel, &CDevRecordSearchWidget::sig_changePlaybakViewType, this,
            &CPlayBackDlg::slot_changePlaybakViewType);
    connect(m_devPanel, &CDevRecordSearchWidget::sig_chanelListChange, m_resultList,
            &CSearchResultFrame::slot_chanelListChange);
    connect(m_devPanel, &CDevRecordSearchWidget::sig_chanelListChange, this, &CPlayBackDlg::slot_chanelListChange);
    connect(m_devPanel, &CDevRecordSearchWidget::sig_ClearResult, m_resultList, &CSearchResultFrame::slot_ClearResult);
    connect(m_localPanel, &CLocalRecordSearchWidget::sig_InsertRecords, m_resultList,
            &CSearchResultFrame::slot_InsertRecords);
    connect(m_devPanel, &CDevRecordSearchWidget::sig_showSearchResult, this, &CPlayBackDlg::slot_ShowSearchResult);
    connect(m_localPanel, &CLocalRecordSearchWidget::sig_showSearchResult, this, &CPlayBackDlg::slot_ShowSearchResult);
    connect(m_grid, &CMosaro::sig_TimerSliderdbClicked, this, &CPlayBackDlg::slot_StartTimePlayback);
    connect(m_grid, &CMosaro::sig_TimerSliderReleased, this, &CPlayBackDlg::slot_SeekTimePlayback);
    connect(this, &CPlayBackDlg::sig_FlushDownLoadStatus, this, &CPlayBackDlg::slot_FlushDownLoadStatus);
    // This one runs the other way: the result list asks the device page to show its last query
    // again.
    connect(m_resultList, &CSearchResultFrame::sig_ShowDevQueryResult, m_devPanel,
            &CDevRecordSearchWidget::slot_ShowLastQueryResult);
}

QToolButton* CPlayBackDlg::TabButton(int id) const
{
    return id >= 0 && id < kTabCount ? m_tabs[id] : nullptr;
}

// Shows the window, restores the top bar and brings the trees up to date. Full screen is set after
// show, because SetFullScreen itself picks the window state and, when it is switched off with a
// main window present, takes over that window's geometry.
void CPlayBackDlg::ShowAt(const QRect& geometry, bool fullScreen)
{
    setGeometry(geometry);
    show();
    SetFullScreen(fullScreen);
    topWiget->show();
    // Devices that came online while the window was hidden join the trees.
    m_devPanel->Tree()->setUpdatesEnabled(false);
    // Each step of the walk hands out a counted reference, so the id is read first and the device
    // is released before the trees are touched.
    for (DEVICE_INFO* device = CDataCenter::GetInstance()->FirstDevice(); device != nullptr;
         device = CDataCenter::GetInstance()->NextDevice()) {
        const int id = device->ID;
        device->Release();
        m_devPanel->InsertDevice(id);
        m_localPanel->InsertDevice(id);
    }
    // Repainting was off during the inserts, so the device tree is drawn once and not for every
    // device.
    m_devPanel->Tree()->setUpdatesEnabled(true);
}

// Changes only the button. setChecked does not emit clicked, so on_maxBtn_clicked does not run and
// the window keeps its size; applyState updates the picture to match.
void CPlayBackDlg::SetMaxBtnChecked(bool checked)
{
    maxBtn->setChecked(checked);
    maxBtn->applyState(checked ? 4 : 0);
}

bool CPlayBackDlg::MaxBtnChecked() const
{
    return maxBtn->isChecked();
}

// Leaves playback for another main page. Playback is stopped and the window hidden before the main
// window hears of the change, and a click on the playback tab itself does nothing.
void CPlayBackDlg::slot_btnClicked(int id)
{
    if (id == kTabPlayback)
        return;
    m_handle.StopAllWindows();
    hide();
    // The result list is hidden separately so it does not stay behind or come back by itself with
    // the window.
    m_resultList->hide();
    emit sig_changeMainPage(id);
    // The playback tab is marked again so that it is the checked one when this window is next
    // shown.
    m_tabs[kTabPlayback]->setChecked(true);
}

void CPlayBackDlg::on_Minibtn_clicked()
{
    showMinimized();
}

void CPlayBackDlg::on_maxBtn_clicked(bool checked)
{
    // The stored geometry is what the window returns to when it leaves the maximised state.
    widgets::ToggleMaximised(this, checked, m_normalGeometry);
}

void CPlayBackDlg::on_closeBtn_clicked()
{
    m_handle.StopAllWindows();
    hide();
}

void CPlayBackDlg::slot_fullScreen(bool on)
{
    SetFullScreen(on);
}

// Enters or leaves full screen and keeps the button, its text and m_fullScreen in step. Entering
// hides the side but leaves the top bar up until the pointer leaves it; mouseMoveEvent brings
// either back at its edge.
void CPlayBackDlg::SetFullScreen(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(this), m_disPlayWidget, static_cast<QWidget*>(m_grid),
                       static_cast<QWidget*>(m_downloadList)})
        w->setMouseTracking(on);
    // setChecked does not emit clicked, so this does not call slot_fullScreen again when the
    // change comes from code.
    tabpage_fullScreen->setChecked(on);
    if (on) {
        // Entering twice in a row does no harm, because Qt keeps a filter object once per widget
        // however often it is installed.
        for (QWidget* w : {m_disPlayWidget, topWiget, left, static_cast<QWidget*>(m_downloadList)})
            w->installEventFilter(this);
        showFullScreen();
        m_fullScreen = true;
        tabpage_fullScreen->setText(Tr("Tab.ExitFullScreen"));
        left->hide();
        return;
    }
    // The filter on m_topWidget is not in this list and must stay, since it keeps the window
    // buttons in place.
    for (QWidget* w : {m_disPlayWidget, topWiget, left, static_cast<QWidget*>(m_downloadList)})
        w->removeEventFilter(this);
    showNormal();
    // The window returns to the main window's place and size, not to those it had before full
    // screen.
    if (m_main != nullptr)
        setGeometry(m_main->geometry());
    m_fullScreen = false;
    tabpage_fullScreen->setText(Tr("Tab.FullScreen"));
    // Either bar may have been hidden by a leave event, so both are shown again.
    left->show();
    topWiget->show();
}

// In full screen, shows the top bar or the side when the pointer reaches its edge; eventFilter
// hides them again. The side's edge depends on the skin: for a width of 1046 and a side on the
// right, x must be above 1043.
void CPlayBackDlg::mouseMoveEvent(QMouseEvent* event)
{
    DebugPrint("mousemove\n");
    if (m_fullScreen) {
        const QPoint at = event->position().toPoint();
        if (at.y() < kEdge)
            topWiget->show();
        const bool rightSide = CAppContext::GetInstance()->m_skin.sidePanelPlacement != 0;
        if ((!rightSide && at.x() < kEdge) || (rightSide && at.x() > width() - kEdge))
            left->show();
    }
    QDialog::mouseMoveEvent(event);
}

// Keeps the window buttons at the right end and hides the bars in full screen once the pointer
// leaves them. A title area 646 wide with a button box of 87 puts the box at 558, one pixel short
// of the edge. Events always go on to the base class, so none is swallowed here.
bool CPlayBackDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_topWidget && event->type() == QEvent::Resize)
        sysButton->move(m_topWidget->width() - sysButton->width() - 1, 0);
    else if (m_fullScreen && event->type() == QEvent::Leave && watched == topWiget)
        topWiget->hide();
    else if (m_fullScreen && event->type() == QEvent::Leave && watched == left)
        left->hide();
    return QDialog::eventFilter(watched, event);
}

// Swaps the widget in the display area to suit the opened page. Both search pages share the grid;
// any other page brings up the download list.
void CPlayBackDlg::slot_switPage(QWidget* page)
{
    if (m_shown != nullptr) {
        verticalLayout->removeWidget(m_shown);
        // Taking a widget out of a layout does not hide it, so it would otherwise remain visible
        // over the next one.
        m_shown->hide();
    }
    if (page == m_devPanel || page == m_localPanel) {
        m_shown = m_grid;
        verticalLayout->addWidget(m_grid);
        m_grid->show();
        RefreshViewType();
        return;
    }
    m_shown = m_downloadList;
    verticalLayout->addWidget(m_downloadList);
    m_downloadList->show();
}

// Both task sinks end here; the caller gives up ownership with the call.
bool CPlayBackDlg::AddDownloadTask(std::unique_ptr<DOWNLOAD_TASK> task)
{
    return m_downloadList->AddTask(std::move(task));
}

void CPlayBackDlg::slot_ShowSearchResult()
{
    m_resultList->show();
    // The window may already be open behind another one, so it is also brought to the front.
    m_resultList->raise();
}

// The type is a plain choice here, 0 for the device tree and anything else for the local one,
// unlike the bit masks of the next two slots.
void CPlayBackDlg::slot_InsertDev(long devId, int type)
{
    if (type == 0)
        m_devPanel->InsertDevice(devId);
    else
        m_localPanel->InsertDevice(devId);
}

// Removes a device from the trees named by the bits: 1 the device tree, 2 the local tree, 3 both.
// With bit 1 set, cells still playing from that device are stopped too.
void CPlayBackDlg::slot_DelGroupDev(long devId, long groupId, int typeBits)
{
    if ((typeBits & 1) != 0) {
        m_devPanel->RemoveDevice(devId, groupId);
        CAppContext* context = CAppContext::GetInstance();
        for (int n = 0; n < kCellCount; ++n) {
            bool played = false;
            {
                // The lock covers only the look at the record. The answer is copied out so that
                // the stop calls below run without this lock being held here.
                std::lock_guard<std::recursive_mutex> lock(context->WndLock());
                const CPlayWndInfo* record = context->GetPlaybackWndInfo(n);
                played = record != nullptr && record->nState == 2 && record->nDevID == devId;
            }
            if (!played)
                continue;
            // In synchronous play the cells run together, so a single hit stops them all and the
            // remaining cells need no check.
            if (m_handle.IsSyncPlay()) {
                m_handle.StopAllWindows();
                break;
            }
            m_handle.StopWindow(n);
        }
    }
    if ((typeBits & 2) != 0)
        m_localPanel->RemoveDevice(devId, groupId);
}

// Uses the same bits as slot_DelGroupDev, so 3 renames the group in both trees.
void CPlayBackDlg::slot_EditGroup(long groupId, int typeBits)
{
    if ((typeBits & 1) != 0)
        m_devPanel->RenameGroup(groupId);
    if ((typeBits & 2) != 0)
        m_localPanel->RenameGroup(groupId);
}

void CPlayBackDlg::slot_UpDateDevice(long devId)
{
    m_localPanel->UpdateDevice(devId);
}

void CPlayBackDlg::slot_Messagebox(QString title, QString message)
{
    TipsDlg prompt(this);
    prompt.ShowTips(message, title, true, 0);
}

// Takes a translation key, while slot_Messagebox expects finished text, so both strings are
// translated before they are passed on.
void CPlayBackDlg::Tip(const char* key)
{
    slot_Messagebox(Tr("System.Prompt"), Tr(key));
}

void CPlayBackDlg::slot_changePlaybakViewType(int type)
{
    // The cast does not check the number, so senders must pass a valid PlaybackViewType value.
    m_grid->ChangePlaybackViewType(static_cast<PlaybackViewType>(type));
}
