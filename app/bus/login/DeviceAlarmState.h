#pragma once
// Per-device alarm state kept from the adapters' device messages, and the once-a-second status
// pass. Changes leave as notices through a sink; the time comes in from the caller, so tests
// move it by hand. Every operation takes the alarm-state mutex.
#include "app/bus/BusConstants.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

// One message of a device, queued by value.
struct DEVICE_MESSAGE {
    int32_t DeviceId;
    int32_t LoginHandle;
    uint8_t Reserved[64];
    int32_t Type;  // QELV_MSG_*: also the alarm type of the notice
    uint8_t Data[kDeviceMessageDataSize];
    int32_t Length;  // state bytes delivered
};
static_assert(sizeof(DEVICE_MESSAGE) == 336, "DEVICE_MESSAGE is 336 bytes");

// Up to 32 alarm sources of one kind.
struct ALARM_GROUP {
    uint8_t State[kAlarmGroupEntries];       // the last state accepted
    uint32_t StartTime[kAlarmGroupEntries];  // seconds since 1970 of the last start
    uint8_t EndReported[kAlarmGroupEntries];
};

struct DEVICE_ALARM_STATE {
    ALARM_GROUP AlarmInput;  // type 0
    ALARM_GROUP Motion;      // type 1; its end-reported bytes are not used
    ALARM_GROUP VideoLoss;   // type 3
    ALARM_GROUP VideoCover;  // type 2
    ALARM_GROUP DiskError;   // type 5
    uint8_t DiskFullState;   // type 4
    uint32_t DiskFullStart;
    uint8_t DiskFullEndReported;
    int32_t DeviceId;
};
static_assert(sizeof(DEVICE_ALARM_STATE) == 976, "DEVICE_ALARM_STATE is 976 bytes");

// The alarm types a family's adapter reports only when they begin, one bit per message type: its
// vendor library has no end event (KLW devices for every alarm, GT devices for their alarm
// inputs). Such an alarm ends after the dwell, as motion does on every device.
uint32_t StartOnlyAlarmTypes(int protocolId);

// Builds the message an adapter's callback delivers: a negative length carries nothing, more
// than kDeviceMessageDataSize bytes are cut.
DEVICE_MESSAGE MakeDeviceMessage(int loginHandle, int type, const void* data, int length);

class CDeviceAlarmState {
public:
    // A start (1) or end (0) of alarm `type` on `entry` of a device, at `now`.
    using NoticeSink = std::function<void(int deviceId, int entry, int type, int started, int64_t now)>;

    explicit CDeviceAlarmState(NoticeSink sink);

    // A zeroed state for the device: every entry clear, no notices. `startOnlyTypes` holds the
    // bits of StartOnlyAlarmTypes for the device's adapter.
    void Reset(int deviceId, uint32_t startOnlyTypes = 0);
    void Remove(int deviceId);
    bool Has(int deviceId) const;

    // Applies one message at `now`; dropped when the device has no state.
    void ProcessMessage(const DEVICE_MESSAGE& message, int64_t now);
    // Ends the alarms that no device message ends (motion, and those reported only at their
    // start) once they are older than the dwell. A held alarm of another kind lasts until the
    // device ends it.
    void StatusPass(int64_t now);

    // A copy of a device's state, for tests and diagnostics; false when it has none.
    bool Get(int deviceId, DEVICE_ALARM_STATE* state) const;

private:
    struct DEVICE_ENTRY {
        DEVICE_ALARM_STATE state;
        uint32_t dwellTypes;  // the types the status pass ends: motion and the start-only ones
    };

    // Compares `count` new bytes with an entry range and sends the notices of accepted changes.
    void CheckAlarmState(int deviceId, int type, bool dwells, const uint8_t* bytes, int count, uint8_t* state,
                         uint32_t* startTime, uint8_t* endReported, int64_t now);
    // Ends one entry older than the dwell; a disk alarm ends without a notice, since the alarm
    // handle would show its end as one more alarm line.
    void EndDwelt(int deviceId, int type, int entry, uint8_t& state, uint32_t startTime, int64_t now);

    NoticeSink m_sink;
    mutable std::mutex m_mutex;
    std::map<int, DEVICE_ENTRY> m_states;
};
