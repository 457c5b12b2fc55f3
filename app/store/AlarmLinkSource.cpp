/*
 * Keeps the linkage rules of one source in a map that owns them, at most one for each alarm type,
 * and copies them deeply so that two sources never share a rule.
 */
#include "app/store/AlarmLinkSource.h"

#include "app/store/StoreConstants.h"

CAlarmLinkSource::CAlarmLinkSource(int32_t devId, int16_t channel, int16_t channelType)
    : m_devId(devId), m_channel(channel), m_channelType(channelType)
{
}

void CAlarmLinkSource::Set(int32_t devId, int16_t channel, int16_t channelType)
{
    m_devId = devId;
    m_channel = channel;
    m_channelType = channelType;
}

std::string CAlarmLinkSource::Key() const
{
    return MakeKey(m_devId, m_channel, m_channelType);
}

std::string CAlarmLinkSource::MakeKey(int32_t devId, int16_t channel, int16_t channelType)
{
    // A negative id wraps to its unsigned value: id -1, channel 2, type 1 gives "4294967295:2:1".
    return std::to_string(static_cast<uint32_t>(devId)) + ":" + std::to_string(channel) + ":"
           + std::to_string(channelType);
}

CAlarmLinkRule* CAlarmLinkSource::FindRule(int16_t alarmType) const
{
    const auto it = m_rules.find(alarmType);
    return it == m_rules.end() ? nullptr : it->second.get();
}

CAlarmLinkRule* CAlarmLinkSource::AddRule(int16_t alarmType)
{
    auto& slot = m_rules[alarmType];
    // Replaces a rule already held for this type, so pointers that FindRule or AddRule returned
    // for it dangle afterwards.
    slot = std::make_unique<CAlarmLinkRule>(alarmType);
    return slot.get();
}

int CAlarmLinkSource::RemoveRule(int16_t alarmType)
{
    return m_rules.erase(alarmType) > 0 ? store::kOk : store::kRefused;
}

void CAlarmLinkSource::ClearRules()
{
    m_rules.clear();
}

int CAlarmLinkSource::CopyFrom(const CAlarmLinkSource* other)
{
    if (other == nullptr)
        return store::kRefused;
    // Has to come before the clear below, which would otherwise empty the very map being copied.
    if (other == this)
        return store::kOk;
    Set(other->m_devId, other->m_channel, other->m_channelType);
    m_rules.clear();
    for (const auto& [type, rule] : other->m_rules)
        m_rules[type].reset(rule->Clone());
    return store::kOk;
}

// The caller owns the returned object.
CAlarmLinkSource* CAlarmLinkSource::Clone() const
{
    auto* copy = new CAlarmLinkSource(m_devId, m_channel, m_channelType);
    copy->CopyFrom(this);
    return copy;
}
