#pragma once
// "backup.xml": the recording settings and the cameras the backup program records. The backup
// program reads this file, so its elements and attribute order stay exactly as written here.
#include "app/store/StoreConstants.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class TiXmlDocument;

class CXmlBackupChannel {
public:
    CXmlBackupChannel(int32_t devId, int32_t channelNo, const char* name, int32_t channeltype);
    virtual ~CXmlBackupChannel() = default;

    int32_t channeltype;
    int32_t DevID;
    int32_t ChannelNo;
    char Name[store::kBackupChannelNameSize];
};

class CXmlBackupDisk {
public:
    explicit CXmlBackupDisk(int32_t diskId) : Diskid(diskId) {}
    virtual ~CXmlBackupDisk() = default;

    int32_t Diskid;
};

// Channel types written by the recording-plan page.
inline constexpr int32_t kBackupVideoChannel = 2;
inline constexpr int32_t kBackupPort = 3;

class CXmlBackUpManager {
public:
    CXmlBackUpManager();
    virtual ~CXmlBackUpManager() = default;

    // 0, -101 (null path), -102 (not loaded: the store stays), -201, -202 (a Channel without
    // Name; what was read before it stays).
    int LoadFile(const char* path);
    // 0, -101 (no path remembered), -102.
    int SaveFile() const;
    int ReadXml(const TiXmlDocument& doc);
    int WriteXml(TiXmlDocument& doc) const;

    int32_t GetPacketTime() const { return m_packetTime; }
    void SetPacketTime(int32_t value) { m_packetTime = value; }
    bool GetCover() const { return m_cover; }
    void SetCover(bool value) { m_cover = value; }
    int32_t GetLinkpackettime() const { return m_linkPacketTime; }
    void SetLinkpackettime(int32_t value) { m_linkPacketTime = value; }
    int32_t GetReservetime() const { return m_reserveTime; }
    const char* GetName() const { return m_name; }
    void SetName(const char* name);

    CXmlBackupChannel* AddChannel(int32_t devId, int32_t channelNo, const char* name, int32_t channeltype);
    bool HasChannel(int32_t devId, int32_t channelNo) const;
    CXmlBackupChannel* FirstChannel();
    CXmlBackupChannel* NextChannel();
    void ClearChannels();

    CXmlBackupDisk* AddDisk(int32_t diskId);
    bool HasDisk(int32_t diskId) const;
    void RemoveDisk(int32_t diskId);
    CXmlBackupDisk* FirstDisk();
    CXmlBackupDisk* NextDisk();
    void ClearDisks();

private:
    using ChannelList = std::list<std::unique_ptr<CXmlBackupChannel>>;
    using DiskList = std::list<std::unique_ptr<CXmlBackupDisk>>;

    ChannelList m_channels;
    ChannelList::iterator m_channelCursor = m_channels.end();
    std::string m_path;
    int32_t m_packetTime = 15;
    bool m_cover = false;
    int32_t m_linkPacketTime = 1;
    int32_t m_reserveTime = 5;
    char m_name[store::kNameFieldSize];
    DiskList m_disks;
    DiskList::iterator m_diskCursor = m_disks.end();
};
