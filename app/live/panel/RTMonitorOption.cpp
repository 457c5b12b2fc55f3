/*
 * Builds the column of device, PTZ and tools sections inside one content widget and forwards calls
 * from the live view to the child that handles them. The constructor creates all three children,
 * so the other methods use their pointers without a check. The two message handlers copy their
 * records and queue the work to this object's thread; the remaining methods touch the children
 * directly and so belong on the GUI thread. What the tools report goes out again as signals of
 * this panel.
 */
#include "app/live/panel/RTMonitorOption.h"

#include "app/bus/handles/HandleText.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/live/DeviceTreeWidget.h"
#include "app/live/panel/PanelConstants.h"
#include "app/live/panel/ToolsWidget.h"
#include "app/live/ptz/PtzControlWidget.h"
#include "app/live/ptz/SideSkin.h"
#include "app/widgets/containers/EladticTitle.h"
#include "app/widgets/containers/ElasticWnd.h"

#include <QVBoxLayout>

CRTMonitorOption::CRTMonitorOption(QWidget* parent, live::LIVE_PANEL_DEPS deps, live::ITourRunner* runner)
    : QScrollArea(parent)
{
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    content->setObjectName(QStringLiteral("CRTMonitorOption"));
    // Only a starting size: the scroll area resizes the content itself once setWidgetResizable is
    // on. The equal minimum and maximum below pin the width, so only the height can follow the
    // layout.
    content->resize(live::kPanelContentWidth, 104);
    content->setMinimumWidth(live::kPanelContentWidth);
    content->setMaximumWidth(live::kPanelContentWidth);
    content->setWindowTitle(QStringLiteral("Form"));
    setWidget(content);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A width of zero or less means no override, and the panel and its sections then keep the
    // widths their layouts give them.
    const int width = live::SideContentWidth(*deps.context);
    if (width > 0)
        setFixedWidth(width);
    // The selector matches the object name set on the content above, which keeps this background
    // and border off the child widgets. Change both names together.
    setStyleSheet(QStringLiteral("QWidget#CRTMonitorOption{%1 %2}")
                      .arg(live::MultiViewStyle(*deps.context, "MAIN_CTGround"), deps.context->GetSideBorderStyle(0)));

    m_deviceSection = new CElasticWnd(content);
    m_ptzSection = new CElasticWnd(content);
    m_toolsSection = new CElasticWnd(content);
    m_ptz = new PTZContralWidget(content, deps);
    m_tools = new CToolsWidget(content, deps, runner);
    m_devices = new CDeviceTreeWidget(content, *deps.center, *deps.context);
    const std::pair<CElasticWnd*, const char*> titles[] = {
        {m_deviceSection, "Right.Device List"}, {m_ptzSection, "Right.PTZ Control"}, {m_toolsSection, "Right.Tools"}};
    for (const auto& [section, key] : titles) {
        if (width > 0)
            section->setFixedWidth(width);
        section->setTitleWidget(new CEladticTitle(TranslateKey(key), 0), true);
    }
    m_deviceSection->setContentWidget(m_devices);
    m_ptzSection->setContentWidget(m_ptz);
    m_toolsSection->setContentWidget(m_tools);
    m_deviceSection->setExpanded(true);
    m_deviceSection->setFixedExpanded(true);
    m_ptzSection->setExpanded(true);
    m_toolsSection->setExpanded(false);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(m_deviceSection);
    layout->addWidget(m_ptzSection);
    layout->addWidget(m_toolsSection);
    // These calls must come before the rights check at the end: a later show() would bring back a
    // PTZ section that was hidden for lack of the right.
    m_deviceSection->show();
    m_ptzSection->show();
    m_toolsSection->show();

    connect(m_tools, &CToolsWidget::sig_ShowAlarmmosaro, this, &CRTMonitorOption::slot_ShowAlarmMosaro);
    connect(m_tools, &CToolsWidget::sig_ShowEmap, this, &CRTMonitorOption::sig_ShowEmap);
    // Decided once, from the rights of the user who logged in.
    m_ptzSection->setVisible(deps.center->HasRight(live::kRightPtz));
}

int CRTMonitorOption::OnDeviceMessage(COMMAND_MSG* msg)
{
    if (msg == nullptr)
        return 0;
    const COMMAND_MSG copy = *msg;
    // The lambda owns its copy, since the caller's record need not outlive this call. With this
    // object as context, Qt drops the queued call if the panel is destroyed first.
    QMetaObject::invokeMethod(this, [this, copy] { RouteDeviceMessage(copy); }, Qt::QueuedConnection);
    return 0;
}

// Alarm and log messages end here without effect. Colour values go to the tools, and any other
// code refreshes the one device it names, so a new code needs its own case if that is not wanted.
void CRTMonitorOption::RouteDeviceMessage(const COMMAND_MSG& msg)
{
    switch (msg.Code) {
    case live::kNotifyAlarmOrLog:
        return;
    case live::kNotifyColor:
        m_tools->OnColorValues(&msg);
        return;
    default:
        m_devices->RefreshDevice(msg.DeviceID);
        return;
    }
}

int CRTMonitorOption::OnPtzReply(COMMAND_MSG* request, COMMAND_MSG* reply)
{
    // A reply is passed on only together with its request; if either is null, nothing is queued.
    if (request == nullptr || reply == nullptr)
        return 0;
    const COMMAND_MSG requestCopy = *request;
    const COMMAND_MSG replyCopy = *reply;
    QMetaObject::invokeMethod(
        this, [this, requestCopy, replyCopy] { m_ptz->OnPtzReply(requestCopy, replyCopy); }, Qt::QueuedConnection);
    return 0;
}

void CRTMonitorOption::SetActiveWnd(int window)
{
    m_ptz->SetActiveWnd(window);
    m_tools->SetActiveWnd(window);
}

void CRTMonitorOption::ChangeWndNum(int count)
{
    emit sig_ChangeWndNum(count);
}

void CRTMonitorOption::SetVolumePos(int value)
{
    m_tools->SetVolumePos(value);
}

void CRTMonitorOption::SetBackupSteer(live::BACKUP_STEER steer)
{
    m_tools->SetBackupSteer(std::move(steer));
}

void CRTMonitorOption::RefreshDevices()
{
    m_devices->Rebuild();
}

int CRTMonitorOption::DeviceCount() const
{
    return m_devices->DeviceCount();
}

void CRTMonitorOption::slot_btnClicked(QAbstractButton*) {}

void CRTMonitorOption::slot_ShowAlarmMosaro()
{
    emit sig_ShowAlarmMosaro();
}

void CRTMonitorOption::slot_BackStatusChange()
{
    m_tools->slot_BackStatusChange();
}

// The empty body keeps the base class from scrolling: turning the scroll bars off only hides them,
// and the wheel would still move the content.
void CRTMonitorOption::wheelEvent(QWheelEvent*) {}
