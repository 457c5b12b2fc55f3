#pragma once
// One camera channel or alarm input of a device, with its linkage rules by alarm type.
#include "app/store/AlarmLinkRule.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CAlarmLinkSource {
public:
    CAlarmLinkSource(int32_t devId, int16_t channel, int16_t channelType);
    virtual ~CAlarmLinkSource() = default;

    int32_t GetDevID() const { return m_devId; }
    int16_t GetChannel() const { return m_channel; }
    int16_t GetChannelType() const { return m_channelType; }
    void Set(int32_t devId, int16_t channel, int16_t channelType);

    // The store's key: "devID:channel:channelType", the device id as an unsigned number.
    std::string Key() const;
    static std::string MakeKey(int32_t devId, int16_t channel, int16_t channelType);

    CAlarmLinkRule* FindRule(int16_t alarmType) const;
    bool HasRule(int16_t alarmType) const { return FindRule(alarmType) != nullptr; }
    CAlarmLinkRule* AddRule(int16_t alarmType);
    int RemoveRule(int16_t alarmType);
    void ClearRules();

    int CopyFrom(const CAlarmLinkSource* other);
    CAlarmLinkSource* Clone() const;

private:
    int32_t m_devId;
    int16_t m_channel;
    int16_t m_channelType;
    std::map<int16_t, std::unique_ptr<CAlarmLinkRule>> m_rules;
};
