/*
 * Fills the list from the monitor scheme and turns clicks on run buttons into calls of the tour
 * switch. Each row carries its task's index as user data, and that index comes back with the click
 * and selects the task to start. The switch does the stopping and starting; this class only
 * corrects the check marks afterwards.
 */
#include "app/live/panel/TourPlanList.h"

#include "app/bus/handles/ProjectCommandHandler.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/live/panel/PanelConstants.h"
#include "app/live/panel/TourPlanListItem.h"

namespace {

// The runner of the process's tour handler.
class CProcessTourRunner : public live::ITourRunner {
public:
    void SetTask(const XMLTask& task, bool closeFirst) override { Runner().SetTask(task, closeFirst); }
    void StartMonitor() override { Runner().StartMonitor(); }
    void StopMonitor() override { Runner().StopMonitor(); }

private:
    // Looked up on each call, so no pointer to the handler is kept.
    static CProcessMonitorProject& Runner() { return CProjectCommandHandler::GetInstance()->Runner(); }
};

}  // namespace

CTourPlanList::CTourPlanList(QWidget* parent, live::LIVE_PANEL_DEPS deps, live::ITourRunner* runner)
    : CMyCtrlList(parent), m_deps(deps)
{
    if (runner == nullptr) {
        m_ownRunner = std::make_unique<CProcessTourRunner>();
        runner = m_ownRunner.get();
    }
    CDataCenter* center = m_deps.center;
    // The switch keeps a reference to the runner, which is why m_ownRunner is declared before
    // m_switch and so destroyed after it. The scheme is fetched anew at each start.
    m_switch = std::make_unique<live::CTourSwitch>(*runner, m_deps.context->m_runState,
                                                   [center] { return center->GetMonitorScheme(); });
}

CTourPlanList::~CTourPlanList() = default;

CTourPlanListItem* CTourPlanList::Row(int row) const
{
    return static_cast<CTourPlanListItem*>(item(row));
}

void CTourPlanList::slot_itemUpdate()
{
    // Without the right the list stays as it is, not even cleared.
    if (!m_deps.center->HasRight(live::kRightMonitorPlan))
        return;
    clear();
    Rebuild();
}

// Appends without clearing, so slot_itemUpdate empties the list first.
void CTourPlanList::Rebuild()
{
    const std::vector<QByteArray> names = live::TaskNames(m_deps.center->GetMonitorScheme());
    const QByteArray& running = m_deps.context->m_runState.strTaskName;
    for (size_t i = 0; i < names.size(); ++i) {
        auto* row = new CTourPlanListItem(this);
        row->SetName(QString::fromUtf8(names[i]));
        if (!running.isEmpty() && running == names[i])
            row->SetExecuting(true);
        row->setData(Qt::UserRole, static_cast<int>(i));
        connect(row, &CTourPlanListItem::sig_TourChanged, this, &CTourPlanList::slot_changeTourPlan);
        appendItem(row);
    }
}

void CTourPlanList::slot_changeTourPlan(int data, bool bexecute)
{
    if (!bexecute) {
        m_switch->Stop();
        return;
    }
    std::vector<bool> running;
    // The clicked row is already checked here, and Start skips it by its index. With rows 0 and 2
    // checked after a click on row 2, Start returns 0 and only that row is unchecked.
    for (int i = 0; i < count(); ++i)
        running.push_back(Row(i)->IsExecuting());
    for (int row : m_switch->Start(data, running))
        Row(row)->SetExecuting(false);
}
