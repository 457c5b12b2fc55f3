/*
 * Hands out the data center's stores and ties their loading and saving to files in the user
 * folder. The getters lend plain pointers while the data center's smart pointers keep ownership,
 * so callers must not delete them. The load calls for alarm links, users and backups return 0
 * whatever the store reports, so a caller learns nothing about the file from that value. The
 * settings calls pass on the result of m_config.
 */
#include "app/core/DataCenter.h"

#include "app/core/DataCenterConstants.h"
#include "app/store/AlarmLinkManager.h"
#include "app/store/LogDatabase.h"
#include "app/store/MonitorScheme.h"
#include "app/store/XmlBackUpManager.h"
#include "app/store/XmlBackupPeriodTimeManager.h"
#include "app/store/XmlUserInfo.h"
#include "app/store/XmlUserList.h"

CXmlUserInfo* CDataCenter::GetUserInfo()
{
    return m_userInfo.get();
}

XMLMonitorScheme* CDataCenter::GetMonitorScheme()
{
    return m_monitorScheme.get();
}

CXmlUserList* CDataCenter::GetUserList()
{
    return m_userList.get();
}

CAlarmLinkManager* CDataCenter::GetAlarmLinkManager()
{
    // Work done through this pointer does not hold m_alarmLinkLock, which covers the load, save
    // and lookup below.
    return m_alarmLink.get();
}

CXmlBackUpManager* CDataCenter::GetBackupManager()
{
    return m_backup.get();
}

CXmlBackupPeriodTimeManager* CDataCenter::GetBackupPeriodManager()
{
    return m_backupPeriod.get();
}

CLogDatabase* CDataCenter::GetLogDatabase()
{
    // Can be null: DeleteUser tests the same member before using it.
    return m_logDb.get();
}

int CDataCenter::LoadAlarmLink()
{
    std::lock_guard<std::mutex> lock(m_alarmLinkLock);
    // The temporary byte array lives until the end of the full statement, so the pointer from
    // constData stays valid during the call.
    m_alarmLink->LoadFile(UserFilePath(dc::kAlarmLinkFile).toUtf8().constData());
    return 0;
}

int CDataCenter::SaveAlarmLink()
{
    std::lock_guard<std::mutex> lock(m_alarmLinkLock);
    m_alarmLink->SaveFile(UserFilePath(dc::kAlarmLinkFile).toUtf8().constData());
    return 0;
}

bool CDataCenter::HasAlarmLink(int devId, int channel, int channelType)
{
    std::lock_guard<std::mutex> lock(m_alarmLinkLock);
    // Both numbers are narrowed to 16 bits; only values from -32768 to 32767 reach the lookup
    // unchanged.
    return m_alarmLink->HasSource(devId, static_cast<int16_t>(channel), static_cast<int16_t>(channelType));
}

int CDataCenter::LoadUserList()
{
    m_userList->LoadFile(UserFilePath(dc::kUserListFile).toUtf8().constData());
    return 0;
}

int CDataCenter::SaveUserList()
{
    // Unlike SaveAlarmLink, this passes the store's own result to the caller.
    return m_userList->SaveFile(UserFilePath(dc::kUserListFile).toUtf8().constData());
}

int CDataCenter::LoadUserInfo()
{
    m_userInfo->LoadFile(UserFilePath(dc::kUserInfoFile).toUtf8().constData());
    return 0;
}

int CDataCenter::LoadBackupConfig()
{
    m_backup->LoadFile(UserFilePath(dc::kBackupFile).toUtf8().constData());
    m_backupPeriod->LoadFile(UserFilePath(dc::kBackupPeriodFile).toUtf8().constData());
    return 0;
}

bool CDataCenter::LoadConfig()
{
    return m_config.LoadConfig(GetUserFolder(), GetProgramFolder());
}

bool CDataCenter::SaveConfig()
{
    return m_config.SaveConfig(GetUserFolder(), GetProgramFolder());
}

int CDataCenter::GetStorageConfig(STORAGE_CONFIG* out)
{
    return m_config.GetStorageConfig(out);
}

CSettingsRecord& CDataCenter::GetConfig()
{
    // A reference to the live settings, not a copy: changes made through it are what SaveConfig
    // writes later.
    return m_config;
}
