#pragma once
// The alarm linkage configuration of "alarmlink.xml": sources keyed "devID:channel:channelType"
// (ordered as byte strings) with their rules, and the per-alarm-type settings. No lock of its own:
// callers hold the data center's alarm-link lock.
#include "app/store/AlarmLinkSource.h"
#include "app/store/StoreConstants.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class TiXmlDocument;

struct ALARM_SET_INFO {
    int16_t AlarmType;
    int16_t Enable;
    int16_t Sound;
    char SoundPath[store::kSoundPathSize];
    int16_t Capture;
};
static_assert(sizeof(ALARM_SET_INFO) == 264, "ALARM_SET_INFO is copied as 264 bytes");

class CAlarmLinkManager {
public:
    virtual ~CAlarmLinkManager() = default;

    // 0, -101 (no path), -102 (not loaded: the store stays), -201, -401 (what was read before
    // stays). A load replaces the sources; settings are replaced type by type.
    int LoadFile(const char* path);
    // 0, -101, -102.
    int SaveFile(const char* path) const;
    int ReadXml(const TiXmlDocument& doc);
    int WriteXml(TiXmlDocument& doc) const;

    CAlarmLinkManager* Clone() const;
    int CopyFrom(const CAlarmLinkManager* other);

    CAlarmLinkSource* FindSource(int32_t devId, int16_t channel, int16_t channelType) const;
    bool HasSource(int32_t devId, int16_t channel, int16_t channelType) const;
    CAlarmLinkSource* AddSource(int32_t devId, int16_t channel, int16_t channelType);
    // Takes ownership; replaces a source of the same key.
    void InsertSource(CAlarmLinkSource* source);
    int RemoveSource(int32_t devId, int16_t channel, int16_t channelType);
    void ClearSources();
    CAlarmLinkSource* FirstSource();
    CAlarmLinkSource* NextSource();

    ALARM_SET_INFO* AddAlarmSet(int32_t alarmType);
    ALARM_SET_INFO* FindAlarmSet(int32_t alarmType) const;
    int RemoveAlarmSet(int32_t alarmType);
    void ClearAlarmSets();

private:
    using SourceMap = std::map<std::string, std::unique_ptr<CAlarmLinkSource>>;

    void Store(std::unique_ptr<CAlarmLinkSource> source);

    SourceMap m_sources;
    std::map<int32_t, std::unique_ptr<ALARM_SET_INFO>> m_alarmSets;
    SourceMap::iterator m_cursor = m_sources.end();
};
