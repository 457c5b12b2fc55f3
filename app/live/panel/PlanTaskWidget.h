#pragma once
// The plan-task page of the tools panel: the tour list, rebuilt each time the page shows.
#include "app/live/ptz/PtzDeps.h"

#include <QWidget>

class CTourPlanList;

namespace live {
class ITourRunner;
}

class CPlanTaskContralWidget : public QWidget {
    Q_OBJECT
public:
    CPlanTaskContralWidget(QWidget* parent, live::LIVE_PANEL_DEPS deps, live::ITourRunner* runner = nullptr);

    CTourPlanList* List() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CTourPlanList* m_list = nullptr;
};
