/*
 * Builds the Business tab and moves its pages in and out of the right-hand area. The constructor
 * turns the offered tools into tool-box items and an index-to-kind map; choosing an item then
 * reaches switchPage, which takes the current page down and puts up the chosen kind's page,
 * creating and connecting it the first time. Pages are hidden rather than deleted, so
 * m_currentPage alone tells which one sits in the right layout. Alarm linkage takes its own path
 * because it needs the TV-wall page and decides for itself when to show.
 */
#include "app/mainwnd/business/BusManagePage.h"

#include "app/alarm/AlarmLinkagePage.h"
#include "app/alarm/AlarmSourceList.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/emap/EMapEditPage.h"
#include "app/plans/MonitorPlanWidget.h"
#include "app/plans/MonitorTaskList.h"
#include "app/plans/StorePlanPage.h"
#include "app/tvwall/TVWallOption.h"
#include "app/tvwall/TVWallPage.h"
#include "app/widgets/containers/MyToolBox.h"
#include "app/widgets/lists/MyListItem.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Item type the tool box draws its headers with.
constexpr int kToolBoxItemType = 0;

}  // namespace

// The tool box is filled once, here, so a right gained or lost later does not change the items of
// an existing page.
CBusManagePage::CBusManagePage(QWidget* parent, std::function<bool(int right)> hasRight) : QWidget(parent)
{
    setObjectName(QStringLiteral("CBusManagePage"));
    resize(804, 448);
    m_pageLayout = new QHBoxLayout(this);
    m_pageLayout->setObjectName(QStringLiteral("pageLayout"));
    m_pageLayout->setSpacing(0);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_options = new QWidget(this);
    m_options->setObjectName(QStringLiteral("Options"));
    m_options->setMinimumWidth(180);
    m_options->setMaximumWidth(210);
    m_optionLayout = new QVBoxLayout(m_options);
    m_optionLayout->setObjectName(QStringLiteral("optionLayout"));
    m_optionLayout->setContentsMargins(0, 0, 1, 0);
    m_right = new QWidget(this);
    m_right->setObjectName(QStringLiteral("widget"));
    m_right->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_rightLayout = new QHBoxLayout(m_right);
    m_rightLayout->setObjectName(QStringLiteral("rightLayout"));
    m_rightLayout->setSpacing(0);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_pageLayout->addWidget(m_options);
    m_pageLayout->addWidget(m_right);

    // An empty std::function throws when called, so the fallback has to be in place before
    // OfferedTools uses it.
    if (!hasRight)
        hasRight = [](int right) { return CDataCenter::GetInstance()->HasRight(right); };
    m_toolBox = new CMyToolBox(this);
    const std::vector<business::ToolItem> offered = business::OfferedTools(hasRight);
    const CInitLanguage* language = CInitLanguage::GetInstance();
    // Items are added in the order of `offered`, so an item's position equals its key in m_kinds.
    // If only right 0 is missing, the tour plan drops out and index 1 is the TV wall, not the tour
    // plan.
    for (const business::ToolItem& tool : offered)
        m_toolBox->addItem(language->Translate(QLatin1String(tool.titleKey)), MakeLeftPane(tool.kind),
                           kToolBoxItemType);
    m_kinds = business::ItemKinds(offered);
    m_optionLayout->addWidget(m_toolBox);
    m_pageLayout->setAlignment(Qt::AlignLeft);

    // Needs both panes and their layouts, and replaces some of the sizes and margins set above.
    ApplySkin();
    // Connected after the items and m_kinds are complete, so nothing the tool box emits while
    // being filled reaches switchPage.
    connect(m_toolBox, qOverload<int>(&CMyToolBox::currentItemChanged), this, &CBusManagePage::switchPage);
    connect(m_toolBox, qOverload<QWidget*>(&CMyToolBox::currentItemChanging), this, &CBusManagePage::onSwitchPre);
}

CBusManagePage::~CBusManagePage() = default;

// Keeps the pane in its member where later wiring needs it. A tool that is not offered never gets
// here and its member stays null, which is why the other methods test these pointers.
QWidget* CBusManagePage::MakeLeftPane(business::ToolKind kind)
{
    switch (kind) {
    case business::kStoragePlan:
        return new QWidget(this);
    case business::kTourPlan:
        return m_taskList = new CMonitorTaskList(this);
    case business::kTvWall:
        return m_tvWallOption = new CTVWallOption(this);
    case business::kEMap:
        return m_emapItem = new QWidget(this);
    case business::kAlarmLinkage:
        return m_alarmSources = new CAlarmSourceList(this);
    }
    return nullptr;
}

