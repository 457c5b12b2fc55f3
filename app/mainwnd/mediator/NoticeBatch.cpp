/*
 * Carries notices from the posting threads to a callback on the GUI thread. Post queues under the
 * mutex and schedules one wake; OnWake swaps the queue out, delivers it and starts the gather
 * timer, whose timeout runs OnWake again until a round finds the queue empty. m_scheduled stays
 * true through that whole cycle, so at most one wake is pending.
 */
#include "app/mainwnd/mediator/NoticeBatch.h"

#include <QThread>

#include <utility>

namespace mainwnd {

CNoticeBatch::CNoticeBatch(DeliverBatch deliver, int gatherMs) : m_deliver(std::move(deliver))
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(gatherMs);
    QObject::connect(&m_gather, &QTimer::timeout, &m_context, [this] { OnWake(); });
}

void CNoticeBatch::Post(QUEUED_NOTICE notice)
{
    const bool onGuiThread = QThread::currentThread() == m_context.thread();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool nothingWaiting = !m_scheduled && m_queue.empty();
        // A GUI-thread notice joins the queue too when others wait, or it would overtake them.
        if (!onGuiThread || !nothingWaiting) {
            m_queue.push_back(std::move(notice));
            if (!m_scheduled) {
                m_scheduled = true;
                QMetaObject::invokeMethod(&m_context, [this] { OnWake(); }, Qt::QueuedConnection);
            }
            return;
        }
    }
    m_deliver(NOTICE_BATCH{std::move(notice)});
}

int CNoticeBatch::Wakes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wakes;
}

bool CNoticeBatch::Idle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_scheduled && m_queue.empty();
}

void CNoticeBatch::OnWake()
{
    NOTICE_BATCH batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the queue out lets the delivery run unlocked, so the callback may itself call
        // Post.
        batch.swap(m_queue);
        if (batch.empty()) {
            // The storm is over: the next notice wakes the GUI thread again.
            m_scheduled = false;
            return;
        }
        ++m_wakes;
    }
    m_deliver(batch);
    // Notices posted meanwhile wait for the gather timer, which keeps the wake scheduled.
    m_gather.start();
}

}  // namespace mainwnd
