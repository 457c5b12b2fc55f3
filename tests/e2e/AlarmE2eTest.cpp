// Alarms in the staged program on devsim's devices, under Xvfb: a motion alarm raised on the
// control port opens the linked channel in the alarm video pop-up, rolls in the notice bar, and
// a click on the bar shows the information dialog with a red row for it. A rule set with real
// input on the alarm linkage page and saved there does the same for the alarm that follows.
#include "tests/e2e/E2eRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

namespace {

constexpr int kWindowDeadlineMs = 30000;
constexpr int kOnlineDeadlineMs = 45000;
const QSize kMainSize(1010, 700);
const QSize kPopupSize(768, 576);
const QSize kDialogSize(660, 350);
const QString kHall = QStringLiteral("SK-NVR-Hall");
// The pop-up's grid below its 23-pixel title bar.
constexpr int kTitleBarHeight = 23;

// The seeded id of a device in the user's device list.
int DeviceId(const QString& deviceList, const QString& name)
{
    QFile file(deviceList);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpression device(QStringLiteral("<Device ID=\"(\\d+)\"[^>]*DevName=\"%1\"").arg(name));
    const QRegularExpressionMatch match = device.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Writes the alarm links of one source, channel 3 of the device, holding the motion rule `rule`
// (its element with the device id as %1).
bool WriteMotionSource(const QString& path, int devId, const char* rule)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<AlarmLink>\n"
                                       "  <AlarmDevice DevID=\"%1\" Channel=\"2\" ChannelType=\"0\">\n") +
                        QString::fromLatin1(rule) + QStringLiteral("  </AlarmDevice>\n</AlarmLink>\n");
    return file.write(xml.arg(devId).toUtf8()) > 0;
}

// A motion rule on channel 3 of the device: its camera in window 0 for 30 s, snapshot and sound.
bool WriteRule(const QString& path, int devId)
{
    return WriteMotionSource(
        path, devId,
        "    <MotionDetecet AlarmRecord=\"0\" TimeBefore=\"10\" TimeAfter=\"60\" Emap=\"0\" Capture=\"1\" Sound=\"1\">\n"
        "      <Policy DevID=\"%1\" Channel=\"2\" window=\"0\" Prepoint=\"0\" stayTime=\"30\" Decoder=\"0\" DecoderChanner=\"0\" />\n"
        "    </MotionDetecet>\n");
}

// The same source with a motion rule that links nothing yet.
bool WriteEmptySource(const QString& path, int devId)
{
    return WriteMotionSource(path, devId,
                             "    <MotionDetecet AlarmRecord=\"0\" TimeBefore=\"10\" TimeAfter=\"60\" Emap=\"0\" "
                             "Capture=\"0\" Sound=\"0\" />\n");
}

// The inner half of grid cell n of the pop-up (3 x 3 below its title bar).
QRect CellCore(const QRect& popup, int n)
{
    const QRect grid(popup.left() + 2, popup.top() + kTitleBarHeight + 2, popup.width() - 4,
                     popup.height() - kTitleBarHeight - 4);
    const int w = grid.width() / 3;
    const int h = grid.height() / 3;
    const QRect cell(grid.left() + (n % 3) * w, grid.top() + (n / 3) * h, w, h);
    return QRect(cell.left() + w / 4, cell.top() + h / 4, w / 2, h / 2);
}

// Whether the area holds a clearly red run of pixels (a red text row).
bool HasRedText(const QImage& shot, const QRect& area)
{
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                ++red;
        }
    return red > 20;
}


// Prepares the run's tree for the administrator with the recorder's alarm links written by
// `writeLinks` and the alarm video pop-up switched on.
void PrepareAlarmRun(e2e::E2eRun& run, bool (*writeLinks)(const QString& path, int devId))
{
    QString error;
    ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    const QString userDir = run.RunTree() + QStringLiteral("/User/admin");
    const int hall = DeviceId(userDir + QStringLiteral("/data.xml"), kHall);
    ASSERT_GT(hall, 0);
    ASSERT_TRUE(writeLinks(userDir + QStringLiteral("/alarmlink.xml"), hall));
    QSettings config(run.UserConfig(QStringLiteral("admin")), QSettings::IniFormat);
    config.setValue(QStringLiteral("Alarm/PopDialog"), 1);
}

