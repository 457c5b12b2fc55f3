/*
 * Parks copies of open requests in a mutex-guarded map: SaveContext hands out the id, and
 * TakeContext erases the entry, so an id can be redeemed once.
 */
#include "app/bus/handles/ParkedRequests.h"

int CParkedRequests::SaveContext(const COMMAND_MSG& msg)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int id = m_ids.Next();
    m_table[id] = msg;
    return id;
}

int CParkedRequests::TakeContext(int id, COMMAND_MSG* out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_table.find(id);
    if (it == m_table.end())
        return -1;
    // A null out still drops the parked request.
    if (out != nullptr)
        *out = it->second;
    m_table.erase(it);
    return 0;
}

size_t CParkedRequests::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_table.size();
}
