#include "app/core/settings/SettingsRecord.h"

#include "app/core/settings/ConfigFiles.h"

namespace {

// Texts handed out get their own storage: a copy that shared the record's would be released on
// another thread than the one that replaces the record's text.
QString Detached(const QString& text)
{
    return text.isEmpty() ? QString() : QString(text.constData(), text.size());
}

void DetachTexts(CONFIG_INFO* c)
{
    for (QString* text : {&c->strLanguage, &c->ddns.strServer, &c->ddns.strLoginName, &c->ddns.strPassword,
                          &c->p2p.strServer, &c->p2p.strLoginName, &c->p2p.strPassword, &c->alarm.strSoundFile,
                          &c->storage.strPicturePath, &c->storage.strManualRecordPath,
                          &c->storage.strRemoteRecordPath, &c->storage.strBackupRecordPath})
        *text = Detached(*text);
}

}  // namespace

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
    return settings::SaveConfigFiles(userDir, programDir, Snapshot());
}

int CSettingsRecord::GetStorageConfig(STORAGE_CONFIG* out) const
{
    if (!out)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    const STORAGE_CONFIG& s = m_info.storage;
    out->strPicturePath = Detached(s.strPicturePath);
    out->strManualRecordPath = Detached(s.strManualRecordPath);
    out->strRemoteRecordPath = Detached(s.strRemoteRecordPath);
    out->strBackupRecordPath = Detached(s.strBackupRecordPath);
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
    CONFIG_INFO copy = m_info;
    DetachTexts(&copy);
    return copy;
}
