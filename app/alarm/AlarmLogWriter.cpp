/*
 * Moves log writes off the calling thread: the public calls put entries into a queue, and one
 * worker thread takes the whole queue as a batch and hands it to the database. A mutex guards the
 * queue, the stop and writing flags and the batch count; m_wake rouses the worker and m_idle the
 * callers of Flush. Destruction writes out what is queued before the thread ends.
 */
#include "app/alarm/AlarmLogWriter.h"

#include "app/alarm/AlarmConstants.h"
#include "app/store/LogDatabase.h"

#include <QtDebug>

#include <chrono>
#include <utility>
#include <vector>

using namespace alarms;

CAlarmLogWriter::CAlarmLogWriter(DatabaseOf database, Sleep sleep)
    : m_database(std::move(database)), m_sleep(std::move(sleep))
{
    if (!m_sleep)
        m_sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    // Started last, because Run uses the database and sleep functions at once from the other
    // thread.
    m_thread = std::thread([this] { Run(); });
}

CAlarmLogWriter::~CAlarmLogWriter()
{
    Flush();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so that the worker can't miss it between testing its condition and
        // going to sleep.
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CAlarmLogWriter::Queue(LOG_WRITE write)
{
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wasEmpty = m_queue.empty();
        m_queue.push_back(std::move(write));
    }
    // The writer takes the whole queue each time: entries behind the first of a batch need no
    // wake of their own, which spares the GUI thread a wake call per alarm in a storm.
    if (wasEmpty)
        m_wake.notify_one();
}

void CAlarmLogWriter::WriteAlarm(const ALARM_NOTICE_ITEM& item)
{
    LOG_WRITE write;
    write.kind = LOG_WRITE::InsertAlarm;
    write.item = item;
    Queue(std::move(write));
}

void CAlarmLogWriter::WriteOperation(const ALARM_NOTICE_ITEM& item, const QByteArray& utf8Text)
{
    // Other notice types are dropped silently.
    if (item.byAlarmType != kLoggedOperation)
        return;
    LOG_WRITE write;
    write.kind = LOG_WRITE::InsertOperation;
    write.item = item;
    write.text = utf8Text;
    Queue(std::move(write));
}

// Goes through the same queue as the inserts, so it keeps its place behind alarms queued earlier.
void CAlarmLogWriter::DeleteDeviceAlarms(int devId)
{
    LOG_WRITE write;
    write.kind = LOG_WRITE::DeleteDeviceAlarms;
    write.item.nDevID = devId;
    Queue(std::move(write));
}

void CAlarmLogWriter::Flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough, since Run empties it before writing. Calling this from the
    // database or sleep function would never return, as the worker would be waiting for itself.
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_writing; });
}

int CAlarmLogWriter::BatchesWritten() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_batches;
}

void CAlarmLogWriter::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        // Stop ends the loop only once the queue is empty.
        if (m_queue.empty() && m_stop)
            break;
        std::vector<LOG_WRITE> batch(std::make_move_iterator(m_queue.begin()), std::make_move_iterator(m_queue.end()));
        m_queue.clear();
        m_writing = true;
        // Callers can go on queueing during slow writes and retries. Their entries are found by
        // the next wait, which tests the queue before sleeping.
        lock.unlock();
        CLogDatabase* db = m_database ? m_database() : nullptr;
        // Without a database the batch counts as done: it is discarded with no retry and no
        // warning.
        bool written = db == nullptr;
        for (int attempt = 0; !written && attempt < kLogWriteAttempts; ++attempt) {
            written = db->WriteBatch(batch);
            if (!written)
                m_sleep(kLogRetryMs);
        }
        if (!written)
            qWarning("The alarm log stayed busy: %d entries were not written", static_cast<int>(batch.size()));
        // The connection goes with the batch: the database may be gone by the next one.
        if (db != nullptr)
            db->ReleaseThreadConnection();
        lock.lock();
        m_writing = false;
        // Counts batches taken, including those discarded or given up after the last attempt.
        ++m_batches;
        if (m_queue.empty())
            m_idle.notify_all();
    }
}
