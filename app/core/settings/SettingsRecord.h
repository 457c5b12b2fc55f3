#pragma once
// The settings record shared by the GUI thread, which loads, edits and saves it, and worker
// threads, which read numbers, flags and text copies (alarm handling, recorders, the recycler,
// the log purge). Every access goes through one lock, so a reader never sees a text half replaced.
#include "app/core/settings/ConfigInfo.h"

#include <QString>

#include <mutex>
#include <utility>

class CSettingsRecord {
public:
    CSettingsRecord() = default;
    CSettingsRecord(const CSettingsRecord&) = delete;
    CSettingsRecord& operator=(const CSettingsRecord&) = delete;

    // Reads the global file beside `programDir` ("../User/Config.ini") and the user's file in
    // `userDir` into the record. Always true: missing files read as files without keys.
    bool LoadConfig(const QString& userDir, const QString& programDir);
    // Writes the record into both files; false when a file could not be written.
    bool SaveConfig(const QString& userDir, const QString& programDir) const;

    // Copies the storage paths, limits, pack intervals and overwrite flags. The caller's capture
    // format and record type keep their values. Always 0.
    int GetStorageConfig(STORAGE_CONFIG* out) const;

    // A consistent copy of the whole record; its texts share nothing with the record's.
    CONFIG_INFO Snapshot() const;
    // Runs `read` on the record under the lock and returns its result: meant for numbers and
    // flags (texts go out through Snapshot or GetStorageConfig, which give them their own storage).
    template <typename Fn>
    auto Read(Fn&& read) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::forward<Fn>(read)(static_cast<const CONFIG_INFO&>(m_info));
    }
    // Runs `change` on the record under the lock.
    template <typename Fn>
    void Modify(Fn&& change)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::forward<Fn>(change)(m_info);
    }

private:
    mutable std::mutex m_mutex;
    CONFIG_INFO m_info;
};
