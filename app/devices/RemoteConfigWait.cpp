/*
 * Pairs replies with waiting calls by sequence number. Call stacks an entry, posts, records the
 * number and waits, while Answer completes the matching entry or parks the result in m_early. The
 * mutex is not held during post and wait, so replies and nested calls can get in.
 */
#include "app/devices/RemoteConfigWait.h"

#include <algorithm>

namespace devices {

int CRemoteConfigWaits::Call(const std::function<int()>& post,
                             const std::function<void(const std::function<bool()>& done)>& wait)
{
    auto entry = std::make_shared<ENTRY>();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stack.push_back(entry);
        ++m_posting;
    }
    const int seq = post();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        --m_posting;
        entry->seq = seq;
        entry->known = true;
        // If post returns 7 but Answer(7, r) ran first, r was parked; it is picked up here and the
        // wait ends at its first test.
        auto early = m_early.find(seq);
        if (early != m_early.end()) {
            entry->done = true;
            entry->result = early->second;
            m_early.erase(early);
        }
        // With no post under way, a leftover result could only be mistaken for the reply to a
        // later request with the same number.
        if (m_posting == 0)
            m_early.clear();
    }
    wait([this, entry] {
        std::lock_guard<std::mutex> lock(m_lock);
        return entry->done;
    });
    std::lock_guard<std::mutex> lock(m_lock);
    m_stack.erase(std::remove(m_stack.begin(), m_stack.end(), entry), m_stack.end());
    return entry->result;
}

bool CRemoteConfigWaits::Answer(int seq, int result)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& entry : m_stack) {
        if (entry->known && !entry->done && entry->seq == seq) {
            entry->done = true;
            entry->result = result;
            return true;
        }
    }
    // Only while a request is between its post and the record of its number can this be its reply.
    if (m_posting > 0) {
        m_early[seq] = result;
        return true;
    }
    return false;
}

std::vector<int> CRemoteConfigWaits::Pending() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<int> seqs;
    for (const auto& entry : m_stack) {
        // A call whose post has not returned yet is listed with number 0.
        if (!entry->done)
            seqs.push_back(entry->seq);
    }
    return seqs;
}

}  // namespace devices
