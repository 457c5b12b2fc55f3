/*
 * Caches talk formats, channel names, extra channel data and manual-record flags in maps, each
 * guarded by its own mutex. Setters replace a whole entry and getters copy it out under the lock,
 * so no caller keeps a pointer into a map. An output pointer may be null, which leaves just the
 * return code to tell whether an entry exists. The display name at the end joins these cached
 * names with the device table's record.
 */
#include "app/core/DataCenter.h"

#include "app/core/DataCenterConstants.h"
#include "app/core/InitLanguage.h"

#include <algorithm>
#include <cstring>

namespace {

QString ChannelKey(int devId, int channel)
{
    // The colon keeps keys apart: device 1 channel 23 gives "1:23", device 12 channel 3 gives
    // "12:3".
    return QStringLiteral("%1:%2").arg(devId).arg(channel);
}

}  // namespace

int CDataCenter::SetTalkAudioCaps(int devId, const TALK_AUDIO_CAPS* caps)
{
    // Null leaves an earlier entry in place and still returns 0.
    if (caps == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(m_talkLock);
    m_talkCaps[devId] = *caps;
    return 0;
}

int CDataCenter::GetTalkAudioCap(int devId, int audioType, TALK_AUDIO_FORMAT* format)
{
    std::lock_guard<std::mutex> lock(m_talkLock);
    auto found = m_talkCaps.find(devId);
    if (found == m_talkCaps.end() || found->second.Count <= 0)
        return -1;
    const TALK_AUDIO_CAPS& caps = found->second;
    // The stored count is capped, so a larger one cannot carry the loop beyond kQelvMaxTalkFormats
    // entries.
    const int count = std::min(caps.Count, kQelvMaxTalkFormats);
    // The first format is the fallback when none has the requested type. A result of 0 therefore
    // does not promise a match; the caller sees which type it got in AudioType.
    const TALK_AUDIO_FORMAT* chosen = &caps.Formats[0];
    for (int i = 0; i < count; ++i) {
        if (caps.Formats[i].AudioType == audioType) {
            chosen = &caps.Formats[i];
            break;
        }
    }
    if (format != nullptr)
        *format = *chosen;
    return 0;
}

int CDataCenter::GetTalkAudioCaps(int devId, TALK_AUDIO_CAPS* caps)
{
    std::lock_guard<std::mutex> lock(m_talkLock);
    auto found = m_talkCaps.find(devId);
    if (found == m_talkCaps.end())
        return -1;
    if (caps != nullptr)
        *caps = found->second;
    return 0;
}

int CDataCenter::SetChannelNames(int devId, const KD_CHANNELNAME_CFG* names)
{
    if (names == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(m_channelNameLock);
    m_channelNames[devId] = *names;
    return 0;
}

int CDataCenter::GetChannelNames(int devId, KD_CHANNELNAME_CFG* names)
{
    std::lock_guard<std::mutex> lock(m_channelNameLock);
    auto found = m_channelNames.find(devId);
    if (found == m_channelNames.end())
        return -1;
    if (names != nullptr)
        *names = found->second;
    return 0;
}

QString CDataCenter::GetChannelName(int devId, int channel)
{
    if (channel >= 0 && channel < dc::kChannelNameEntries) {
        std::lock_guard<std::mutex> lock(m_channelNameLock);
        auto found = m_channelNames.find(devId);
        if (found != m_channelNames.end()) {
            const char* name = found->second.Channels[channel].Name;
            // The length is bounded because a name may fill its whole field without a terminating
            // zero.
            const size_t length = strnlen(name, kQelvChannelNameBytes);
            if (length > 0)
                return QString::fromUtf8(name, static_cast<int>(length));
        }
    }
    // Reached for a channel out of range, a device without cached names or an empty name. Channels
    // count from 0 but are shown from 1, so channel 3 becomes the translated word followed by 4.
    return QStringLiteral("%1%2")
        .arg(CInitLanguage::GetInstance()->Translate(QLatin1String(dc::kChannelKey)))
        .arg(channel + 1);
}

void CDataCenter::SetChannelExtInfo(int devId, int channel, CHANNEL_EXT_INFO info)
{
    std::lock_guard<std::mutex> lock(m_channelExtLock);
    m_channelExt[ChannelKey(devId, channel)] = info;
}

int CDataCenter::GetChannelExtInfo(int devId, int channel, CHANNEL_EXT_INFO* info)
{
    std::lock_guard<std::mutex> lock(m_channelExtLock);
    auto found = m_channelExt.find(ChannelKey(devId, channel));
    if (found == m_channelExt.end())
        return -1;
    if (info != nullptr)
        *info = found->second;
    return 0;
}

int CDataCenter::SetManualRecordState(const QString& key, uint8_t flag)
{
    std::lock_guard<std::mutex> lock(m_manualRecordLock);
    m_manualRecords[key] = flag;
    return 0;
}

uint8_t CDataCenter::GetManualRecordState(const QString& key)
{
    std::lock_guard<std::mutex> lock(m_manualRecordLock);
    auto found = m_manualRecords.find(key);
    // A key never set and a key set to 0 give the same answer.
    return found == m_manualRecords.end() ? 0 : found->second;
}

int CDataCenter::FirstManualRecord(uint8_t* flag, QString* key)
{
    std::lock_guard<std::mutex> lock(m_manualRecordLock);
    // Reset before the empty check, so that NextManualRecord also returns -1 after a failed start.
    m_manualRecordCursor.reset();
    if (m_manualRecords.empty())
        return -1;
    auto first = m_manualRecords.begin();
    m_manualRecordCursor = first->first;
    if (flag != nullptr)
        *flag = first->second;
    if (key != nullptr)
        *key = first->first;
    return 0;
}

int CDataCenter::NextManualRecord(uint8_t* flag, QString* key)
{
    std::lock_guard<std::mutex> lock(m_manualRecordLock);
    if (!m_manualRecordCursor)
        return -1;
    // The cursor is a key, not an iterator, so the map may change between calls. With the cursor
    // on "1:1", an added "1:2" comes next, while a key sorting before "1:1" is not visited in this
    // pass.
    auto next = m_manualRecords.upper_bound(*m_manualRecordCursor);
    if (next == m_manualRecords.end()) {
        m_manualRecordCursor.reset();
        return -1;
    }
    m_manualRecordCursor = next->first;
    if (flag != nullptr)
        *flag = next->second;
    if (key != nullptr)
        *key = next->first;
    return 0;
}

QString CDataCenter::GetChannelDisplayName(int devId, int channel)
{
    // The reference taken here keeps the record alive until Release, even if the table drops it
    // meanwhile.
    DEVICE_INFO* device = FindDevice(devId);
    if (device == nullptr)
        return QString();
    QString name;
    {
        // A consistent copy of the name fields: edits replace them under the device lock.
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        name = QString::fromUtf8(device->DevName[0] != '\0' ? device->DevName : device->Adress);
    }
    device->Release();
    // Both texts go in with one arg call, so a "%2" inside a device name stays plain text; chained
    // calls would replace it.
    return QStringLiteral("%1:%2").arg(name, GetChannelName(devId, channel));
}
