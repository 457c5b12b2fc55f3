#include "app/bus/login/DeviceAlarmState.h"

#include "SDK/include/AdapterInterface.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

void LogVideoLoss(const char* when, const ALARM_GROUP& group)
{
    const std::string line = std::string(when) + " status0:" + std::to_string(group.State[0]) +
                             " status1:" + std::to_string(group.State[1]);
    platform::DebugOutput(line.c_str());
}

bool DwellOver(uint32_t start, int64_t now)
{
    return now - static_cast<int64_t>(start) >= kAlarmDwellSeconds;
}

}  // namespace

DEVICE_MESSAGE MakeDeviceMessage(int loginHandle, int type, const void* data, int length)
{
    DEVICE_MESSAGE message;
    std::memset(&message, 0, sizeof message);
    message.LoginHandle = loginHandle;
    message.Type = type;
    const int kept = data == nullptr ? 0 : std::clamp(length, 0, kDeviceMessageDataSize);
    if (kept > 0)
        std::memcpy(message.Data, data, static_cast<size_t>(kept));
    message.Length = kept;
    return message;
}

CDeviceAlarmState::CDeviceAlarmState(NoticeSink sink) : m_sink(std::move(sink)) {}

void CDeviceAlarmState::Reset(int deviceId)
{
    DEVICE_ALARM_STATE state;
    std::memset(&state, 0, sizeof state);
    state.DeviceId = deviceId;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_states[deviceId] = state;
}

void CDeviceAlarmState::Remove(int deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_states.erase(deviceId);
}

bool CDeviceAlarmState::Has(int deviceId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_states.count(deviceId) != 0;
}

bool CDeviceAlarmState::Get(int deviceId, DEVICE_ALARM_STATE* state) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_states.find(deviceId);
    if (found == m_states.end())
        return false;
    *state = found->second;
    return true;
}

void CDeviceAlarmState::CheckAlarmState(int deviceId, int type, const uint8_t* bytes, int count, uint8_t* state,
                                        uint32_t* startTime, uint8_t* endReported, int64_t now)
{
    for (int i = 0; i < count; ++i) {
        const uint8_t value = bytes[i];
        if (value == state[i])
            continue;
        const bool start = value != 0;
        if (!start && type == QELV_MSG_MOTION && !DwellOver(startTime[i], now))
            continue;  // a young motion alarm stays active; the status pass ends it
        state[i] = value;
        if (start) {
            startTime[i] = static_cast<uint32_t>(now);
            endReported[i] = 0;
            m_sink(deviceId, i, type, 1, now);
        } else if (type == QELV_MSG_MOTION || endReported[i] == 0) {
            endReported[i] = 1;
            m_sink(deviceId, i, type, 0, now);
        }
    }
}

void CDeviceAlarmState::ProcessMessage(const DEVICE_MESSAGE& message, int64_t now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_states.find(message.DeviceId);
    if (found == m_states.end())
        return;
    DEVICE_ALARM_STATE& s = found->second;
    const int count = std::clamp(message.Length, 0, kAlarmGroupEntries);
    auto check = [&](ALARM_GROUP& group) {
        CheckAlarmState(message.DeviceId, message.Type, message.Data, count, group.State, group.StartTime,
                        group.EndReported, now);
    };
    switch (message.Type) {
    case QELV_MSG_ALARM_INPUT:
        check(s.AlarmInput);
        break;
    case QELV_MSG_MOTION:
        check(s.Motion);
        break;
    case QELV_MSG_VIDEO_COVER:
        check(s.VideoCover);
        break;
    case QELV_MSG_VIDEO_LOSS:
        LogVideoLoss("before", s.VideoLoss);
        check(s.VideoLoss);
        LogVideoLoss("after", s.VideoLoss);
        break;
    case QELV_MSG_DISK_ERROR:
        check(s.DiskError);
        break;
    case QELV_MSG_DISK_FULL:
        if (count > 0) {
            // The device has one disk-full entry, while adapters pass their whole state block (one
            // byte per disk): the entry is set while any disk is full.
            const uint8_t* end = message.Data + count;
            const uint8_t* full = std::find_if(message.Data, end, [](uint8_t b) { return b != 0; });
            const uint8_t folded = full == end ? 0 : *full;
            CheckAlarmState(message.DeviceId, message.Type, &folded, 1, &s.DiskFullState, &s.DiskFullStart,
                            &s.DiskFullEndReported, now);
        }
        break;
    default:
        break;
    }
}

void CDeviceAlarmState::StatusPass(int64_t now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [deviceId, s] : m_states) {
        for (int i = 0; i < kAlarmGroupEntries; ++i) {
            if (s.Motion.State[i] != 0 && DwellOver(s.Motion.StartTime[i], now)) {
                s.Motion.State[i] = 0;
                m_sink(deviceId, i, QELV_MSG_MOTION, 0, now);
            }
            if (s.VideoLoss.State[i] != 0 && DwellOver(s.VideoLoss.StartTime[i], now)) {
                const std::string line = "status " + std::to_string(i) + ":" + std::to_string(s.VideoLoss.State[i]);
                platform::DebugOutput(line.c_str());
                m_sink(deviceId, i, QELV_MSG_VIDEO_LOSS, 0, now);
            }
            if (s.VideoCover.State[i] != 0 && DwellOver(s.VideoCover.StartTime[i], now))
                m_sink(deviceId, i, QELV_MSG_VIDEO_COVER, 0, now);
            if (s.AlarmInput.State[i] != 0 && DwellOver(s.AlarmInput.StartTime[i], now))
                m_sink(deviceId, i, QELV_MSG_ALARM_INPUT, 0, now);
        }
    }
}
