// The settings record is written by the GUI thread while worker threads (the log purge, the
// recorders) read numbers and take text copies. Run under the thread sanitizer this shows the
// record's lock covers both.
#include "SettingsFixture.h"

#include "app/core/settings/SettingsRecord.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(SettingsConcurrencyTest, PurgeThreadReadsWhileGuiThreadWrites)
{
    SettingsFixture fx;
    SettingsFixture::Write(fx.UserFile(), "[Others]\nAlarmLogSaveTime=5\nSystemLogSaveTime=5\n");
    CSettingsRecord record;
    record.LoadConfig(fx.UserDir(), fx.ProgramDir());

    const auto setRound = [&record](int i) {
        record.Modify([i](CONFIG_INFO& c) {
            c.logKeep.nAlarmLogDays = i;
            c.storage.nMinFreeSpaceMiB = i;
            c.storage.strPicturePath = QString("/p%1").arg(i);
        });
    };
    setRound(1);
    constexpr int kRounds = 200;
    std::atomic<bool> stop{false};
    std::atomic<int> badReads{0};
    std::thread purge([&] {
        while (!stop.load()) {
            const int days = record.Read([](const CONFIG_INFO& c) { return c.logKeep.nAlarmLogDays; });
            STORAGE_CONFIG storage;
            record.GetStorageConfig(&storage);
            // Path and limit are written together, so a reader sees them in step.
            if (days <= 0 || storage.strPicturePath != QString("/p%1").arg(storage.nMinFreeSpaceMiB))
                ++badReads;
        }
    });
    for (int i = 2; i <= kRounds; ++i) {
        setRound(i);
        if (i % 50 == 0)
            record.SaveConfig(fx.UserDir(), fx.ProgramDir());
    }
    stop = true;
    purge.join();
    EXPECT_EQ(badReads.load(), 0);
}

}  // namespace