void CBusManagePage::ApplySkin()
{
    CAppContext* context = CAppContext::GetInstance();
    const SKIN_VALUES& skin = context->m_skin;
    // Both widgets leave the layout and come back in reverse order, which puts the options on the
    // right; removing a widget from a layout does not delete it.
    if (skin.sidePanelPlacement != 0) {
        m_pageLayout->removeWidget(m_options);
        m_pageLayout->removeWidget(m_right);
        m_pageLayout->addWidget(m_right);
        m_pageLayout->addWidget(m_options);
    }
    // A fixed width overrides the 180 to 210 range from the constructor; zero or less keeps that
    // range.
    if (skin.playbackSideWidth > 0)
        m_options->setFixedWidth(skin.playbackSideWidth);
    const CONTENT_MARGINS& m = skin.playbackSideMargins;
    m_optionLayout->setContentsMargins(m.left, m.top, m.right, m.bottom);
    // The selector names the Options object, so the border is not inherited by the panes inside
    // it.
    m_options->setStyleSheet(QStringLiteral("QWidget#Options{border-right:1px solid gray;%1}")
                                 .arg(context->GetStyleValue(QStringLiteral("/MultiView/MAIN_BKGround"),
                                                             QStringLiteral("OEMStyle.conf"))));
}

void CBusManagePage::slot_showBusImage()
{
    show();
    // Every showing starts again at the first tool.
    m_toolBox->setCurrentItem(0);
    m_toolBox->show();
}

void CBusManagePage::onSwitchPre(QWidget* leaving)
{
    // The null test on `leaving` matters: without the e-map right m_emapItem is null too, and the
    // two would compare equal. The editor is null until the e-map is first chosen.
    if (leaving != nullptr && leaving == m_emapItem && m_emapEditor != nullptr)
        m_emapEditor->onShowWaringMesaage();
}

// The page keeps its parent and its contents, so choosing its tool again brings back the same
// object.
void CBusManagePage::TakeDownCurrent()
{
    if (m_currentPage == nullptr)
        return;
    m_currentPage->hide();
    m_rightLayout->removeWidget(m_currentPage);
    m_currentPage = nullptr;
}

void CBusManagePage::ShowInRight(QWidget* page)
{
    // Into the layout first: taking the page into the right-hand widget would hide it again.
    m_rightLayout->addWidget(page);
    page->show();
    m_currentPage = page;
}

void CBusManagePage::switchPage(int index)
{
    // An index without a tool, such as -1 for no item, returns before anything is taken down, so
    // the current page stays.
    const auto found = m_kinds.find(index);
    if (found == m_kinds.end())
        return;
    // Has to branch off before TakeDownCurrent, because OpenAlarmLinkage looks at m_currentPage to
    // see whether its own page is already up.
    if (found->second == business::kAlarmLinkage) {
        OpenAlarmLinkage();
        return;
    }
    TakeDownCurrent();
    QWidget* page = RightPageOf(found->second);
    // Selected only after RightPageOf has connected the list to the editor, so the editor can
    // follow the selection even on the first visit.
    if (found->second == business::kTourPlan && m_taskList != nullptr)
        m_taskList->setCurrentIndex(0);
    ShowInRight(page);
}