// Raises the recorder's motion alarm on channel 3 and checks the pop-up: window 0 plays the
// channel, the other eight stay idle. Ends the alarm again.
void ExpectThePopupPlaysWindow0(e2e::E2eRun& run, const QString& screenshot)
{
    ASSERT_EQ(QStringLiteral("OK"), run.DevsimCommand(QStringLiteral("alarm %1 motion 3 on").arg(kHall)));
    e2e::XWindow popup;
    ASSERT_TRUE(run.WaitForWindow(kPopupSize, kWindowDeadlineMs, &popup)) << "no alarm video pop-up";
    // Window 0 shows the channel's picture, unlike the empty cell of window 1.
    const bool playing = run.WaitUntil(
        [&] {
            const QImage now = run.Screenshot();
            return e2e::IsNonUniform(now, CellCore(popup.geometry, 0)) &&
                   e2e::MatchingShare(now.copy(CellCore(popup.geometry, 1)), now.copy(CellCore(popup.geometry, 0))) < 0.5;
        },
        kWindowDeadlineMs);
    const QImage shot = run.SaveScreenshot(screenshot);
    EXPECT_TRUE(playing) << "window 0 shows no picture";
    // The other eight windows stay idle: each shows the same empty cell.
    const QImage idle = shot.copy(CellCore(popup.geometry, 1));
    for (int n = 2; n < 9; ++n)
        EXPECT_GT(e2e::MatchingShare(idle, shot.copy(CellCore(popup.geometry, n))), 0.9) << "window " << n << " is not idle";
    run.DevsimCommand(QStringLiteral("alarm %1 motion 3 off").arg(kHall));
}

TEST(AlarmE2e, MotionAlarmOpensThePopupAndTheDialogShowsIt)
{
    e2e::E2eRun run(QStringLiteral("alarm"));
    ASSERT_NO_FATAL_FAILURE(PrepareAlarmRun(run, &WriteRule));

    QProcess* program = nullptr;
    e2e::XWindow main;
    QString error;
    ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("secret1"), &main, &error, &program))
        << error.toStdString();
    const bool online = run.WaitUntil([&] { return run.DeviceLogins(kHall) >= 1; }, kOnlineDeadlineMs);
    run.SaveScreenshot(QStringLiteral("main"));
    ASSERT_TRUE(online) << "hall never logged in; program running: " << (program->state() == QProcess::Running)
                        << " " << program->readAllStandardError().right(2000).toStdString();
    // The device's alarm subscription follows its login.
    run.WaitUntil([] { return false; }, 3000);

    ASSERT_NO_FATAL_FAILURE(ExpectThePopupPlaysWindow0(run, QStringLiteral("alarm-popup")));

    // The notice rolls through the bar on its next pass.
    const QRect rolling(main.geometry.left() + 80, main.geometry.bottom() - 22, 560, 20);
    EXPECT_TRUE(run.WaitUntil([&] { return e2e::IsNonUniform(run.Screenshot(), rolling); }, kWindowDeadlineMs))
        << "the notice bar rolls nothing";
    run.WaitUntil([] { return false; }, 3000);  // further into its pass
    run.SaveScreenshot(QStringLiteral("alarm-bar"));

    // The notice bar sits at the bottom left of the main window; a left click on it shows the
    // information dialog, whose motion view has the alarm's red row.
    const QPoint caption = main.geometry.topLeft() + QPoint(40, main.geometry.height() - 14);
    ASSERT_TRUE(run.Click(caption));
    e2e::XWindow dialog;
    const bool shown = run.WaitUntil(
        [&] {
            for (const e2e::XWindow& w : run.VisibleWindows()) {
                if (w.geometry.size() != kMainSize && w.geometry.size() != kPopupSize &&
                    w.geometry.width() >= kDialogSize.width() && w.geometry.height() >= kDialogSize.height()) {
                    dialog = w;
                    return true;
                }
            }
            return false;
        },
        kWindowDeadlineMs);
    if (!shown)
        run.SaveScreenshot(QStringLiteral("no-dialog"));
    ASSERT_TRUE(shown) << "no information dialog";
    run.WaitUntil([] { return false; }, 500);
    const QImage rows = run.SaveScreenshot(QStringLiteral("alarm-dialog"));
    EXPECT_TRUE(HasRedText(rows, QRect(dialog.geometry.left(), dialog.geometry.top() + 60, dialog.geometry.width(), 60)))
        << "no red row in the dialog";
}

