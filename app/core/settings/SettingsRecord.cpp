#include "app/core/settings/SettingsRecord.h"

#include "app/core/settings/ConfigFiles.h"

bool CSettingsRecord::LoadConfig(const QString& userDir, const QString& programDir)
{
    // The files are read outside the lock; readers see the old record until the new one is
    // complete.
    CONFIG_INFO info = Snapshot();
    settings::LoadConfigFiles(userDir, programDir, &info);
    Modify([&info](CONFIG_INFO& record) { record = info; });
    return true;
}

bool CSettingsRecord::SaveConfig(const QString& userDir, const QString& programDir) const
{
    settings::SaveConfigFiles(userDir, programDir, Snapshot());
    return true;
}

int CSettingsRecord::GetStorageConfig(STORAGE_CONFIG* out) const
{
    if (!out)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    const STORAGE_CONFIG& s = m_info.storage;
    out->strPicturePath = s.strPicturePath;
    out->strManualRecordPath = s.strManualRecordPath;
    out->strRemoteRecordPath = s.strRemoteRecordPath;
    out->strBackupRecordPath = s.strBackupRecordPath;
    out->nMinFreeSpaceMiB = s.nMinFreeSpaceMiB;
    out->nManualPackMinutes = s.nManualPackMinutes;
    out->bOverwrite = s.bOverwrite;
    out->nTimedPackMinutes = s.nTimedPackMinutes;
    out->bTimedOverwrite = s.bTimedOverwrite;
    return 0;
}

CONFIG_INFO CSettingsRecord::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_info;
}
