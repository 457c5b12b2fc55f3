// The alarm sound on this machine's own audio: where no audio device takes the sound, it loads
// and never starts, and the plays of many alarms must not pile up.
#include "app/alarm/AlarmSound.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSoundEffect>
#include <QTest>

#include <memory>

namespace {

TEST(AlarmSoundTest, ManyAlarmsKeepOneSoundEffect)
{
    const QString path = alarms::AlarmSoundPath(qEnvironmentVariable("TAVREN_STAGE_DIR") + QStringLiteral("/bin"));
    ASSERT_TRUE(QFile::exists(path));
    const int elsewhere = QCoreApplication::instance()->findChildren<QSoundEffect*>().size();
    QObject owner;
    const alarms::SoundPlayer play = alarms::DefaultSoundPlayer(&owner);
    for (int n = 0; n < 5; ++n) {
        play(path);
        QTest::qWait(100);
    }
    // Long enough for the short sound to end where an audio device plays it.
    QTest::qWait(1500);
    EXPECT_EQ(owner.findChildren<QSoundEffect*>().size(), 1);
    EXPECT_EQ(QCoreApplication::instance()->findChildren<QSoundEffect*>().size(), elsewhere);
}

TEST(AlarmSoundTest, APlayerWhoseOwnerIsGonePlaysNothing)
{
    auto owner = std::make_unique<QObject>();
    const alarms::SoundPlayer play = alarms::DefaultSoundPlayer(owner.get());
    owner.reset();
    play(alarms::AlarmSoundPath(qEnvironmentVariable("TAVREN_STAGE_DIR") + QStringLiteral("/bin")));
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QSoundEffect*>().isEmpty());
}

}  // namespace
