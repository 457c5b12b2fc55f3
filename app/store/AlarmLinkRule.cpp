/*
 * Keeps the policies of one alarm type in a vector, in the order they were added. A policy is
 * identified by its camera, DevID and Channel together, and is found by searching from the front.
 * FirstPolicy and NextPolicy walk the list through an index held in the rule, so one walk at a
 * time is possible. Unlike the source walk of CAlarmLinkManager, this index stays on the policy
 * returned last.
 */
#include "app/store/AlarmLinkRule.h"

#include "app/store/StoreConstants.h"

namespace {

bool SameCamera(const ALARM_LINK_POLICY& policy, int32_t devId, int16_t channel)
{
    return policy.DevID == devId && policy.Channel == channel;
}

}  // namespace

CAlarmLinkRule::CAlarmLinkRule(int16_t alarmType)
    : m_alarmType(alarmType)
{
}

bool CAlarmLinkRule::HasPolicy(int32_t devId, int16_t channel) const
{
    ALARM_LINK_POLICY unused;
    return FindPolicy(devId, channel, unused) == store::kOk;
}

// Copies the first match into out and leaves out untouched when there is none.
int CAlarmLinkRule::FindPolicy(int32_t devId, int16_t channel, ALARM_LINK_POLICY& out) const
{
    for (const ALARM_LINK_POLICY& policy : m_policies) {
        if (SameCamera(policy, devId, channel)) {
            out = policy;
            return store::kOk;
        }
    }
    return store::kRefused;
}

// Appends without looking for the camera. Callers that want one policy per camera ask HasPolicy
// first, because updating and removing affect only the first match.
void CAlarmLinkRule::AddPolicy(const ALARM_LINK_POLICY& policy)
{
    m_policies.push_back(policy);
}

int CAlarmLinkRule::UpdatePolicy(const ALARM_LINK_POLICY& policy)
{
    for (ALARM_LINK_POLICY& held : m_policies) {
        if (SameCamera(held, policy.DevID, policy.Channel)) {
            // Replaces the whole record in its place, so the order and a running walk are kept.
            held = policy;
            return store::kOk;
        }
    }
    return store::kRefused;
}

int CAlarmLinkRule::RemovePolicy(int32_t devId, int16_t channel)
{
    for (size_t i = 0; i < m_policies.size(); ++i) {
        if (SameCamera(m_policies[i], devId, channel)) {
            m_policies.erase(m_policies.begin() + static_cast<std::ptrdiff_t>(i));
            // Later entries have moved down by one. With A, B, C, D and the index at 2 on C,
            // removing A puts C at 1; the index follows, and NextPolicy returns D.
            if (m_cursor > i)
                --m_cursor;
            return store::kOk;
        }
    }
    return store::kRefused;
}

void CAlarmLinkRule::ClearPolicies()
{
    m_policies.clear();
    m_cursor = 0;
}

int CAlarmLinkRule::FirstPolicy(ALARM_LINK_POLICY& out)
{
    m_cursor = 0;
    if (m_policies.empty())
        return store::kRefused;
    out = m_policies.front();
    return store::kOk;
}

int CAlarmLinkRule::NextPolicy(ALARM_LINK_POLICY& out)
{
    // Stops the index at the size of the list, so repeated calls after the end do not push it
    // further.
    if (m_cursor >= m_policies.size())
        return store::kRefused;
    ++m_cursor;
    if (m_cursor >= m_policies.size())
        return store::kRefused;
    out = m_policies[m_cursor];
    return store::kOk;
}

bool CAlarmLinkRule::IsWindowUsed(int32_t devId, int16_t channel, int16_t window) const
{
    for (const ALARM_LINK_POLICY& policy : m_policies) {
        // The camera's own policies do not count, so it can keep its window. If camera 5/0 uses
        // window 3, asking for 5/0 gives false and asking for 5/1 gives true.
        if (!SameCamera(policy, devId, channel) && policy.window == window)
            return true;
    }
    return false;
}

bool CAlarmLinkRule::IsDecoderChannelUsed(int32_t devId, int16_t channel, int32_t decoder,
                                          int16_t decoderChanner) const
{
    for (const ALARM_LINK_POLICY& policy : m_policies) {
        // Decoder and channel must both match: channel 1 of decoder 2 does not clash with channel
        // 0 of the same decoder.
        if (!SameCamera(policy, devId, channel) && policy.Decoder == decoder
            && policy.DecoderChanner == decoderChanner)
            return true;
    }
    return false;
}

int CAlarmLinkRule::CopyFrom(const CAlarmLinkRule* other)
{
    if (other == nullptr)
        return store::kRefused;
    if (other == this)
        return store::kOk;
    // The alarm type is taken over too, so the target may change its type.
    m_alarmType = other->m_alarmType;
    Emap = other->Emap;
    Capture = other->Capture;
    Sound = other->Sound;
    AlarmRecord = other->AlarmRecord;
    TimeBefore = other->TimeBefore;
    TimeAfter = other->TimeAfter;
    m_policies = other->m_policies;
    m_cursor = 0;
    return store::kOk;
}

// The caller owns the result, whose walk starts at the front whatever the position here.
CAlarmLinkRule* CAlarmLinkRule::Clone() const
{
    auto* copy = new CAlarmLinkRule(m_alarmType);
    copy->CopyFrom(this);
    return copy;
}
