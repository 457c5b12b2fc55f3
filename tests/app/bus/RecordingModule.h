#pragma once

// A bus module for tests: records every handler call, answers requests with a chosen value and
// lets a test wait, with a bound, until a number of calls have been seen.

#include "app/bus/BusConstants.h"
#include "app/bus/ProcessBase.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

struct BusEvent
{
    enum Handler { Route, Request, Notify, Reply } handler;
    MODULE_MSG msg;
    MODULE_MSG request; // the matched request of a reply
};

class RecordingModule : public CProcessBase
{
public:
    explicit RecordingModule(CProcessBase* router, bool routeMode = false)
        : CProcessBase(router, routeMode)
    {
    }
    ~RecordingModule() override { StopThread(BUS_WAIT_FOREVER); }

    void SetRequestResult(int result)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requestResult = result;
    }

    int RouteMessage(const MODULE_MSG& msg) override { return Record(BusEvent::Route, msg, msg); }
    int DealWithOneRequest(const MODULE_MSG& msg) override
    {
        Record(BusEvent::Request, msg, msg);
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requestResult;
    }
    // A nonzero result must never produce an answer to a notification.
    int DealWithOneNotify(const MODULE_MSG& msg) override
    {
        Record(BusEvent::Notify, msg, msg);
        return -5;
    }
    int DealWithOneReply(const MODULE_MSG& reply, const MODULE_MSG& request) override
    {
        return Record(BusEvent::Reply, reply, request);
    }

    // True when at least count events were seen within the time limit.
    bool WaitForEvents(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_seen.wait_for(lock, limit, [&] { return m_events.size() >= count; });
    }

    std::vector<BusEvent> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    // Handles everything queued on the calling thread, then returns the messages recorded since
    // the last call.
    std::vector<MODULE_MSG> TakeNewMessages()
    {
        while (ProcessOneMessage() == 0) {
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<MODULE_MSG> taken;
        for (size_t i = m_taken; i < m_events.size(); ++i)
            taken.push_back(m_events[i].msg);
        m_taken = m_events.size();
        return taken;
    }

private:
    int Record(BusEvent::Handler handler, const MODULE_MSG& msg, const MODULE_MSG& request)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(BusEvent{handler, msg, request});
        }
        m_seen.notify_all();
        return 0;
    }

    std::mutex m_mutex;
    std::condition_variable m_seen;
    std::vector<BusEvent> m_events;
    size_t m_taken = 0;
    int m_requestResult = 0;
};

inline MODULE_MSG MakeBusMsg(int code, int kind, int seq = 0, int src = MODULE_GUI, int dst = MODULE_LOGIC)
{
    MODULE_MSG msg{};
    msg.Code = code;
    msg.Kind = kind;
    msg.Seq = seq;
    msg.SrcModule = src;
    msg.DstModule = dst;
    return msg;
}
