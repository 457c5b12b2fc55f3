#pragma once
// The device-message queue: adapter threads append, the message thread takes the oldest. The
// records stay in one growing buffer, so a busy queue does not allocate per message.
#include "app/bus/login/DeviceAlarmState.h"

#include <cstddef>
#include <mutex>
#include <vector>

class CDeviceMessageQueue {
public:
    void Push(const DEVICE_MESSAGE& message);
    // The oldest message; false when the queue is empty.
    bool Pop(DEVICE_MESSAGE* message);
    bool Empty();

private:
    std::mutex m_mutex;
    std::vector<DEVICE_MESSAGE> m_messages;
    size_t m_head = 0;  // index of the oldest message not yet taken
};
