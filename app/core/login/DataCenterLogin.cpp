// Loading a user's data at login. It lives beside the data center in a library of its own
// because it shows the program's prompt box when the log database cannot be opened.
#include "app/core/DataCenter.h"

#include "app/core/DataCenterConstants.h"
#include "app/core/users/UserFolder.h"
#include "app/core/util/PasswordCodec.h"
#include "app/store/AlarmLinkManager.h"
#include "app/store/LogDatabase.h"
#include "app/store/MonitorScheme.h"
#include "app/store/StoreConstants.h"
#include "app/store/XmlBackUpManager.h"
#include "app/store/XmlBackupPeriodTimeManager.h"
#include "app/store/XMLDeviceInfo.h"
#include "app/store/XmlUserInfo.h"
#include "app/store/XmlUserList.h"

#include <QDir>

#include <cstring>

// The folder must be the one the user-folder rule builds for its own name.
bool CDataCenter::IsUserFolderAllowed() const
{
    const QString prefix = UserRoot() + QLatin1Char('/');
    const QString folder = GetUserFolder();
    if (!folder.startsWith(prefix))
        return false;
    return core::BuildUserFolder(UserRoot(), folder.mid(prefix.size())) == folder;
}

// The typed password against the stored one of the user's userinfo.xml, read into a store of its
// own so nothing of the user is kept before it matches.
int CDataCenter::CheckPassword(const QString& password) const
{
    if (!IsUserFolderAllowed())
        return dc::kLoginNoUser;
    CXmlUserInfo info;
    if (info.LoadFile(UserFilePath(dc::kUserInfoFile).toUtf8().constData()) != store::kOk)
        return dc::kLoginNoUser;
    char stored[kPasswordBufferSize] = {};
    if (!DecryptPassword(info.UserPassword, stored, sizeof stored))
        return dc::kLoginWrongPassword;
    const QByteArray typed = password.toUtf8();
    const bool same = std::strcmp(stored, typed.constData()) == 0;
    // The clear text does not outlive the comparison.
    std::memset(stored, 0, sizeof stored);
    return same ? dc::kLoginOk : dc::kLoginWrongPassword;
}

// Everything an earlier load put into the data center goes: savers stopped, tables emptied,
// stores and the settings record back to their initial state, the log database closed.
void CDataCenter::ResetUserData()
{
    m_deviceFile->Stop();
    m_adminDeviceFile->Stop();
    m_deviceFile = std::make_unique<XMLDeviceInfo>();
    m_adminDeviceFile = std::make_unique<XMLDeviceInfo>();
    if (m_logDb) {
        m_logDb->StopPurgeThread();
        m_logDb->Close();
        m_logDb.reset();
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        for (auto& entry : m_devices)
            entry.second->Release();
        m_devices.clear();
        m_adminDevices.clear();
        m_groups.clear();
        m_adminGroups.clear();
        m_deviceCursor.nextId.clear();
        m_groupCursor.nextId.clear();
        {
            std::lock_guard<std::mutex> videoLock(m_videoGroupLock);
            m_videoGroups.clear();
            m_videoGroupCursor.nextId.clear();
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_loginStateLock);
        m_loginStates.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_playStateLock);
        m_playStates.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_talkLock);
        m_talkCaps.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_channelNameLock);
        m_channelNames.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_manualRecordLock);
        m_manualRecords.clear();
        m_manualRecordCursor.reset();
    }
    ClearPresets();
    ClearCruises();
    {
        std::lock_guard<std::mutex> lock(m_ptzStateLock);
        m_ptzStates.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_channelExtLock);
        m_channelExt.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_screenDivLock);
        m_screenDivs.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_alarmLinkLock);
        m_alarmLink = std::make_unique<CAlarmLinkManager>();
    }
    m_monitorScheme = std::make_unique<XMLMonitorScheme>();
    m_backup = std::make_unique<CXmlBackUpManager>();
    m_backupPeriod = std::make_unique<CXmlBackupPeriodTimeManager>();
    m_userList = std::make_unique<CXmlUserList>();
    m_userInfo = std::make_unique<CXmlUserInfo>();
    m_config.Modify([](CONFIG_INFO& record) { record = CONFIG_INFO(); });
    std::lock_guard<std::mutex> lock(m_loadNoticeLock);
    m_loadNotices.clear();
}

void CDataCenter::OpenLogDatabase()
{
    // The purge thread asks for the user and the retention days; both are copied under locks.
    LogSettingsSource source = [this] {
        LOG_DB_SETTINGS current;
        current.strUserName = GetCurrentUserName();
        const auto days = m_config.Read([](const CONFIG_INFO& c) {
            return std::make_pair(c.logKeep.nAlarmLogDays, c.logKeep.nSystemLogDays);
        });
        current.nAlarmLogSaveDays = days.first;
        current.nSystemLogSaveDays = days.second;
        return current;
    };
    const QString userRoot = UserRoot();
    m_logDb = std::make_unique<CLogDatabase>(source, QDir(userRoot).exists() ? userRoot : QString());
    if (!m_logDb->Open()) {
        std::lock_guard<std::mutex> lock(m_loadNoticeLock);
        m_loadNotices.append(QLatin1String(dc::kDatabaseErrorKey));
    }
    m_logDb->CreateTables();
}

QStringList CDataCenter::TakeLoadNotices()
{
    std::lock_guard<std::mutex> lock(m_loadNoticeLock);
    QStringList notices;
    notices.swap(m_loadNotices);
    return notices;
}

int CDataCenter::LoadUserData(const QString& password)
{
    ResetUserData();
    const int checked = CheckPassword(password);
    if (checked != dc::kLoginOk)
        return checked;

    LoadGroups();
    LoadDevices();
    LoadAlarmLink();
    LoadVideoGroupChannels();
    m_deviceFile->start();
    m_monitorScheme->LoadFile(UserFilePath(dc::kMonitorSchemeFile).toUtf8().constData());
    LoadUserList();
    LoadUserInfo();
    LoadBackupConfig();
    LoadConfig();
    OpenLogDatabase();
    return dc::kLoginOk;
}
