#pragma once

// One thread of the device service bus with its inbox of MODULE_MSG records. The base runs the
// loop, numbers outgoing requests, matches replies to the requests they answer, sends the error
// reply of a failed request and parks requests while another module works for them. Subclasses
// implement the handlers, which run only on the instance's own thread.

#include "app/core/records/AppRecords.h"
#include "app/core/records/BusRecords.h"

#include <QMutex>
#include <QThread>

#include "app/core/util/ThreadEnd.h"

#include <atomic>
#include <deque>
#include <map>

class CProcessBase : public QThread
{
public:
    // Modules pass the router and false; the router passes itself and true.
    CProcessBase(CProcessBase* router, bool routeMode);
    ~CProcessBase() override;

    virtual void StartThread(int priority);
    // Sets the stop flag and waits at most waitMs for the loop to end (BUS_WAIT_FOREVER: no
    // limit); true when the thread has ended. The inbox keeps what it holds.
    virtual bool StopThread(unsigned long waitMs);

    virtual int RouteMessage(const MODULE_MSG& msg);
    // A nonzero result makes the base answer the request with that value in Result.
    virtual int DealWithOneRequest(const MODULE_MSG& msg);
    virtual int DealWithOneNotify(const MODULE_MSG& msg);
    virtual int DealWithOneReply(const MODULE_MSG& reply, const MODULE_MSG& request);

    // Appends a copy to this instance's inbox; safe from any thread. Returns 0.
    int PushMessage(const MODULE_MSG& msg);

    // Delivers to target, or to the router when target is null; -1 with neither. A request
    // (Kind 0) first gets a fresh Seq, written into msg, and a pending copy under that number.
    int SendMessage(MODULE_MSG& msg, CProcessBase* target = nullptr);

    // Fills reply as the answer to request: same COMMAND_MSG part (Seq and ContextID included),
    // modules swapped, Kind reply, the given Result.
    static void MakeReply(const MODULE_MSG& request, MODULE_MSG& reply, int result);

    int AddPendingRequest(const MODULE_MSG& msg);
    // 0 and the removed copy, or -1 when no request with that Seq is pending.
    int TakePendingRequest(int seq, MODULE_MSG& request);

    // Parks a copy of msg and returns its id (first id 1).
    int SaveContext(const MODULE_MSG& msg);
    // 0 and the removed copy, or -1 when no context has that id.
    int TakeContext(int id, MODULE_MSG& msg);

    int NextSequence();

    // Handles at most one inbox message; 1 when the inbox was empty, else 0.
    int ProcessOneMessage();

protected:
    void run() override;

    CProcessBase* Router() const { return m_router; }

private:
    std::atomic<bool> m_stop{false};
    CThreadEnd m_end;
    CProcessBase* const m_router;
    const bool m_routeMode;

    std::deque<MODULE_MSG> m_inbox;
    QMutex m_inboxMutex;

    std::map<int, MODULE_MSG> m_pending;
    QMutex m_pendingMutex;
    CIdGenerator m_sequence;

    std::map<int, MODULE_MSG> m_contexts;
    QMutex m_contextMutex;
    CIdGenerator m_contextIds;
};
