/*
 * Stores that hand messages, jobs and notices from one thread to another by id. Putting an entry
 * in yields its id or sequence number, and taking it out removes it, so an entry is delivered
 * once. The take methods return 0, or -1 when nothing matches. Alarm notices differ: their items
 * stay in the pool and move between the id map and the free list under one mutex.
 */
#include "app/core/AppContext.h"

int CAppContext::PushGuiMessage(const COMMAND_MSG* msg)
{
    // The id is drawn before the inbox's lock: the consumer orders by id, not by insertion time.
    const int id = m_inboxIds.Next();
    m_guiInbox.Put(id, *msg);
    return id;
}

int CAppContext::TakeFirstGuiMessage(COMMAND_MSG* out)
{
    return m_guiInbox.TakeFirst(out) ? 0 : -1;
}

int CAppContext::TakeGuiMessage(int id, COMMAND_MSG* out)
{
    return m_guiInbox.Take(id, out) ? 0 : -1;
}

int CAppContext::NewRequestSeq()
{
    // Draws from the same counter as AddPendingRequest but stores nothing.
    return m_requestSeq.Next();
}

void CAppContext::AddPendingRequest(COMMAND_MSG* msg)
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    // The number is written into the caller's message as well as the stored copy. Call this before
    // sending, so that the reply finds its entry.
    msg->Seq = m_requestSeq.Next();
    m_pendingRequests[msg->Seq] = *msg;
}

int CAppContext::TakePendingRequest(int seq, COMMAND_MSG* out)
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    auto found = m_pendingRequests.find(seq);
    if (found == m_pendingRequests.end())
        return -1;
    *out = found->second;
    // A second reply with the same number finds nothing and gets -1.
    m_pendingRequests.erase(found);
    return 0;
}

int CAppContext::PushLinkageJob(ALARM_LINK_JOB* job)
{
    const int id = m_jobIds.Next();
    std::lock_guard<std::mutex> lock(m_jobMutex);
    // Set before the copy, so both the caller's job and the parked one carry the id.
    job->nID = id;
    m_linkageJobs[id] = *job;
    return id;
}

int CAppContext::TakeLinkageJob(int id, ALARM_LINK_JOB* out)
{
    std::lock_guard<std::mutex> lock(m_jobMutex);
    auto found = m_linkageJobs.find(id);
    if (found == m_linkageJobs.end())
        return -1;
    *out = std::move(found->second);
    m_linkageJobs.erase(found);
    return 0;
}

void CAppContext::ClearLinkageJobs()
{
    std::lock_guard<std::mutex> lock(m_jobMutex);
    // The id counter runs on, so a job parked later does not start again from the first id.
    m_linkageJobs.clear();
}

ALARM_NOTICE_ITEM* CAppContext::AllocAlarmNotice()
{
    std::lock_guard<std::mutex> lock(m_poolMutex);
    ALARM_NOTICE_ITEM* item = nullptr;
    // Freed items are appended and reused from the front, so the one freed longest ago goes first.
    // The pool keeps ownership; callers return an item by id and never delete it.
    if (!m_freeNotices.isEmpty()) {
        // A reused item gets a fresh id, so a row or notice that still holds the old id never
        // reaches the newer event.
        item = m_freeNotices.takeFirst();
        *item = ALARM_NOTICE_ITEM();
        item->nID = m_noticeIds.Next();
    } else {
        item = new ALARM_NOTICE_ITEM();
        item->nID = m_noticeIds.Next();
    }
    m_noticeItems[item->nID] = item;
    return item;
}

ALARM_NOTICE_ITEM* CAppContext::FindAlarmNotice(int id)
{
    // The lock covers the lookup only. The pointer stays valid while the context lives, but after
    // a free the item may serve another id.
    std::lock_guard<std::mutex> lock(m_poolMutex);
    auto found = m_noticeItems.find(id);
    return found == m_noticeItems.end() ? nullptr : found->second;
}

bool CAppContext::CopyAlarmNotice(int id, ALARM_NOTICE_ITEM* out)
{
    std::lock_guard<std::mutex> lock(m_poolMutex);
    auto found = m_noticeItems.find(id);
    if (found == m_noticeItems.end())
        return false;
    // A null out turns the call into a test for the id.
    if (out != nullptr)
        *out = *found->second;
    return true;
}

bool CAppContext::SetAlarmNoticeHandled(int id)
{
    std::lock_guard<std::mutex> lock(m_poolMutex);
    auto found = m_noticeItems.find(id);
    if (found == m_noticeItems.end())
        return false;
    found->second->bHandled = 1;
    return true;
}

void CAppContext::FreeAlarmNotice(int id)
{
    std::lock_guard<std::mutex> lock(m_poolMutex);
    auto found = m_noticeItems.find(id);
    // A second free of the same id stops here, so an item cannot enter the free list twice.
    if (found == m_noticeItems.end())
        return;
    // Whoever still holds the pointer sees the notice as handled until the item is reused.
    found->second->bHandled = 1;
    m_freeNotices.append(found->second);
    m_noticeItems.erase(found);
}
