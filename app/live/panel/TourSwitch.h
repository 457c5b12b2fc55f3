#pragma once
// Starting and stopping the monitor tours of the live view: at most one runs; the run state of
// the application context remembers whether one runs and its name. Plain logic over the runner's
// three operations, so the tour list only checks and unchecks its rows.
#include <QByteArray>

#include <functional>
#include <vector>

class XMLMonitorScheme;
class XMLTask;
struct APP_RUN_STATE;

namespace live {

class ITourRunner {
public:
    virtual ~ITourRunner() = default;
    virtual void SetTask(const XMLTask& task, bool closeFirst) = 0;
    virtual void StartMonitor() = 0;
    virtual void StopMonitor() = 0;
};

// The task names of the scheme in scheme order; none without a scheme.
std::vector<QByteArray> TaskNames(XMLMonitorScheme* scheme);

class CTourSwitch {
public:
    using SchemeSource = std::function<XMLMonitorScheme*()>;
    CTourSwitch(ITourRunner& runner, APP_RUN_STATE& runState, SchemeSource scheme);

    // Stops the runner and forgets the running task.
    void Stop();
    // Starts task `index` of the scheme. `running` names the rows shown as running; the rows other
    // than `index` are stopped first and returned, for the list to uncheck. A tour still marked
    // running after that is stopped before the new task is set. An index beyond the scheme
    // starts nothing.
    std::vector<int> Start(int index, const std::vector<bool>& running);

private:
    ITourRunner& m_runner;
    APP_RUN_STATE& m_runState;
    SchemeSource m_scheme;
};

}  // namespace live
