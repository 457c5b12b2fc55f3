#pragma once
// The tour list of the tools panel: one row per task of the monitor scheme, rebuilt whenever the
// page shows; a row's run button starts or stops that task, one at a time.
#include "app/live/panel/TourSwitch.h"
#include "app/live/ptz/PtzDeps.h"
#include "app/widgets/lists/MyCtrlList.h"

#include <memory>

class CTourPlanListItem;

class CTourPlanList : public CMyCtrlList {
    Q_OBJECT
public:
    // `runner` null: the process's tour runner.
    CTourPlanList(QWidget* parent, live::LIVE_PANEL_DEPS deps, live::ITourRunner* runner = nullptr);
    ~CTourPlanList() override;

    void Rebuild();
    CTourPlanListItem* Row(int row) const;

public slots:
    void slot_itemUpdate();
    void slot_changeTourPlan(int data, bool bexecute);

private:
    live::LIVE_PANEL_DEPS m_deps;
    std::unique_ptr<live::ITourRunner> m_ownRunner;
    std::unique_ptr<live::CTourSwitch> m_switch;
};
