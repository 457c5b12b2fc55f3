#pragma once
// The GUI end of the device service bus, without widgets: posts the GUI's commands (parking
// requests for their replies), takes what the router addresses to the GUI into the inbox, and
// hands each result from its dispatch thread to the receiver that owns it. The main window sets
// the receivers: the handles at start, a page when it is built. A result without one is dropped.
#include "app/bus/hub/ResultRouting.h"
#include "app/core/records/BusRecords.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CAppContext;
class CDataCenter;
class CLogicMdl;
class CMyThread;

class CCommandHub {
public:
    // `request` is the parked request a reply answers; null for notifications.
    using ReceiverFn = std::function<void(const COMMAND_MSG& record, const COMMAND_MSG* request)>;
    using SleepFn = std::function<void(unsigned long ms)>;

    // `sleep` is the pause of the idle dispatch loop and between drain walks.
    explicit CCommandHub(CAppContext& context, SleepFn sleep = SleepFn());
    ~CCommandHub();
    CCommandHub(const CCommandHub&) = delete;
    CCommandHub& operator=(const CCommandHub&) = delete;

    // Registers the GUI callback with `router` and sends posts there from now on.
    void RegisterCallbacks(CLogicMdl* router);
    // Stops sending to the router (before it is released).
    void DetachRouter();

    // A request gets a fresh sequence number, written into `msg`, and is parked; every record goes
    // to the router when there is one. Any thread. Always 0.
    int PostCommand(COMMAND_MSG* msg);

    // The router's GUI callback: copies the record part into the inbox. A null user drops it.
    static int OnLogicMessage(MODULE_MSG* msg, void* user);

    void SetReceiver(hub::Receiver tag, ReceiverFn receiver);
    void ClearReceiver(hub::Receiver tag);

    // Routes one result (see ResultRouting.h). Always 0.
    int DispatchMessage(const COMMAND_MSG& msg);
    // Takes the first inbox record and dispatches it; false when the inbox was empty.
    bool DispatchOne();

    void StartDispatchThread();
    // Waits for the dispatch thread without a time limit.
    void StopDispatchThread();

    // Asks every running manual recording of `center` to stop, once a second, until all report
    // their stop or kMaxDrainWalks walks are done. Returns the number of walks.
    int StopPendingRecords(CDataCenter& center);

    static constexpr int kIdleSleepMs = 10;
    static constexpr int kDrainPauseMs = 1000;
    // A recording that never reports its stop must not hold the shutdown for ever.
    static constexpr int kMaxDrainWalks = 30;

private:
    static int DispatchThreadEntry(void* user);
    void DispatchThreadProc();
    void Deliver(hub::Receiver tag, const COMMAND_MSG& record, const COMMAND_MSG* request);
    int PostStopRequests(CDataCenter& center);

    CAppContext& m_context;
    SleepFn m_sleep;
    std::atomic<CLogicMdl*> m_router{nullptr};

    std::mutex m_receiverLock;
    std::array<std::shared_ptr<const ReceiverFn>, static_cast<size_t>(hub::Receiver::DecodePassword) + 1>
        m_receivers;

    std::unique_ptr<CMyThread> m_dispatchThread;
    std::atomic<bool> m_stopDispatch{false};
};
