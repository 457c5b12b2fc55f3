// Events the adapters deliver for live streams: queued on the adapter's thread, handled on the
// module's stream-event thread at most once a second.
#include "app/bus/realplay/RealPlayMdl.h"

#include "app/bus/realplay/RealPlayConstants.h"
#include "app/core/util/MyThread.h"

void CRealPlayMdl::OnStreamEvent(int streamHandle, int code, void* user)
{
    // The context supplies the protocol id, because the session lookup needs it together with the
    // stream handle. Without a context there is no module to deliver to.
    if (user == nullptr)
        return;
    const auto* context = static_cast<const AdapterContext*>(user);
    context->module->PushStreamEvent(STREAM_EVENT{context->protocolId, streamHandle, code});
}

void CRealPlayMdl::PushStreamEvent(const STREAM_EVENT& event)
{
    std::lock_guard<std::mutex> guard(m_streamEventMutex);
    m_streamEvents.push_back(event);
    // The flags are tested under the mutex that StopStreamEvents holds while it sets the stop
    // flag. The thread is therefore either started before the stop, and then waited for, or not
    // started at all.
    if (m_streamEventStarted || m_streamEventStop.load())
        return;
    m_streamEventStarted = true;
    m_streamEventThread->SetRunFunction(RunStreamEvents, this);
    m_streamEventThread->start(QThread::InheritPriority);
}

bool CRealPlayMdl::StreamEventsRunning() const
{
    std::lock_guard<std::mutex> guard(m_streamEventMutex);
    return m_streamEventStarted;
}

void CRealPlayMdl::StreamEventPass()
{
    STREAM_EVENT event{};
    {
        // The lock covers only the pop, so adapters can go on queueing while a stream is being
        // closed. One event leaves per pass, so three queued events take three passes.
        std::lock_guard<std::mutex> guard(m_streamEventMutex);
        if (m_streamEvents.empty())
            return;
        event = m_streamEvents.front();
        m_streamEvents.pop_front();
    }
    if (event.code < 0 || event.code > realplay::kStreamEventLast || event.code == realplay::kStreamEventIgnored)
        return;
    // Held to the end of the pass, because the session is read until the notification is filled.
    CSessionTable::Lock lock = m_sessions.Acquire();
    CRealPlaySession* session = m_sessions.FindSessionByStream(lock, event.protocolId, event.streamHandle);
    if (session == nullptr)
        return;
    // Code 0 and the last code report a lost stream; the other codes that get this far report a
    // closed one.
    const bool lost = event.code == 0 || event.code == realplay::kStreamEventLast;
    // The stream goes for every window; the session stays for the next open.
    session->CloseVideo(nullptr);
    ClearPlayState(session->DeviceId(), session->ChannelNo());
    MODULE_MSG msg{};
    msg.Code = NOTIFY_STREAM_CLOSED;
    // Channel is 1 whatever the stream; the stream's own channel travels in Param5.
    msg.Channel = 1;
    msg.SubType = lost ? realplay::kStreamEventLost : realplay::kStreamEventClosed;
    msg.DeviceID = session->DeviceId();
    msg.Param5 = session->ChannelNo();
    Notify(msg);
}

int CRealPlayMdl::RunStreamEvents(void* user)
{
    auto* module = static_cast<CRealPlayMdl*>(user);
    while (!module->m_streamEventStop.load()) {
        module->StreamEventPass();
        module->m_env.clock.SleepUnless(realplay::kStreamEventPassMs, module->m_streamEventStop);
    }
    return 0;
}

void CRealPlayMdl::StopStreamEvents()
{
    {
        std::lock_guard<std::mutex> guard(m_streamEventMutex);
        m_streamEventStop.store(true);
    }
    // Waits with the queue's mutex released, since a pass in progress may need it. For the same
    // reason the caller must not hold the session table's lock.
    m_streamEventThread->wait();
}
