/*
 * Runs one bus thread: the loop takes messages from the inbox in order of arrival and hands each
 * to a handler, or to RouteMessage in route mode. An outgoing request leaves a copy in the pending
 * map under its Seq, and the reply carrying that Seq takes it out again. Inbox, pending requests
 * and parked contexts each have their own mutex, so other threads can push while a handler runs.
 * Stopping is a flag read between messages, so a handler is never interrupted.
 */
#include "app/bus/ProcessBase.h"

#include "app/bus/BusConstants.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <cstring>

CProcessBase::CProcessBase(CProcessBase* router, bool routeMode)
    : m_router(router), m_routeMode(routeMode)
{
}

CProcessBase::~CProcessBase()
{
    // Subclasses stop the thread before their own part goes; this catches an instance that was
    // never stopped so that no thread outlives its object.
    StopThread(BUS_WAIT_FOREVER);
    {
        QMutexLocker lock(&m_inboxMutex);
        m_inbox.clear();
    }
    {
        QMutexLocker lock(&m_pendingMutex);
        m_pending.clear();
    }
    QMutexLocker lock(&m_contextMutex);
    m_contexts.clear();
}

void CProcessBase::StartThread(int priority)
{
    start(static_cast<QThread::Priority>(priority));
}

bool CProcessBase::StopThread(unsigned long waitMs)
{
    // Nothing clears the flag again, so after a wait that timed out the thread still ends once its
    // current handler returns.
    m_stop.store(true);
    // The unlimited case is tested by name: where unsigned long has 32 bits, ULONG_MAX
    // milliseconds would be a limit of about 49 days.
    const bool ended = waitMs == BUS_WAIT_FOREVER ? wait(QDeadlineTimer(QDeadlineTimer::Forever))
                                                  : wait(QDeadlineTimer(static_cast<qint64>(waitMs)));
    if (ended)
        m_end.Joined();
    return ended;
}

int CProcessBase::RouteMessage(const MODULE_MSG&)
{
    return 0;
}

int CProcessBase::DealWithOneRequest(const MODULE_MSG&)
{
    // Zero also means that no error reply is sent, so a request reaching this default goes
    // unanswered.
    return 0;
}

int CProcessBase::DealWithOneNotify(const MODULE_MSG&)
{
    return 0;
}

int CProcessBase::DealWithOneReply(const MODULE_MSG&, const MODULE_MSG&)
{
    return 0;
}

int CProcessBase::PushMessage(const MODULE_MSG& msg)
{
    QMutexLocker lock(&m_inboxMutex);
    m_inbox.push_back(msg);
    return 0;
}

int CProcessBase::SendMessage(MODULE_MSG& msg, CProcessBase* target)
{
    if (target == nullptr)
        target = m_router;
    if (target == nullptr)
        return -1;
    if (msg.Kind == MSG_KIND_REQUEST) {
        msg.Seq = NextSequence();
        // Recorded before the push, because the target's thread may answer at once and a reply
        // without a pending entry is dropped.
        AddPendingRequest(msg);
    }
    return target->PushMessage(msg);
}

void CProcessBase::MakeReply(const MODULE_MSG& request, MODULE_MSG& reply, int result)
{
    // Copied first, so the fields set below are not overwritten. A request with Seq 7 from the GUI
    // to the login module yields a reply with Seq 7 from login to the GUI. The two records must be
    // distinct, or the swap would lose the source module.
    static_cast<COMMAND_MSG&>(reply) = static_cast<const COMMAND_MSG&>(request);
    reply.SrcModule = request.DstModule;
    reply.DstModule = request.SrcModule;
    reply.Kind = MSG_KIND_REPLY;
    reply.Result = result;
}

int CProcessBase::AddPendingRequest(const MODULE_MSG& msg)
{
    QMutexLocker lock(&m_pendingMutex);
    m_pending[msg.Seq] = msg;
    return 0;
}

int CProcessBase::TakePendingRequest(int seq, MODULE_MSG& request)
{
    QMutexLocker lock(&m_pendingMutex);
    auto it = m_pending.find(seq);
    if (it == m_pending.end())
        return -1;
    request = it->second;
    m_pending.erase(it);
    return 0;
}

int CProcessBase::SaveContext(const MODULE_MSG& msg)
{
    QMutexLocker lock(&m_contextMutex);
    const int id = m_contextIds.Next();
    m_contexts[id] = msg;
    return id;
}

int CProcessBase::TakeContext(int id, MODULE_MSG& msg)
{
    QMutexLocker lock(&m_contextMutex);
    auto it = m_contexts.find(id);
    if (it == m_contexts.end())
        return -1;
    msg = it->second;
    m_contexts.erase(it);
    return 0;
}

int CProcessBase::NextSequence()
{
    return m_sequence.Next();
}

int CProcessBase::ProcessOneMessage()
{
    MODULE_MSG msg;
    {
        // The lock covers only the removal, so a handler can push into this same inbox without
        // deadlock.
        QMutexLocker lock(&m_inboxMutex);
        if (m_inbox.empty())
            return 1;
        msg = m_inbox.front();
        m_inbox.pop_front();
    }

    if (m_routeMode) {
        RouteMessage(msg);
        return 0;
    }

    switch (msg.Kind) {
    case MSG_KIND_REQUEST: {
        const int result = DealWithOneRequest(msg);
        // With a zero result the base sends nothing; any answer is then up to the handler, at once
        // or later from a parked context.
        if (result != 0 && m_router != nullptr) {
            MODULE_MSG reply;
            std::memset(&reply, 0, sizeof(reply));
            MakeReply(msg, reply, result);
            // Pushed, not sent: the reply must keep the requester's Seq.
            m_router->PushMessage(reply);
        }
        break;
    }
    case MSG_KIND_REPLY: {
        MODULE_MSG request;
        // A second reply with the same Seq finds nothing pending and is dropped.
        if (TakePendingRequest(msg.Seq, request) == 0)
            DealWithOneReply(msg, request);
        break;
    }
    case MSG_KIND_NOTIFY:
        DealWithOneNotify(msg);
        break;
    default:
        break;
    }
    return 0;
}

void CProcessBase::run()
{
    while (!m_stop.load()) {
        // The thread sleeps only when the inbox is empty, so a backlog is worked off without
        // pauses and a new message waits about 10 ms at an idle thread.
        if (ProcessOneMessage() == 1)
            QThread::msleep(BUS_IDLE_SLEEP_MS);
    }
    m_end.Reached();
}
