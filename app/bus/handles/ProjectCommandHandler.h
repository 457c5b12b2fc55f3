/*
 * Connects the tour runner to the real windows: the runner calls back through the interface, and
 * callers control the tour through Runner(). Destroying the handler stops the tour.
 */
#pragma once
// The tour's handler over the live-window records and the live-view handle; it owns the runner.
#include "app/bus/handles/MonitorProjectHandler.h"
#include "app/bus/handles/ProcessMonitorProject.h"
#include "app/core/BusClock.h"

class CAppContext;
class CRealPlayHandle;

class CProjectCommandHandler : public IMonitorProjectHandler {
public:
    static CProjectCommandHandler* GetInstance();
    static void ReleaseInstance();

    // Context and handle are kept by reference and must outlive this object.
    CProjectCommandHandler(CAppContext& context, CRealPlayHandle& handle,
                           BusClock clock = BusClock::System());
    virtual ~CProjectCommandHandler();

    CProcessMonitorProject& Runner() { return m_runner; }

    bool IsWindowBusy(int window) override;
    void CloseWindows(int count) override;
    QByteArray GetWindowKey(int window) override;
    int OpenChannel(const XMLChannel& channel, int window) override;
    int Reserved(int a, int b, int c, int d) override;
    int CloseChannel(int devId, int channel, int window) override;

private:
    CAppContext& m_context;
    CRealPlayHandle& m_handle;
    // Declared last, so it is destroyed before the references it works through.
    CProcessMonitorProject m_runner;
};
