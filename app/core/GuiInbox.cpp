/*
 * Moves map nodes between the parked messages and a spare list, so that a message can be stored
 * without a new allocation. Put refills a spare node when there is one, and both take methods copy
 * the message out before they recycle its node. One mutex guards both containers.
 */
#include "app/core/GuiInbox.h"

void CGuiInbox::Put(int id, const COMMAND_MSG& msg)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_spare.empty()) {
        m_messages.insert_or_assign(id, msg);
        return;
    }
    Messages::node_type node = std::move(m_spare.back());
    m_spare.pop_back();
    // A key can be changed only while its node is outside the map.
    node.key() = id;
    node.mapped() = msg;
    auto placed = m_messages.insert(std::move(node));
    // The id is already parked, so the insert hands the node back: the old entry gets the new
    // message and the node becomes spare again.
    if (!placed.inserted) {
        placed.position->second = msg;
        Recycle(std::move(placed.node));
    }
}

bool CGuiInbox::TakeFirst(COMMAND_MSG* out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_messages.empty())
        return false;
    Messages::node_type node = m_messages.extract(m_messages.begin());
    *out = node.mapped();
    Recycle(std::move(node));
    return true;
}

bool CGuiInbox::Take(int id, COMMAND_MSG* out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Messages::node_type node = m_messages.extract(id);
    if (node.empty())
        return false;
    *out = node.mapped();
    Recycle(std::move(node));
    return true;
}

size_t CGuiInbox::Size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages.size();
}

size_t CGuiInbox::SpareNodes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_spare.size();
}

// Does not lock: callers must already hold m_mutex, and locking it again here would deadlock.
void CGuiInbox::Recycle(Messages::node_type node)
{
    // A node past the bound is freed when `node` goes out of scope.
    if (m_spare.size() < kMaxSpareNodes)
        m_spare.push_back(std::move(node));
}
