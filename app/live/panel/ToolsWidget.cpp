/*
 * Switches one grid cell between three pages and passes window changes, colour values and backup
 * settings to the pages that exist. The constructor opens the colour page, and the other two are
 * made when their tab is first clicked, then kept and reused. Values that arrive before a page
 * exists must therefore be stored here or read from the context when it is made. Signals from the
 * more-tools page leave through this class.
 */
#include "app/live/panel/ToolsWidget.h"

#include "app/bus/handles/HandleText.h"
#include "app/core/AppContext.h"
#include "app/core/PlayWndInfo.h"
#include "app/live/panel/ColorControlWidget.h"
#include "app/live/panel/PanelConstants.h"
#include "app/live/panel/PlanTaskWidget.h"
#include "app/live/panel/ToolsMoreWidget.h"
#include "app/live/ptz/SideSkin.h"
#include "app/live/ptz/WindowFacts.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

QToolButton* MakeTab(const char* key, QWidget* parent)
{
    auto* tab = new QToolButton(parent);
    tab->setCheckable(true);
    tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tab->setText(TranslateKey(key));
    return tab;
}

}  // namespace

CToolsWidget::CToolsWidget(QWidget* parent, live::LIVE_PANEL_DEPS deps, live::ITourRunner* runner)
    : QFrame(parent), m_deps(deps), m_runner(runner)
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_group = new QButtonGroup(this);
    // Exclusive means that checking one tab unchecks the others, so slot_tabChange has to deal
    // only with the pages.
    m_group->setExclusive(true);
    auto* bar = new QWidget(this);
    bar->setStyleSheet(live::MultiViewStyle(*m_deps.context, "RtMonitor_ToolsBtnGroup"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_btnPlanTask = MakeTab("Tools.PlanTask", bar);
    m_btnColor = MakeTab("Tools.ColorContral", bar);
    m_btnMore = MakeTab("Tools.More", bar);
    m_group->addButton(m_btnPlanTask);
    m_group->addButton(m_btnColor);
    m_group->addButton(m_btnMore);
    // The order in the bar is set here, colour first, and does not depend on the order in the
    // button group.
    row->addWidget(m_btnColor);
    row->addWidget(m_btnPlanTask);
    row->addWidget(m_btnMore);
    m_grid->addWidget(bar, 0, 0, 1, 4);
    m_grid->setAlignment(Qt::AlignTop);

    setFixedSize(live::kToolsWidth, live::kToolsHeight);
    setObjectName(QStringLiteral("ToolsWidget"));
    if (live::IsBlackEdition(*m_deps.context))
        setStyleSheet(QStringLiteral("background:rgb(0,0,0);"));
    else
        setStyleSheet(QStringLiteral("QFrame#ToolsWidget{%1}").arg(live::MultiViewStyle(*m_deps.context, "MAIN_BKGround")));
    // This comes after setFixedSize so that a nonzero side width replaces kToolsWidth while the
    // height stays kToolsHeight.
    if (const int width = live::SideContentWidth(*m_deps.context))
        setFixedWidth(width);

    // Checking a button from code does not emit buttonClicked, so the first page is opened by a
    // direct call.
    m_btnColor->setChecked(true);
    slot_tabChange(m_btnColor);
    connect(m_group, &QButtonGroup::buttonClicked, this, &CToolsWidget::slot_tabChange);
}

void CToolsWidget::slot_tabChange(QAbstractButton* btn)
{
    QWidget* page = nullptr;
    if (btn == m_btnPlanTask) {
        // Made without a parent; adding it to the grid below makes this panel its parent and
        // owner.
        if (m_planTask == nullptr)
            m_planTask = new CPlanTaskContralWidget(nullptr, m_deps, m_runner);
        page = m_planTask;
    } else if (btn == m_btnColor) {
        if (m_color == nullptr) {
            m_color = new CColorControlWidget(this, m_deps);
            connect(this, &CToolsWidget::sig_setColor, m_color, &CColorControlWidget::slot_SetColorPose);
        }
        page = m_color;
    } else if (btn == m_btnMore) {
        if (m_more == nullptr) {
            m_more = new CToolsMoreWidget(this, m_deps);
            // The steer and the active window may have been set before this page existed, so both
            // are handed over now. SetActiveWnd also brings the plan button up to date.
            m_more->SetBackupSteer(m_steer);
            m_more->SetActiveWnd(m_deps.context->m_nActiveLiveWnd);
            connect(m_more, &CToolsMoreWidget::sig_showAlarmMosaro, this, &CToolsWidget::slot_showAlarmmosaro);
            connect(m_more, &CToolsMoreWidget::sig_showEmap, this, &CToolsWidget::sig_ShowEmap);
        }
        page = m_more;
    }
    // An unknown button leaves the current page in place.
    if (page == nullptr)
        return;
    // The old page is hidden as well as removed, because removeWidget leaves it a visible child of
    // this panel. Clicking the open tab again passes the same page through both steps, so it is
    // hidden and shown anew.
    if (m_current != nullptr) {
        m_current->hide();
        m_grid->removeWidget(m_current);
    }
    m_current = page;
    m_grid->addWidget(page, 1, 0, 1, 4);
    page->show();
}

void CToolsWidget::SetActiveWnd(int window)
{
    if (m_color != nullptr)
        m_color->SetActiveWnd(window);
    if (m_more != nullptr)
        m_more->SetActiveWnd(window);
}

int CToolsWidget::OnColorValues(const COMMAND_MSG* msg)
{
    if (msg == nullptr || msg->Code != live::kNotifyColor)
        return 0;
    // Values are accepted only for the device and channel in the active window. If that window
    // shows channel 2 of a device, values for channel 3 of the same device are dropped.
    const live::LIVE_WINDOW w = live::ReadLiveWindow(m_deps, m_deps.context->m_nActiveLiveWnd);
    if (!w.facts.exists || w.devId != msg->DeviceID || w.channel != msg->Channel)
        return 0;
    // The four fields go out in the order brightness, contrast, saturation, hue.
    emit sig_setColor(msg->SubType, msg->Param1, msg->Param2, msg->Param5);
    return 0;
}

void CToolsWidget::SetVolumePos(int) {}

void CToolsWidget::SetBackupSteer(live::BACKUP_STEER steer)
{
    // Kept even if the page exists, since slot_tabChange reads this copy when it makes the page.
    m_steer = std::move(steer);
    if (m_more != nullptr)
        m_more->SetBackupSteer(m_steer);
}

void CToolsWidget::slot_showAlarmmosaro()
{
    emit sig_ShowAlarmmosaro();
}

void CToolsWidget::slot_BackStatusChange()
{
    // Nothing is lost without the page: it reads the backup state when it is made.
    if (m_more != nullptr)
        m_more->slot_ChangeBackUpBtn();
}
