#include "app/core/DataCenter.h"

#include "app/store/XMLDeviceInfo.h"

#include <QDir>

namespace {

CDataCenter* g_dataCenter = nullptr;

const char* const kAdministrator = "admin";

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
    g_dataCenter = nullptr;
}

CDataCenter::CDataCenter()
    : m_adminDeviceFile(std::make_unique<XMLDeviceInfo>())
    , m_deviceFile(std::make_unique<XMLDeviceInfo>())
{
}

CDataCenter::~CDataCenter()
{
    // The savers stop without writing: the main window saves the user's list when it closes.
    m_deviceFile->Stop();
    m_adminDeviceFile->Stop();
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

bool CDataCenter::IsAdministrator() const
{
    return GetCurrentUserName() == QLatin1String(kAdministrator);
}

QString CDataCenter::AdminFolder() const
{
    QDir dir(GetUserFolder());
    if (!dir.cd(QStringLiteral("../admin")))
        return QString();
    return dir.absolutePath();
}

void CDataCenter::LockAlarmLink()
{
    m_alarmLinkLock.lock();
}

void CDataCenter::UnlockAlarmLink()
{
    m_alarmLinkLock.unlock();
}
