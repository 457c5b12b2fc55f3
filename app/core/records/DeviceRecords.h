#pragma once
// The records of the device list: devices, groups, video-group channels, per-channel live state
// and the entries of a group's device list. Shared by the data center and the device-list file.
#include "app/core/util/FixedText.h"

#include <QList>

#include <atomic>
#include <cstdint>
#include <cstring>

inline constexpr int kDevNameSize = 64;
inline constexpr int kAdressSize = 256;
inline constexpr int kUserNameSize = 64;
inline constexpr int kPassWordSize = 64;
inline constexpr int kMacSize = 40;
inline constexpr int kOrgNameSize = 64;

// One device. Records in the data center's device table live on the heap and are shared by
// reference count; copies elsewhere carry a count that means nothing and are never released.
struct DEVICE_INFO {
    int32_t ID;
    char DevName[kDevNameSize];
    char Adress[kAdressSize];
    char UserName[kUserNameSize];
    char PassWord[kPassWordSize];
    char MAC[kMacSize];
    int32_t TotalChannel;
    int32_t AlarmChannel;
    int32_t AlarmOutChannel;
    int32_t AudioChannel;
    int32_t DigitChannel;
    int32_t TalkChannel;
    int32_t LoginHandle;
    int32_t ConfigHandle;
    int32_t Port;
    int32_t OrgID;
    void* TreeItem;
    int32_t DevType;
    int32_t DevFac;
    int32_t bIp;
    uint8_t ExtFlag;
    uint8_t CfgLoginFlag;
    std::atomic<int32_t> RefCount;

    DEVICE_INFO() { Clear(); }
    // A copy is a new record: its count starts at 0.
    DEVICE_INFO(const DEVICE_INFO& other) : RefCount(0) { CopyFields(other); }
    DEVICE_INFO& operator=(const DEVICE_INFO& other)
    {
        CopyFrom(other);
        return *this;
    }

    // Every field 0, the texts empty, the count 0.
    void Clear()
    {
        ID = 0;
        std::memset(DevName, 0, sizeof DevName);
        std::memset(Adress, 0, sizeof Adress);
        std::memset(UserName, 0, sizeof UserName);
        std::memset(PassWord, 0, sizeof PassWord);
        std::memset(MAC, 0, sizeof MAC);
        TotalChannel = AlarmChannel = AlarmOutChannel = AudioChannel = 0;
        DigitChannel = TalkChannel = LoginHandle = ConfigHandle = 0;
        Port = OrgID = DevType = DevFac = bIp = 0;
        TreeItem = nullptr;
        ExtFlag = CfgLoginFlag = 0;
        RefCount.store(0, std::memory_order_relaxed);
    }

    // Takes every field of `other` but keeps this record's reference count, so references held
    // on a shared record stay valid while its contents change.
    void CopyFrom(const DEVICE_INFO& other)
    {
        if (this != &other)
            CopyFields(other);
    }

    int32_t AddRef() { return RefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

    // Drops one reference and frees the record when none is left. Returns the count that this
    // decrement produced; the record must not be touched afterwards when it is 0 or less.
    int32_t Release()
    {
        const int32_t left = RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left <= 0)
            delete this;
        return left;
    }

private:
    void CopyFields(const DEVICE_INFO& o)
    {
        ID = o.ID;
        std::memcpy(DevName, o.DevName, sizeof DevName);
        std::memcpy(Adress, o.Adress, sizeof Adress);
        std::memcpy(UserName, o.UserName, sizeof UserName);
        std::memcpy(PassWord, o.PassWord, sizeof PassWord);
        std::memcpy(MAC, o.MAC, sizeof MAC);
        TotalChannel = o.TotalChannel;
        AlarmChannel = o.AlarmChannel;
        AlarmOutChannel = o.AlarmOutChannel;
        AudioChannel = o.AudioChannel;
        DigitChannel = o.DigitChannel;
        TalkChannel = o.TalkChannel;
        LoginHandle = o.LoginHandle;
        ConfigHandle = o.ConfigHandle;
        Port = o.Port;
        OrgID = o.OrgID;
        TreeItem = o.TreeItem;
        DevType = o.DevType;
        DevFac = o.DevFac;
        bIp = o.bIp;
        ExtFlag = o.ExtFlag;
        CfgLoginFlag = o.CfgLoginFlag;
    }
};

// One group: an area of the device tree (OrgType 0) or a video group (OrgType 1).
struct ORG_INFO {
    int32_t OrgID = 0;  // parent group
    int32_t ID = 0;
    void* TreeItem = nullptr;
    char OrgName[kOrgNameSize] = {};
    QList<int> ChildIds;  // direct child groups, in load or add order
    int32_t OrgType = 0;
};

// One channel of a video group. Channel -1 stands for every channel of the device.
struct Video_Channel {
    int32_t DevID = 0;
    int32_t OrgID = 0;
    int32_t ChannelNo = 0;
};

// Live state of one device channel, keyed "<device id>:<channel>".
struct CHANNEL_PLAY_STATE {
    int32_t status = 0;       // 1 while a live stream of the channel is open
    int32_t OpenMode = 0;     // stream type of the open stream: 1 main, 2 sub
    int32_t StreamMask = 0;   // bit m-1 for each open mode m the channel is shown in
    int32_t laseOpenBack = 1;
};

// One entry of a group's device list.
struct GROUP_DEVICE_ITEM {
    int32_t DevID = 0;
    int32_t OrgID = 0;
    int32_t LoginHandle = 0;
    int32_t DevFac = 0;
    int32_t LoginState = 0;  // 0 logged out, 2 online, 3 offline
};
