// The demo as scripts/demo seeds it, in the staged program under Xvfb: the demo world with its
// scripted alarms, the saved live view and every alarm taken as a notice. Within two minutes of
// login a device alarm rolls through the notice bar, with no setting touched: the information
// dialog, open beside the main window on its motion view, gets the alarm's row, and the bar's
// next pass rolls the alarm's notice, the newest.
#include "tests/e2e/AlarmScreen.h"
#include "tests/e2e/AlarmSteps.h"
#include "tests/e2e/E2eRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

using namespace e2e::alarmsteps;

// What scripts/demo passes the seeding tool besides the account and the devices.
const QStringList kDemoSeedArguments = {QStringLiteral("--preview"), QStringLiteral("--accept-alarms")};
constexpr int kNoticeDeadlineMs = 120000;
constexpr int kPassDeadlineMs = 30000;

TEST(DemoE2e, ADeviceAlarmRollsThroughTheNoticeBarWithinTwoMinutesOfLogin)
{
    e2e::E2eRun run(QStringLiteral("demo"));
    run.AddSeedArguments(kDemoSeedArguments);
    QString error;
    ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    e2e::XWindow main;
    ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("secret1"), &main, &error)) << error.toStdString();
    QElapsedTimer sinceLogin;
    sinceLogin.start();

    // The dialog at the screen's top right, clear of the bar.
    e2e::XWindow dialog;
    ASSERT_TRUE(OpenInformationDialog(run, main, QPoint(e2e::kScreenWidth - 780, 0), &dialog)) << "no information dialog";
    e2e::ScreenArea screen;
    const QRect row = TopRow(dialog.geometry);
    const QImage before = screen.Grab(row);
    const double alarmMs = e2e::WaitForChange(screen, row, before, sinceLogin, kNoticeDeadlineMs);
    ASSERT_GE(alarmMs, 0) << "no motion alarm reached the dialog within two minutes of login";

    e2e::NoticeBarWatch bar(screen, RollingStrip(main.geometry));
    const QByteArray notice = bar.NextPassText(kPassDeadlineMs);
    const qint64 seenMs = sinceLogin.elapsed();
    run.SaveScreenshot(QStringLiteral("demo-notice"));
    ASSERT_FALSE(notice.isEmpty()) << "the bar rolled no notice after the alarm";
    EXPECT_LE(seenMs, kNoticeDeadlineMs) << "the notice rolled " << seenMs / 1000 << " s after login";
    std::printf("the first motion alarm came %.1f s after login; its notice rolled %.1f s after login\n",
                alarmMs / 1000.0, static_cast<double>(seenMs) / 1000.0);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
