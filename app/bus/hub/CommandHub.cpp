/*
 * Carries commands from the GUI to the router and results back. A post parks requests and forwards
 * the record; the router's callback copies each answer into the context's inbox, and the dispatch
 * thread takes records from there, matches replies to their parked requests and calls the receiver
 * chosen by the routing functions. Receivers therefore run on the dispatch thread, not on the
 * router's. At shutdown, the drain walks repeat stop requests for manual recordings.
 */
#include "app/bus/hub/CommandHub.h"

#include "app/bus/LogicMdl.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/util/MyThread.h"

#include <cstring>

using hub::Receiver;

CCommandHub::CCommandHub(CAppContext& context, SleepFn sleep)
    : m_context(context), m_sleep(sleep ? std::move(sleep) : SleepFn(&CMyThread::Sleep))
{
}

CCommandHub::~CCommandHub()
{
    StopDispatchThread();
}

void CCommandHub::RegisterCallbacks(CLogicMdl* router)
{
    if (router == nullptr)
        return;
    // The callback is set before the pointer is published, so whoever can post to the router
    // already has a way back for the answer.
    router->SetGuiCallback(&CCommandHub::OnLogicMessage, this);
    m_router = router;
}

void CCommandHub::DetachRouter()
{
    CLogicMdl* router = m_router.exchange(nullptr);
    if (router != nullptr)
        router->SetGuiCallback(nullptr, nullptr);
}

int CCommandHub::PostCommand(COMMAND_MSG* msg)
{
    if (msg == nullptr)
        return 0;
    // Parking must come before sending: it writes the sequence number that the router's copy has
    // to carry, and a quick reply must find its request.
    if (msg->Kind == hub::kKindRequest)
        m_context.AddPendingRequest(msg);
    if (CLogicMdl* router = m_router.load())
        router->PostGuiCommand(*msg);
    return 0;
}

int CCommandHub::OnLogicMessage(MODULE_MSG* msg, void* user)
{
    if (msg == nullptr || user == nullptr)
        return 0;
    auto* hub = static_cast<CCommandHub*>(user);
    COMMAND_MSG record;
    // Only the leading command record is copied, so the inbox does not depend on the router's
    // message after this call.
    std::memcpy(&record, static_cast<const COMMAND_MSG*>(msg), sizeof record);
    hub->m_context.PushGuiMessage(&record);
    return 0;
}

void CCommandHub::SetReceiver(Receiver tag, ReceiverFn receiver)
{
    auto shared = receiver ? std::make_shared<const ReceiverFn>(std::move(receiver)) : nullptr;
    std::lock_guard<std::mutex> lock(m_receiverLock);
    m_receivers[static_cast<size_t>(tag)] = std::move(shared);
}

void CCommandHub::ClearReceiver(Receiver tag)
{
    SetReceiver(tag, ReceiverFn());
}

void CCommandHub::Deliver(Receiver tag, const COMMAND_MSG& record, const COMMAND_MSG* request)
{
    if (tag == Receiver::None)
        return;
    std::shared_ptr<const ReceiverFn> receiver;
    {
        std::lock_guard<std::mutex> lock(m_receiverLock);
        // The shared pointer keeps the function alive if another thread replaces it during the
        // call. That call may still be running after ClearReceiver returns, so whatever a receiver
        // captures must outlive it.
        receiver = m_receivers[static_cast<size_t>(tag)];
    }
    // No lock is held while the receiver runs: it may post follow-up requests.
    if (receiver)
        (*receiver)(record, request);
}

int CCommandHub::DispatchMessage(const COMMAND_MSG& msg)
{
    if (msg.Kind == hub::kKindReply) {
        COMMAND_MSG request{};
        // The parked copy goes whether or not anyone receives the reply, so a repeated reply
        // finds nothing.
        if (m_context.TakePendingRequest(msg.Seq, &request) != 0)
            return 0;
        Deliver(hub::RouteReply(msg.Code), msg, &request);
    } else if (msg.Kind == hub::kKindNotification) {
        Deliver(hub::RouteNotification(msg.Code, msg.SubType), msg, nullptr);
    }
    return 0;
}

bool CCommandHub::DispatchOne()
{
    COMMAND_MSG record{};
    if (m_context.TakeFirstGuiMessage(&record) != 0)
        return false;
    DispatchMessage(record);
    return true;
}

int CCommandHub::DispatchThreadEntry(void* user)
{
    if (user != nullptr)
        static_cast<CCommandHub*>(user)->DispatchThreadProc();
    return 0;
}

void CCommandHub::DispatchThreadProc()
{
    while (!m_stopDispatch.load()) {
        // Waiting records are handled back to back, and the pause comes only when the inbox is
        // empty. The stop flag is read between records, so a stop can leave some undispatched.
        if (!DispatchOne())
            m_sleep(kIdleSleepMs);
    }
}

void CCommandHub::StartDispatchThread()
{
    if (m_dispatchThread)
        return;
    // Cleared before the thread starts; after an earlier stop the new loop would otherwise end at
    // once.
    m_stopDispatch = false;
    m_dispatchThread = std::make_unique<CMyThread>();
    m_dispatchThread->SetRunFunction(&CCommandHub::DispatchThreadEntry, this);
    m_dispatchThread->start(QThread::InheritPriority);
}

void CCommandHub::StopDispatchThread()
{
    if (!m_dispatchThread)
        return;
    // The flag must be set before the wait, and the thread object may go only after it. Do not
    // call this from a receiver, which runs on the very thread being awaited.
    m_stopDispatch = true;
    m_dispatchThread->wait();
    m_dispatchThread.reset();
}

int CCommandHub::PostStopRequests(CDataCenter& center)
{
    int posted = 0;
    uint8_t flag = 0;
    QString key;
    for (int more = center.FirstManualRecord(&flag, &key); more == 0; more = center.NextManualRecord(&flag, &key)) {
        if (flag == 0)
            continue;
        // The key "12:3" gives device 12 and channel 3. Without a colon the position is -1, left()
        // returns the whole key as the device, and the channel is 0.
        const qsizetype colon = key.lastIndexOf(QLatin1Char(':'));
        COMMAND_MSG stop{};
        stop.Code = hub::kStopLocalRecordCode;
        stop.Kind = hub::kKindRequest;
        stop.DeviceID = static_cast<int32_t>(key.left(colon).toLongLong());
        stop.Channel = colon < 0 ? 0 : key.mid(colon + 1).toInt();
        PostCommand(&stop);
        ++posted;
    }
    return posted;
}

int CCommandHub::StopPendingRecords(CDataCenter& center)
{
    int walks = 0;
    // The walk that finds nothing is counted too: one recording that stops during the first pause
    // gives 2. No pause follows the last allowed walk.
    while (walks < kMaxDrainWalks) {
        ++walks;
        if (PostStopRequests(center) == 0)
            break;
        if (walks < kMaxDrainWalks)
            m_sleep(kDrainPauseMs);
    }
    return walks;
}