// The business tab and its alarm linkage tool, as places in the main window.
const QPoint kBusinessTab(391, 51);
const QPoint kAlarmLinkageTool(52, 197);
// The source list's first entry, below the open tool.
const QPoint kSourceEntry(75, 227);
// The linkage page: its stay-time field, its device tree's root arrow, the snapshot and sound
// reaction buttons, and Save.
const QPoint kStayTime(464, 447);
const QPoint kTreeRootArrow(830, 102);
// Below the root: the third device, the recorder, and then its third channel.
const QPoint kHallArrow(851, 156);
const QPoint kHallChannel3(924, 210);
const QPoint kSnapshotButton(546, 590);
const QPoint kSoundButton(615, 590);
const QPoint kSaveButton(932, 654);
// Cancel of the question whether to restart the backup program, which a save asks while it runs.
const QPoint kKeepBackupRunning(638, 369);

TEST(AlarmE2e, ARuleSetOnTheLinkagePageOpensItsWindowOnTheAlarm)
{
    e2e::E2eRun run(QStringLiteral("alarm-linkage"));
    ASSERT_NO_FATAL_FAILURE(PrepareAlarmRun(run, &WriteEmptySource));
    const QString userDir = run.RunTree() + QStringLiteral("/User/admin");
    QString error;
    e2e::XWindow main;
    ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("secret1"), &main, &error)) << error.toStdString();
    const QPoint origin = main.geometry.topLeft();
    run.Pause(1500);
    ASSERT_TRUE(run.Click(origin + kBusinessTab));
    run.Pause(1000);
    ASSERT_TRUE(run.Click(origin + kAlarmLinkageTool));
    run.Pause(1000);
    ASSERT_TRUE(run.Click(origin + kSourceEntry));
    run.Pause(1000);
    ASSERT_TRUE(run.Click(origin + kStayTime));
    ASSERT_TRUE(run.Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(run.Type(QStringLiteral("30")));
    ASSERT_TRUE(run.Click(origin + kTreeRootArrow));
    run.Pause(800);
    ASSERT_TRUE(run.Click(origin + kHallArrow));
    run.Pause(800);
    // A double click on a channel adds it as a policy of the current alarm type.
    ASSERT_TRUE(run.DoubleClick(origin + kHallChannel3));
    ASSERT_TRUE(run.Click(origin + kSnapshotButton));
    ASSERT_TRUE(run.Click(origin + kSoundButton));
    run.Pause(500);
    run.SaveScreenshot(QStringLiteral("linkage-rule"));
    ASSERT_TRUE(run.Click(origin + kSaveButton));
    run.Pause(1000);
    run.SaveScreenshot(QStringLiteral("linkage-saved"));
    ASSERT_TRUE(run.Click(origin + kKeepBackupRunning));
    QFile saved(userDir + QStringLiteral("/alarmlink.xml"));
    const bool written = run.WaitUntil(
        [&] {
            if (!saved.open(QIODevice::ReadOnly))
                return false;
            const QByteArray text = saved.readAll();
            saved.close();
            return text.contains("<Policy");
        },
        kWindowDeadlineMs);
    ASSERT_TRUE(written) << "the rule never reached alarmlink.xml";
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString rule = QString::fromUtf8(saved.readAll());
    EXPECT_TRUE(rule.contains(QRegularExpression(QStringLiteral("Capture=\"1\"[^>]*Sound=\"1\""))))
        << rule.toStdString();
    EXPECT_TRUE(rule.contains(QRegularExpression(QStringLiteral("<Policy [^>]*Channel=\"2\"[^>]*window=\"0\"[^>]*stayTime=\"30\""))))
        << rule.toStdString();

    // The saved rule is live: the alarm opens its channel in window 0 of the pop-up.
    ASSERT_TRUE(run.WaitUntil([&] { return run.DeviceLogins(kHall) >= 1; }, kOnlineDeadlineMs)) << "hall never logged in";
    run.Pause(3000);  // the device's alarm subscription follows its login
    ASSERT_NO_FATAL_FAILURE(ExpectThePopupPlaysWindow0(run, QStringLiteral("linkage-popup")));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
