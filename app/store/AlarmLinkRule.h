#pragma once
// The linked actions of one alarm source for one alarm type: flags for e-map, capture, sound and
// recording, the recording times around the alarm, and the linked cameras (policies).
#include <cstddef>
#include <cstdint>
#include <vector>

// Alarm types of the linkage, and the channel types its sources are keyed by.
inline constexpr int16_t kLinkAlarmSensor = 0;
inline constexpr int16_t kLinkMotion = 1;
inline constexpr int16_t kLinkVideoShelter = 2;
inline constexpr int16_t kLinkVideoLost = 3;
inline constexpr int16_t kLinkVideoChannel = 0;
inline constexpr int16_t kLinkAlarmInput = 1;

// One linked action: a camera opened in a window of the alarm grid, turned to a preset, or shown
// on a decoder output.
struct ALARM_LINK_POLICY {
    int32_t DevID = 0;
    int16_t Channel = 0;
    int16_t Prepoint = 0;
    int16_t window = 0;
    int32_t stayTime = 0;
    int32_t Decoder = 0;
    int16_t DecoderChanner = 0;
};

class CAlarmLinkRule {
public:
    explicit CAlarmLinkRule(int16_t alarmType);
    virtual ~CAlarmLinkRule() = default;

    int16_t GetAlarmType() const { return m_alarmType; }

    bool HasPolicy(int32_t devId, int16_t channel) const;
    int FindPolicy(int32_t devId, int16_t channel, ALARM_LINK_POLICY& out) const;
    void AddPolicy(const ALARM_LINK_POLICY& policy);
    int UpdatePolicy(const ALARM_LINK_POLICY& policy);
    int RemovePolicy(int32_t devId, int16_t channel);
    void ClearPolicies();
    int FirstPolicy(ALARM_LINK_POLICY& out);
    int NextPolicy(ALARM_LINK_POLICY& out);
    bool IsEmpty() const { return m_policies.empty(); }

    // A policy of another camera already uses the window or the decoder output.
    bool IsWindowUsed(int32_t devId, int16_t channel, int16_t window) const;
    bool IsDecoderChannelUsed(int32_t devId, int16_t channel, int32_t decoder, int16_t decoderChanner) const;

    int CopyFrom(const CAlarmLinkRule* other);
    CAlarmLinkRule* Clone() const;

    int16_t Emap = 0;
    int16_t Capture = 0;
    int16_t Sound = 0;
    int16_t AlarmRecord = 0;
    int16_t TimeBefore = 10;  // seconds recorded before the alarm
    int16_t TimeAfter = 60;   // seconds recorded after the alarm

private:
    int16_t m_alarmType;
    std::vector<ALARM_LINK_POLICY> m_policies;
    size_t m_cursor = 0;
};