// Each page's connections are made in the branch that creates it; made on every call, they would
// pile up and run the slots several times per signal.
QWidget* CBusManagePage::RightPageOf(business::ToolKind kind)
{
    switch (kind) {
    case business::kStoragePlan:
        if (m_storePlan == nullptr) {
            m_storePlan = new CStorePlanPage(this);
            connect(m_storePlan, &CStorePlanPage::sig_SendBackUpProgressInfo, this,
                    &CBusManagePage::sig_sendBackProgressInfo);
            connect(this, &CBusManagePage::sig_UpdateDevice, m_storePlan, &CStorePlanPage::slot_UpdateDevice);
        }
        return m_storePlan;
    case business::kTourPlan:
        if (m_planEditor == nullptr) {
            m_planEditor = new CMonitorPlanWidget(this);
            if (m_taskList != nullptr) {
                connect(m_taskList, &CListManageBase::itemCreated, m_planEditor, &CMonitorPlanWidget::newTaskCreated);
                connect(m_taskList, qOverload<CMyListItem*>(&CMyCtrlList::currentItemChanged), m_planEditor,
                        &CMonitorPlanWidget::changeCurrentTask);
                connect(m_planEditor, &CMonitorPlanWidget::taskNameChanged, m_taskList,
                        &CMonitorTaskList::setCurrentItemText);
                connect(m_planEditor, &CMonitorPlanWidget::saveAll, m_taskList, &CMonitorTaskList::onSaveTasks);
            }
        }
        return m_planEditor;
    case business::kTvWall:
        if (m_tvWallPage == nullptr)
            BuildTvWallPage();
        return m_tvWallPage;
    case business::kEMap:
        if (m_emapEditor == nullptr)
            m_emapEditor = new CEMapEditPage(this);
        return m_emapEditor;
    case business::kAlarmLinkage:
        break;
    }
    return nullptr;
}

// Also called when alarm linkage is opened first, so the page may exist without ever being shown.
// The explicit hide keeps it from appearing together with its parent; ShowInRight reveals it
// later.
void CBusManagePage::BuildTvWallPage()
{
    m_tvWallPage = new CTVWallPage(this);
    m_tvWallPage->hide();
    // A user with the alarm linkage right but not the TV-wall right gets the page without an
    // option pane to connect.
    if (m_tvWallOption != nullptr)
        connect(m_tvWallOption, &CTVWallOption::editModeChanged, m_tvWallPage, &CTVWallPage::changeEditMode);
}

void CBusManagePage::OpenAlarmLinkage()
{
    // The alarm linkage page takes its decoder settings from the TV-wall page.
    if (m_tvWallPage == nullptr)
        BuildTvWallPage();
    if (m_currentPage != nullptr) {
        // Compared before TakeDownCurrent, which resets m_currentPage to null.
        const bool wasAlarmPage = m_currentPage == m_alarmLinkage;
        TakeDownCurrent();
        // Any other page has merely been cleared away by now and the opening goes on. For the
        // alarm page, index -1 has no entry in m_kinds, so a switchPage call for it would do
        // nothing.
        if (wasAlarmPage) {
            // Choosing the alarm item while its page shows closes it.
            m_toolBox->setCurrentItem(-1);
            return;
        }
    }
    if (m_alarmLinkage == nullptr) {
        m_alarmLinkage = new CAlarmLinkagePage(this);
        m_alarmLinkage->hide();
        if (m_alarmSources != nullptr) {
            connect(m_alarmSources, &CAlarmSourceList::sig_ShowCurrentAlarmLinkInfo, m_alarmLinkage,
                    &CAlarmLinkagePage::slot_ShowCurrentAlarmLinkInfo);
            connect(m_alarmSources, &CAlarmSourceList::sig_ShowAlarmPage, m_alarmLinkage,
                    &CAlarmLinkagePage::slot_ShowAlarmPage);
            connect(m_alarmLinkage, &CAlarmLinkagePage::sig_saveAlarmSource, m_alarmSources,
                    &CAlarmSourceList::slot_saveAlarmSource);
            connect(this, &CBusManagePage::sig_RefreshAlarmSourceList, m_alarmSources,
                    &CAlarmSourceList::slot_refreshAllAlarmList);
            connect(m_alarmSources, &CAlarmSourceList::sig_sendBackProgressInfo, this,
                    &CBusManagePage::sig_sendBackProgressInfo);
        }
        // Needs no null test, since the TV-wall page was ensured at the top.
        connect(m_tvWallPage, &CTVWallPage::updateDecorderSetting, m_alarmLinkage, &CAlarmLinkagePage::slot_updateDecoder);
        connect(m_alarmLinkage, &CAlarmLinkagePage::sig_sendBackProgressInfo, this,
                &CBusManagePage::sig_sendBackProgressInfo);
    }
    // Emitted after the connections, so the first opening refreshes the source list as well; a
    // choice that closes the page has returned before this.
    emit sig_RefreshAlarmSourceList();
    // Added but not shown: the page shows itself when the source list asks for it.
    m_rightLayout->addWidget(m_alarmLinkage);
    // Recorded even while the page is still hidden, so the next choice takes it out of the layout
    // or, for the alarm item, closes it.
    m_currentPage = m_alarmLinkage;
}
