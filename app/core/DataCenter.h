#pragma once
// The process-wide data center: the device table and its lookups, the group tree, video groups,
// login and channel play states, PTZ data, network search results, the protocol list, per-device
// caches, users and rights, the settings record and the logged-in user's stores.
//
// Lock order: the recursive device lock (device table, both group tables, device and group
// cursors) comes first. Code that holds it may take any other lock of the data center and the
// device list document's mutex, never the other way round.
#include "app/core/records/ChannelExtInfo.h"
#include "app/core/records/DeviceRecords.h"
#include "app/core/records/PtzRecords.h"
#include "app/core/records/SearchRecords.h"
#include "app/core/settings/SettingsRecord.h"
#include "SDK/include/AdapterInterface.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class CAlarmLinkManager;
class CLogDatabase;
class CXmlBackUpManager;
class CXmlBackupPeriodTimeManager;
class CXmlUserInfo;
class CXmlUserList;
class XMLDeviceInfo;
class XMLMonitorScheme;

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
    // The program's folder, beside which "../User" holds every user folder and the global
    // Config.ini; the running program's folder unless set.
    void SetProgramFolder(const QString& folder);
    QString GetProgramFolder() const;
    // "<program>/../User", absolute: the folder of every user folder.
    QString GetUserRoot() const { return UserRoot(); }

    // Loads everything of the current user at login. The typed password is checked against the
    // user's userinfo.xml first; nothing else is read, no saver started and no database opened
    // before it matches. Every attempt starts from empty tables, so nothing of an earlier load
    // stays. The user folder must be a direct child of "<program>/../User". Results in
    // DataCenterConstants.h (kLoginOk, kLoginNoUser, kLoginWrongPassword). Defined in the library
    // tavren_userload.
    int LoadUserData(const QString& password);
    // Text keys of what could not be loaded at the last LoadUserData (the user's data loads on
    // without it), for the login procedure to show; each is handed out once.
    QStringList TakeLoadNotices();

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
    // The same on one adapter: vendor libraries all number their logins from 1, so a handle
    // names a device only together with its protocol id. Handle 0 names none.
    DEVICE_INFO* FindDeviceByLoginHandle(int protocolId, int handle);
    DEVICE_INFO* FindDeviceByConfigHandle(int protocolId, int handle);
    // Runs `edit` on the device's record under the device lock; false when there is none.
    bool EditDevice(int id, const std::function<void(DEVICE_INFO&)>& edit);

    // Iteration with a cursor per calling thread; each record carries a reference.
    DEVICE_INFO* FirstDevice();
    DEVICE_INFO* NextDevice();

    // Edits of the device table and the user's file.
    // The new device's id; 0 when its address (or serial) is taken, -1 when its group is unknown
    // or the file refuses it (no id left), the table then unchanged.
    int AddDevice(DEVICE_INFO& device);
    int UpdateDevice(int id, const DEVICE_INFO& device);
    static int CompareDeviceInfo(const DEVICE_INFO& newInfo, const DEVICE_INFO& oldInfo);
    void DeleteDevice(int id);
    int DeleteGroupDevices(int groupId);
    void SaveDevice(int id);
    // Writes the user's device list file at once: 0, -101 or -102.
    int SaveDeviceFile();
    // One check of the user's device list saver, as its thread makes once a second: writes the
    // file when a change is due.
    int CheckDeviceFileSave();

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

    QString GetChannelDisplayName(int devId, int channel);

    // Users of the alarm-link store hold this lock around their use of it.
    void LockAlarmLink();
    void UnlockAlarmLink();

    // The stores of the logged-in user. The pointers stay valid until the next LoadUserData,
    // which the login dialog alone calls, before anything else holds them.
    CXmlUserInfo* GetUserInfo();
    XMLMonitorScheme* GetMonitorScheme();
    CXmlUserList* GetUserList();
    CAlarmLinkManager* GetAlarmLinkManager();
    CXmlBackUpManager* GetBackupManager();
    CXmlBackupPeriodTimeManager* GetBackupPeriodManager();
    CLogDatabase* GetLogDatabase();

    // Store wrappers: "<userdir>/<file>"; always 0, except SaveUserList, which gives the store's
    // result (0, -101 or -102).
    int LoadAlarmLink();
    int SaveAlarmLink();
    int LoadUserList();
    int SaveUserList();
    int LoadUserInfo();
    int LoadBackupConfig();
    bool HasAlarmLink(int devId, int channel, int channelType);
    // Writes userinfo.xml and, in the global Config.ini, the remembered password of a system
    // manager (or clears the remember flag). -1 when "../User" is missing beside the program.
    int SaveUserInfo(bool remember);

    // The settings record and its two Config.ini files.
    bool LoadConfig();
    bool SaveConfig();
    int GetStorageConfig(STORAGE_CONFIG* out);
    CSettingsRecord& GetConfig();

    // Users and rights.
    bool IsAdmin() const;
    bool HasRight(int right);
    int DeleteUser(int userId);

    // Per-device caches filled after a login.
    int SetTalkAudioCaps(int devId, const TALK_AUDIO_CAPS* caps);
    int GetTalkAudioCap(int devId, int audioType, TALK_AUDIO_FORMAT* format);
    int GetTalkAudioCaps(int devId, TALK_AUDIO_CAPS* caps);
    int SetChannelNames(int devId, const KD_CHANNELNAME_CFG* names);
    int GetChannelNames(int devId, KD_CHANNELNAME_CFG* names);
    QString GetChannelName(int devId, int channel);
    void SetChannelExtInfo(int devId, int channel, CHANNEL_EXT_INFO info);
    int GetChannelExtInfo(int devId, int channel, CHANNEL_EXT_INFO* info);

    // Manual-record flags per channel key, with one cursor shared by all callers.
    int SetManualRecordState(const QString& key, uint8_t flag);
    uint8_t GetManualRecordState(const QString& key);
    int FirstManualRecord(uint8_t* flag, QString* key);
    int NextManualRecord(uint8_t* flag, QString* key);

    // PTZ presets, cruises and states per channel key. Lookups hand out copies: the
    // configuration module's thread may delete the stored records while the GUI reads them.
    std::optional<PTZ_PRESET> FindPreset(const QString& key, int presetNo);
    bool GetPresets(const QString& key, PTZ_PRESET_LIST* list);
    void SetPresets(const QString& key, const PTZ_PRESET_LIST& list);
    void AddPreset(const QString& key, const PTZ_PRESET* preset);
    void UpdatePreset(const QString& key, const PTZ_PRESET* preset);
    void DeletePreset(const QString& key, const PTZ_PRESET* preset);
    bool HasPresets(const QString& key);
    void ClearPresets();
    void AddCruisePoint(const QString& key, const PTZ_CRUISE_POINT* point);
    void SetCruises(const QString& key, const PTZ_CRUISE_LIST* list);
    void GetCruisePoints(const QString& key, int cruiseNo, PTZ_CRUISE* cruise);
    int GetCruisePointList(const QString& key, int cruiseNo, std::vector<PTZ_PRESET>& points);
    void DeleteCruisePoint(const QString& key, const PTZ_CRUISE_POINT* point, int index);
    void RemovePresetFromCruises(const QString& key, const PTZ_PRESET* preset);
    void DeleteCruise(const QString& key, int cruiseNo);
    void DeleteCruises(const QString& key);
    bool HasCruises(const QString& key);
    void ClearCruises();
    int GetPtzState(const QString& key, PTZ_STATE* state);
    int SetPtzState(const QString& key, PTZ_STATE state);

    // Network search results, one list per protocol id (0 to 14), with one shared cursor.
    void ClearSearchResults();
    void AddSearchResult(KD_SEARCH_DEVICE_INFO result);
    int FirstSearchResult(KD_SEARCH_DEVICE_INFO* result, int protocolId);
    int NextSearchResult(KD_SEARCH_DEVICE_INFO* result, int protocolId);
    int GetSearchResultByIp(KD_SEARCH_DEVICE_INFO* result);
    int FillDeviceFromSearch(DEVICE_INFO* device);
    int UpdateSearchResultAddress(const char* oldIp, KD_NET_CONFIGURE config);
    int UpdateSearchResultNetConfig(const char* oldIp, const KD_CONFIG_NET_COMMON* net);

    // The protocol list from SDKInfo.xml. No lock: its writer and readers run on the GUI thread.
    void SetSdkInfo(int protocolId, NET_SDK_INFO info);
    int GetSdkInfo(int protocolId, NET_SDK_INFO* info);
    int FirstSdkInfo(NET_SDK_INFO* info);
    int NextSdkInfo(NET_SDK_INFO* info);

    // The TV wall's decoders: device id of each decoder placed on the wall -> the key of the monitor
    // it is bound to. Ids only, so no monitor pointer outlives the wall. The wall replaces the whole
    // map when it loads or saves its layout; the alarm linkage page walks its keys in ascending
    // order. No lock: writer and readers run on the GUI thread.
    void SetTvWallDecoders(std::map<unsigned long, unsigned long> decoders) { m_tvWallDecoders = std::move(decoders); }
    const std::map<unsigned long, unsigned long>& TvWallDecoders() const { return m_tvWallDecoders; }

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
    QString UserFilePath(const char* fileName) const;
    QString UserRoot() const;
    bool IsUserFolderAllowed() const;
    int CheckPassword(const QString& password) const;
    void ResetUserData();
    void OpenLogDatabase();
    void AddPresetLocked(const QString& key, const PTZ_PRESET& preset);
    KD_SEARCH_DEVICE_INFO* FindSearchResultLocked(const char* ip);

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

    std::mutex m_talkLock;
    std::map<int, TALK_AUDIO_CAPS> m_talkCaps;
    std::mutex m_channelNameLock;
    std::map<int, KD_CHANNELNAME_CFG> m_channelNames;

    std::mutex m_manualRecordLock;
    std::map<QString, uint8_t> m_manualRecords;
    std::optional<QString> m_manualRecordCursor;  // the key the cursor stands on
    std::mutex m_presetLock;
    std::map<QString, std::vector<PTZ_PRESET>> m_presets;
    std::mutex m_cruiseLock;
    std::map<QString, std::map<uint16_t, std::vector<PTZ_PRESET>>> m_cruises;
    std::mutex m_searchLock;
    std::map<int, std::vector<KD_SEARCH_DEVICE_INFO>> m_searchResults;
    int m_searchCursorProtocol = -1;
    size_t m_searchCursorIndex = 0;

    std::unique_ptr<XMLDeviceInfo> m_adminDeviceFile;
    std::unique_ptr<XMLDeviceInfo> m_deviceFile;

    std::unique_ptr<XMLMonitorScheme> m_monitorScheme;
    std::unique_ptr<CAlarmLinkManager> m_alarmLink;
    std::mutex m_alarmLinkLock;
    std::unique_ptr<CXmlBackUpManager> m_backup;
    std::unique_ptr<CXmlBackupPeriodTimeManager> m_backupPeriod;
    std::mutex m_ptzStateLock;
    std::map<QString, PTZ_STATE> m_ptzStates;
    std::unique_ptr<CXmlUserList> m_userList;
    std::unique_ptr<CXmlUserInfo> m_userInfo;

    mutable std::mutex m_userLock;
    QString m_userName;
    QString m_userFolder;
    QString m_programFolder;

    CSettingsRecord m_config;
    std::mutex m_screenDivLock;
    std::map<int, int> m_screenDivs;
    std::unique_ptr<CLogDatabase> m_logDb;
    std::mutex m_loadNoticeLock;
    QStringList m_loadNotices;
    // Written by the configuration module's thread, read on the GUI thread.
    std::mutex m_channelExtLock;
    std::map<QString, CHANNEL_EXT_INFO> m_channelExt;
    std::map<int, NET_SDK_INFO> m_sdkInfos;
    std::optional<int> m_sdkCursor;  // id of the entry the cursor stands on
    std::map<unsigned long, unsigned long> m_tvWallDecoders;
};
