#pragma once
// The process-wide data center: the device table and its lookups, the group tree, video groups,
// login and channel play states, and the logged-in user's device list file.
//
// Lock order: the recursive device lock (device table, both group tables, device and group
// cursors) comes first. Code that holds it may take any other lock of the data center and the
// device list document's mutex, never the other way round.
#include "app/core/DeviceRecords.h"

#include <QList>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <thread>

class XMLDeviceInfo;

class CDataCenter {
public:
    static CDataCenter* GetInstance();
    static void ReleaseInstance();

    CDataCenter();
    ~CDataCenter();
    CDataCenter(const CDataCenter&) = delete;
    CDataCenter& operator=(const CDataCenter&) = delete;

    // The logged-in user, set by the login before the user's files are loaded.
    void SetCurrentUserName(const QString& name);
    void SetUserFolder(const QString& folder);
    QString GetCurrentUserName() const;
    QString GetUserFolder() const;

    // Loading the device list of the current user (the administrator "admin" keeps the master
    // list; other users' files name the administrator's devices by id).
    void LoadGroups();
    void LoadDevices();
    void LoadVideoGroupChannels();

    // Device lookups: the record with one reference added for the caller, who releases it; null
    // when nothing matches. Where several match, the smallest id wins.
    DEVICE_INFO* FindDevice(int id);
    DEVICE_INFO* FindDeviceByAddress(const char* addressAndPort);
    DEVICE_INFO* FindDeviceByLoginHandle(int handle);
    DEVICE_INFO* FindDeviceByConfigHandle(int handle);
    DEVICE_INFO* FindDeviceBySerial(const char* serial);
    DEVICE_INFO* FindDeviceByCloudId(const char* cloudId);

    // Iteration with a cursor per calling thread; each record carries a reference.
    DEVICE_INFO* FirstDevice();
    DEVICE_INFO* NextDevice();

    // Edits of the device table and the user's file.
    int AddDevice(DEVICE_INFO& device);
    int UpdateDevice(int id, const DEVICE_INFO& device);
    static int CompareDeviceInfo(const DEVICE_INFO& newInfo, const DEVICE_INFO& oldInfo);
    void DeleteDevice(int id);
    int DeleteGroupDevices(int groupId);
    void SaveDevice(int id);
    // Writes the user's device list file at once: 0, -101 or -102.
    int SaveDeviceFile();

    int GetGroupDeviceIds(int groupId, QList<int>& ids);
    int GetGroupDeviceList(int groupId, QList<GROUP_DEVICE_ITEM>& items);

    // Groups (copies; cursor per calling thread).
    int FirstGroup(ORG_INFO& org);
    int NextGroup(ORG_INFO& org);
    int GetGroup(int id, ORG_INFO& org);
    int GroupNameExists(const char* name);
    int AddGroup(ORG_INFO& org);
    int UpdateGroup(ORG_INFO org);
    int DeleteGroup(int id, bool fromFile);
    bool FindVideoGroupByName(ORG_INFO& org);

    // Video groups.
    int AddVideoGroupChannel(const Video_Channel& channel);
    int DeleteVideoGroupChannel(int devId, int groupId, int channel);
    int DeleteDeviceVideoChannels(int devId);
    int DeleteGroupVideoChannels(int groupId);
    int FirstVideoGroup(int& groupId, QList<Video_Channel>& channels);
    int NextVideoGroup(int& groupId, QList<Video_Channel>& channels);

    // Login states and channel play states.
    int GetDeviceState(int id);
    void SetDeviceState(int id, int state);
    void RemoveDeviceState(int id);
    void ClearDeviceState(int id);
    bool GetChannelPlayState(const QString& key, CHANNEL_PLAY_STATE& state);
    void SetChannelPlayState(const QString& key, const CHANNEL_PLAY_STATE& state);
    void SetDeviceChannelsPlayState(int devId, int status, int openMode, int streamMask,
                                    int lastOpenBack);
    // A decoder's screen division (1 or 4) from its screen-division reply.
    void SetDecoderScreenDiv(int devId, int division);
    int GetOnlineDeviceValue(int devId);

    // Users of the alarm-link store hold this lock around their use of it.
    void LockAlarmLink();
    void UnlockAlarmLink();

private:
    struct CursorTable {
        std::map<std::thread::id, int> nextId;  // absent: no iteration running
    };

    bool IsAdministrator() const;
    QString AdminFolder() const;
    bool LoadAdminDevices();
    void LoadAdminGroups();
    void StoreChildGroups(XMLDeviceInfo& file, int parentId, std::map<int, ORG_INFO>& table,
                          QSet<int>& seen);
    void InsertDevice(const DEVICE_INFO& contents);
    DEVICE_INFO* FindFirst(bool (*match)(const DEVICE_INFO&, const void*), const void* key);
    void AppendGroupDevices(int groupId, QList<GROUP_DEVICE_ITEM>& items);
    void RemoveVideoEntry(const Video_Channel& entry);

    std::map<int, DEVICE_INFO*> m_devices;
    std::map<int, DEVICE_INFO> m_adminDevices;

    std::mutex m_videoGroupLock;
    std::map<int, QList<Video_Channel>> m_videoGroups;
    CursorTable m_videoGroupCursor;

    mutable std::recursive_mutex m_deviceLock;
    CursorTable m_deviceCursor;
    CursorTable m_groupCursor;
    std::map<int, ORG_INFO> m_adminGroups;
    std::map<int, ORG_INFO> m_groups;

    std::mutex m_loginStateLock;
    std::map<int, int> m_loginStates;
    std::mutex m_playStateLock;
    std::map<QString, CHANNEL_PLAY_STATE> m_playStates;

    std::unique_ptr<XMLDeviceInfo> m_adminDeviceFile;
    std::unique_ptr<XMLDeviceInfo> m_deviceFile;
    std::mutex m_alarmLinkLock;

    mutable std::mutex m_userLock;
    QString m_userName;
    QString m_userFolder;

    std::mutex m_screenDivLock;
    std::map<int, int> m_screenDivs;
};
