#pragma once
// A live-view handle with recorded posts, a tour runner that counts its calls, and the panel's
// dependencies over them.
#include "app/live/panel/TourSwitch.h"
#include "app/live/ptz/PtzDeps.h"
#include "app/store/MonitorTask.h"
#include "tests/app/bus/handles/HandleTestBench.h"

#include <QString>
#include <QStringList>

namespace paneltest {

class RecordingRunner : public live::ITourRunner {
public:
    void SetTask(const XMLTask& task, bool closeFirst) override
    {
        calls << QStringLiteral("set %1 %2").arg(QString::fromUtf8(task.name)).arg(closeFirst);
    }
    void StartMonitor() override { calls << QStringLiteral("start"); }
    void StopMonitor() override { calls << QStringLiteral("stop"); }
    QStringList calls;
};

struct PanelBench {
    PanelBench()
    {
        bench.Online(1);
        deps.context = &bench.context;
        deps.center = &bench.center;
        deps.handle = bench.handle.get();
        deps.poster = &bench.poster;
    }
    handletest::HandleTestBench bench;
    live::LIVE_PANEL_DEPS deps;
    RecordingRunner runner;
};

}  // namespace paneltest
