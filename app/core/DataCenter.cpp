/*
 * Creates and destroys the one data center and keeps the user name, user folder and program folder
 * from which file paths are built. Those three strings share m_userLock and leave it only as
 * copies, so one thread can read them while another replaces them. The path helpers read them
 * through the getters, and since that mutex is not recursive, none of them may be called with it
 * held.
 */
#include "app/core/DataCenter.h"

#include "app/core/DataCenterConstants.h"
#include "app/core/ProgramFolder.h"
#include "app/store/AlarmLinkManager.h"
#include "app/store/LogDatabase.h"
#include "app/store/MonitorScheme.h"
#include "app/store/XMLDeviceInfo.h"
#include "app/store/XmlBackUpManager.h"
#include "app/store/XmlBackupPeriodTimeManager.h"
#include "app/store/XmlUserInfo.h"
#include "app/store/XmlUserList.h"

#include <QDir>

namespace {

CDataCenter* g_dataCenter = nullptr;

}  // namespace

CDataCenter* CDataCenter::GetInstance()
{
    // The first call happens during start-up on the main thread, before any worker thread exists.
    if (g_dataCenter == nullptr)
        g_dataCenter = new CDataCenter;
    return g_dataCenter;
}

void CDataCenter::ReleaseInstance()
{
    delete g_dataCenter;
    // Cleared so that a second release does nothing and a later GetInstance builds a new object
    // instead of returning the deleted one.
    g_dataCenter = nullptr;
}

CDataCenter::CDataCenter()
    : m_adminDeviceFile(std::make_unique<XMLDeviceInfo>())
    , m_deviceFile(std::make_unique<XMLDeviceInfo>())
    , m_monitorScheme(std::make_unique<XMLMonitorScheme>())
    , m_alarmLink(std::make_unique<CAlarmLinkManager>())
    , m_backup(std::make_unique<CXmlBackUpManager>())
    , m_backupPeriod(std::make_unique<CXmlBackupPeriodTimeManager>())
    , m_userList(std::make_unique<CXmlUserList>())
    , m_userInfo(std::make_unique<CXmlUserInfo>())
{
}

CDataCenter::~CDataCenter()
{
    // The savers stop without writing: the main window saves the user's list when it closes.
    m_deviceFile->Stop();
    m_adminDeviceFile->Stop();
    ClearPresets();
    ClearCruises();
    // m_logDb stays null until a database is opened. The purge thread stops before the close, so
    // it cannot work on a closed database.
    if (m_logDb) {
        m_logDb->StopPurgeThread();
        m_logDb->Close();
    }
    // The table's references go; holders elsewhere keep their records until they release them.
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    for (auto& entry : m_devices)
        entry.second->Release();
    m_devices.clear();
}

void CDataCenter::SetCurrentUserName(const QString& name)
{
    std::lock_guard<std::mutex> lock(m_userLock);
    m_userName = name;
}

void CDataCenter::SetUserFolder(const QString& folder)
{
    std::lock_guard<std::mutex> lock(m_userLock);
    m_userFolder = folder;
}

QString CDataCenter::GetCurrentUserName() const
{
    std::lock_guard<std::mutex> lock(m_userLock);
    return m_userName;
}

QString CDataCenter::GetUserFolder() const
{
    std::lock_guard<std::mutex> lock(m_userLock);
    return m_userFolder;
}

void CDataCenter::SetProgramFolder(const QString& folder)
{
    std::lock_guard<std::mutex> lock(m_userLock);
    m_programFolder = folder;
}

QString CDataCenter::GetProgramFolder() const
{
    {
        std::lock_guard<std::mutex> lock(m_userLock);
        if (!m_programFolder.isEmpty())
            return m_programFolder;
    }
    return core::ProgramFolder();
}

QString CDataCenter::UserFilePath(const char* fileName) const
{
    // The file name constants begin with a slash, so the folder is kept without one at its end:
    // ".../User/anna" plus "/data.xml".
    return GetUserFolder() + QLatin1String(fileName);
}

// "<program>/../User" as an absolute path without "." or ".." parts.
QString CDataCenter::UserRoot() const
{
    return QDir(GetProgramFolder() + QLatin1Char('/') + QLatin1String(dc::kUserRootFromProgram)).absolutePath();
}

bool CDataCenter::IsAdministrator() const
{
    // The comparison is case-sensitive, so "Admin" is not the administrator.
    return GetCurrentUserName() == QLatin1String(dc::kAdministratorName);
}

QString CDataCenter::AdminFolder() const
{
    QDir dir(GetUserFolder());
    // cd succeeds only for an existing folder, so an empty result means there is no "admin" folder
    // beside the user's own.
    if (!dir.cd(QStringLiteral("../admin")))
        return QString();
    return dir.absolutePath();
}

void CDataCenter::LockAlarmLink()
{
    // Not recursive: a thread that locks twice without unlocking blocks itself.
    m_alarmLinkLock.lock();
}

void CDataCenter::UnlockAlarmLink()
{
    m_alarmLinkLock.unlock();
}
