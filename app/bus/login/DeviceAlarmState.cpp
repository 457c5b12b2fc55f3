/*
 * Turns the raw state bytes that devices report into start and end notices. ProcessMessage
 * compares each byte with the last accepted one and reports the differences; StatusPass then ends
 * the alarms of the dwelling types once they have lasted long enough. Both work on one entry per
 * device, which Reset must create before messages count. The sink runs while the mutex is held, so
 * it must not call back into the same object, or it would deadlock.
 */
#include "app/bus/login/DeviceAlarmState.h"

#include "SDK/include/AdapterInterface.h"
#include "app/core/records/ProtocolIds.h"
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
    // The start is widened first, so a start later than now gives a negative age and counts as
    // young. An age equal to the dwell is already over.
    return now - static_cast<int64_t>(start) >= kAlarmDwellSeconds;
}

constexpr uint32_t Bit(int type)
{
    return 1u << type;
}

}  // namespace

uint32_t StartOnlyAlarmTypes(int protocolId)
{
    switch (protocolId) {
    case protocol::kKlw:
        return Bit(QELV_MSG_ALARM_INPUT) | Bit(QELV_MSG_MOTION) | Bit(QELV_MSG_VIDEO_COVER) | Bit(QELV_MSG_VIDEO_LOSS) |
               Bit(QELV_MSG_DISK_FULL) | Bit(QELV_MSG_DISK_ERROR);
    case protocol::kGt:
        return Bit(QELV_MSG_ALARM_INPUT);
    default:
        return 0;
    }
}

DEVICE_MESSAGE MakeDeviceMessage(int loginHandle, int type, const void* data, int length)
{
    DEVICE_MESSAGE message;
    // The zeroed DeviceId stays until the receiver of the message has looked the handle up.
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

void CDeviceAlarmState::Reset(int deviceId, uint32_t startOnlyTypes)
{
    DEVICE_ENTRY entry;
    std::memset(&entry.state, 0, sizeof entry.state);
    entry.state.DeviceId = deviceId;
    // Motion gets its bit for every adapter, so its end comes from the dwell even when
    // startOnlyTypes is 0.
    entry.dwellTypes = startOnlyTypes | Bit(QELV_MSG_MOTION);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_states[deviceId] = entry;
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
    *state = found->second.state;
    return true;
}

void CDeviceAlarmState::CheckAlarmState(int deviceId, int type, bool dwells, const uint8_t* bytes, int count,
                                        uint8_t* state, uint32_t* startTime, uint8_t* endReported, int64_t now)
{
    for (int i = 0; i < count; ++i) {
        const uint8_t value = bytes[i];
        // A repeated value is skipped without renewing the start time, so a steady stream of the
        // same byte does not prolong a dwelling alarm.
        if (value == state[i])
            continue;
        const bool start = value != 0;
        // If the dwell were 10 seconds, a motion alarm started at 100 would ignore a 0 byte at 105
        // and accept it at 110.
        if (!start && dwells && !DwellOver(startTime[i], now))
            continue;  // a young alarm stays active; the status pass ends it
        state[i] = value;
        // A change between two nonzero values, such as 1 to 2, also counts as a start: the time is
        // renewed and a second start notice goes out.
        if (start) {
            startTime[i] = static_cast<uint32_t>(now);
            endReported[i] = 0;
            m_sink(deviceId, i, type, 1, now);
        } else if (dwells || endReported[i] == 0) {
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
    DEVICE_ALARM_STATE& s = found->second.state;
    // The range test guards the shift in Bit, which is defined only for types 0 to 31, since the
    // type is whatever the adapter delivered.
    const bool dwells = message.Type >= 0 && message.Type < 32 && (found->second.dwellTypes & Bit(message.Type)) != 0;
    // Entries past the delivered bytes keep their state; extra bytes are ignored.
    const int count = std::clamp(message.Length, 0, kAlarmGroupEntries);
    auto check = [&](ALARM_GROUP& group) {
        CheckAlarmState(message.DeviceId, message.Type, dwells, message.Data, count, group.State, group.StartTime,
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
        // An empty message says nothing about the disks and must not be read as all clear.
        if (count > 0) {
            // The device has one disk-full entry, while adapters pass their whole state block (one
            // byte per disk): the entry is set while any disk is full.
            const uint8_t* end = message.Data + count;
            const uint8_t* full = std::find_if(message.Data, end, [](uint8_t b) { return b != 0; });
            // Takes the first nonzero byte as it is: 0, 0, 3, 1 folds to 3, and only a block of
            // zeros folds to 0.
            const uint8_t folded = full == end ? 0 : *full;
            CheckAlarmState(message.DeviceId, message.Type, dwells, &folded, 1, &s.DiskFullState, &s.DiskFullStart,
                            &s.DiskFullEndReported, now);
        }
        break;
    default:
        break;
    }
}

void CDeviceAlarmState::EndDwelt(int deviceId, int type, int entry, uint8_t& state, uint32_t startTime, int64_t now)
{
    if (state == 0 || !DwellOver(startTime, now))
        return;
    if (type == QELV_MSG_VIDEO_LOSS) {
        const std::string line = "status " + std::to_string(entry) + ":" + std::to_string(state);
        platform::DebugOutput(line.c_str());
    }
    // Clearing the state here means a later 0 byte from the device matches it and sends no second
    // end notice.
    state = 0;
    if (type != QELV_MSG_DISK_FULL && type != QELV_MSG_DISK_ERROR)
        m_sink(deviceId, entry, type, 0, now);
}

void CDeviceAlarmState::StatusPass(int64_t now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [deviceId, device] : m_states) {
        DEVICE_ALARM_STATE& s = device.state;
        const struct {
            int type;
            ALARM_GROUP* group;
        } groups[] = {{QELV_MSG_MOTION, &s.Motion},         {QELV_MSG_VIDEO_LOSS, &s.VideoLoss},
                      {QELV_MSG_VIDEO_COVER, &s.VideoCover}, {QELV_MSG_ALARM_INPUT, &s.AlarmInput},
                      {QELV_MSG_DISK_ERROR, &s.DiskError}};
        for (int i = 0; i < kAlarmGroupEntries; ++i) {
            for (const auto& g : groups) {
                if ((device.dwellTypes & Bit(g.type)) != 0)
                    EndDwelt(deviceId, g.type, i, g.group->State[i], g.group->StartTime[i], now);
            }
        }
        if ((device.dwellTypes & Bit(QELV_MSG_DISK_FULL)) != 0)
            EndDwelt(deviceId, QELV_MSG_DISK_FULL, 0, s.DiskFullState, s.DiskFullStart, now);
    }
}
