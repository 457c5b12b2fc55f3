#pragma once

// The router of the device service bus: owns the five module threads, takes every record the
// GUI posts, and moves each message to its destination module's inbox or to the GUI callback.
// Its own thread does nothing but route.

#include "app/bus/ProcessBase.h"

#include <QMutex>

#include <functional>

class CLogicMdl final : public CProcessBase
{
public:
    // Receives every record addressed to the GUI, on the router thread; its result is ignored.
    // It must not block: while it runs no message moves on the bus.
    using GuiCallback = int (*)(MODULE_MSG* msg, void* user);

    // Builds the module with the given id, with the router as its router. Only the five module
    // ids are asked for.
    using ModuleFactory = std::function<CProcessBase*(MODULE_ID id, CProcessBase* router)>;

    // The bus's own module for an id: every one but the login module, which stands idle here
    // (its real form comes with the program's factory).
    static CProcessBase* CreateDefaultModule(MODULE_ID id, CProcessBase* router);

    // Creates the five default modules, starts them and then the router thread.
    CLogicMdl();
    // The same with modules from a factory, so tests can watch what reaches each module.
    explicit CLogicMdl(const ModuleFactory& factory);
    ~CLogicMdl() override;

    // The GUI's only way in; safe from any thread. Seq is kept as the GUI numbered it.
    void PostGuiCommand(const COMMAND_MSG& cmd);

    void SetGuiCallback(GuiCallback callback, void* user);

    int RouteMessage(const MODULE_MSG& msg) override;
    // Only the device-released notification is acted on.
    int DealWithOneNotify(const MODULE_MSG& msg) override;

    // Stops the module threads, waiting without limit.
    void StopAllModules();

private:
    void RouteToRouter(const MODULE_MSG& msg);
    void CallGui(const MODULE_MSG& msg);

    CProcessBase* m_realPlay = nullptr;
    CProcessBase* m_login = nullptr;
    CProcessBase* m_configure = nullptr;
    CProcessBase* m_talk = nullptr;
    CProcessBase* m_playback = nullptr;

    GuiCallback m_guiCallback = nullptr;
    QMutex m_callbackMutex;
    void* m_user = nullptr;
};
