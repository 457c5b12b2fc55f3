// The recording-plan button's action for each backup state.
#include "app/live/panel/BackupSteer.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// For a handful of backup states the test records which of three callbacks the action calls and
// whether the button counts as checked.
TEST(BackupSteerTest, ActionsByState)
{
    struct Row {
        int state;
        const char* expected;
        bool checked;
    } rows[] = {{0, "start 1", false}, {1, "resume", false}, {2, "pause", true}, {3, "resume", false}, {7, "", false}};
    for (const Row& r : rows) {
        QStringList calls;
        live::BACKUP_STEER steer;
        // The flag is formatted as a number, so "start 1" means start was called with true.
        steer.start = [&calls](bool timed) { calls << QStringLiteral("start %1").arg(timed); };
        steer.pause = [&calls] { calls << QStringLiteral("pause"); };
        steer.resume = [&calls] { calls << QStringLiteral("resume"); };
        live::RunBackupAction(steer, r.state);
        // Joining the calls exposes a second, unwanted one; state 7 must make none at all.
        EXPECT_EQ(QString::fromLatin1(r.expected), calls.join(QLatin1Char(','))) << r.state;
        EXPECT_EQ(r.checked, live::BackupButtonChecked(r.state)) << r.state;
    }
    live::RunBackupAction(live::BACKUP_STEER(), 0);  // no controls set: nothing happens
}

}  // namespace
