#include "app/bus/login/DeviceMessageQueue.h"

namespace {

// Taken messages are dropped from the buffer's front once this many have piled up.
constexpr size_t kCompactAfter = 1024;

}  // namespace

void CDeviceMessageQueue::Push(const DEVICE_MESSAGE& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(message);
}

bool CDeviceMessageQueue::Pop(DEVICE_MESSAGE* message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_head == m_messages.size())
        return false;
    *message = m_messages[m_head++];
    if (m_head == m_messages.size()) {
        m_messages.clear();  // keeps its capacity
        m_head = 0;
    } else if (m_head >= kCompactAfter) {
        m_messages.erase(m_messages.begin(), m_messages.begin() + static_cast<std::ptrdiff_t>(m_head));
        m_head = 0;
    }
    return true;
}

bool CDeviceMessageQueue::Empty()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_head == m_messages.size();
}
