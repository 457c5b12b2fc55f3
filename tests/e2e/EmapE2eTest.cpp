// The e-map viewer in the staged program on devsim's devices, under Xvfb: a motion alarm whose
// linkage rule asks for the e-map pops the viewer up on the map holding the channel, and the
// channel's hot point blinks yellow and green until the alarm ends. In the editor, a plan added
// through the picture dialog and its file dialog takes channels dragged from the device tree.
#include "tests/e2e/E2eRun.h"
#include "tests/e2e/EmapEditorSteps.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>

namespace {

using e2e::AddPicture;
using e2e::WritePlan;
using namespace e2e::emapeditor;

constexpr int kWindowDeadlineMs = 30000;
constexpr int kOnlineDeadlineMs = 45000;
constexpr int kBlinkDeadlineMs = 10000;
const QString kHall = QStringLiteral("SK-NVR-Hall");

// Searches the text with a pattern instead of parsing the XML. The [^>]* keeps the match inside
// one tag, so the ID has to come first in the Device element and DevName later in the same one.
// The name goes into the pattern unescaped and must hold no pattern characters. An unreadable file
// and an unknown name both give -1, which callers rule out by asking for an id above 0.
int DeviceId(const QString& deviceList, const QString& name)
{
    QFile file(deviceList);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression device(QStringLiteral("<Device ID=\"(\\d+)\"[^>]*DevName=\"%1\"").arg(name));
    const QRegularExpressionMatch match = device.match(QString::fromUtf8(file.readAll()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Creates the parent folders first, since opening a file for writing does not. The path must
// contain a slash: without one lastIndexOf gives -1, left(-1) returns the whole path, and a folder
// would be made under the file's own name. True means that every byte was accepted.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Pixels of the area that are clearly the text colour: yellow (255,255,0) or green (0,255,0).
int CountColour(const QImage& shot, const QRect& area, const QColor& colour)
{
    int count = 0;
    // Clipping keeps pixelColor within the image. When nothing is left, as with a null shot, the
    // loops do not run and the count is 0.
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Only red tells the two colours apart, as both need high green and low blue. Red
            // above 200 counts as yellow and below 80 as green, so a blended edge pixel such as
            // (140,255,0) counts for neither.
            const bool red = colour.red() > 128 ? c.red() > 200 : c.red() < 80;
            if (red && c.green() > 200 && c.blue() < 80)
                ++count;
        }
    return count;
}

// Keeps the very picture that was looked at.
void Keep(const QImage& shot, const QString& name)
{
    // The result of the save is not looked at, and QImage does not create folders, so without the
    // emap folder the picture is lost but the test goes on.
    shot.save(qEnvironmentVariable("TAVREN_E2E_OUT") + QStringLiteral("/emap/") + name + QStringLiteral(".png"));
}

// The rule, the map and the setting are all written after Prepare and before LogIn, so they are in
// place when the program starts. Both XML files carry the id that the run's own device list gives
// the hall recorder, which is why that id is looked up first.
TEST(EmapE2e, AMotionAlarmPopsTheMapUpAndBlinksItsHotPoint)
{
    e2e::E2eRun run(QStringLiteral("emap"));
    QString error;
    ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    const QString userDir = run.RunTree() + QStringLiteral("/User/admin");
    const int hall = DeviceId(userDir + QStringLiteral("/data.xml"), kHall);
    ASSERT_GT(hall, 0);
    // Motion on channel 3 (index 2) asks for the e-map; the map holds that channel's hot point.
    ASSERT_TRUE(WriteFile(userDir + QStringLiteral("/alarmlink.xml"),
                          QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<AlarmLink>\n"
                                         "  <AlarmDevice DevID=\"%1\" Channel=\"2\" ChannelType=\"0\">\n"
                                         "    <MotionDetecet AlarmRecord=\"0\" TimeBefore=\"10\" TimeAfter=\"60\" Emap=\"1\" "
                                         "Capture=\"0\" Sound=\"0\">\n"
                                         "      <Policy DevID=\"%1\" Channel=\"2\" window=\"0\" Prepoint=\"0\" stayTime=\"30\" "
                                         "Decoder=\"0\" DecoderChanner=\"0\" />\n"
                                         "    </MotionDetecet>\n"
                                         "  </AlarmDevice>\n</AlarmLink>\n")
                              .arg(hall)
                              .toUtf8()));
    // The file name has to match the image attribute in map.info below.
    ASSERT_TRUE(WritePlan(userDir + QStringLiteral("/maps/plan.png")));
    // Two hot points are placed, on channel indexes 0 and 2, but only index 2 has a linkage rule
    // and gets an alarm.
    ASSERT_TRUE(WriteFile(userDir + QStringLiteral("/maps/map.info"),
                          QStringLiteral("<EMAPDATA>\n    <GlobalID id=\"10001\" />\n    <IMGINFO>\n"
                                         "        <IMG id=\"10001\" name=\"Hall\" image=\"plan.png\" desc=\"\" parentid=\"0\" />\n"
                                         "    </IMGINFO>\n    <MAPINFO>\n        <SCENE id=\"10001\">\n"
                                         "            <IDEV id=\"%1\" channel=\"0\" channelType=\"1\" posx=\"200\" posy=\"150\" />\n"
                                         "            <IDEV id=\"%1\" channel=\"2\" channelType=\"1\" posx=\"500\" posy=\"375\" />\n"
                                         "        </SCENE>\n    </MAPINFO>\n</EMAPDATA>\n")
                              .arg(hall)
                              .toUtf8()));
    {
        // QSettings writes pending changes out at the latest when it is destroyed, so the block
        // closes it before the program starts and reads the file.
        QSettings config(run.UserConfig(QStringLiteral("admin")), QSettings::IniFormat);
        config.setValue(QStringLiteral("Alarm/PopEmap"), 1);
    }

    e2e::XWindow main;
    ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("secret1"), &main, &error)) << error.toStdString();
    const bool online = run.WaitUntil([&] { return run.DeviceLogins(kHall) >= 1; }, kOnlineDeadlineMs);
    ASSERT_TRUE(online) << "hall never logged in";
    // The condition is never true, so this waits out the full 3 seconds.
    run.WaitUntil([] { return false; }, 3000);  // the alarm subscription follows the login

    // The simulator's command counts channels from 1, so 3 here is Channel="2" in the files above.
    ASSERT_EQ(QStringLiteral("OK"), run.DevsimCommand(QStringLiteral("alarm %1 motion 3 on").arg(kHall)));
    // The viewer comes up as a window of its own beside the main window.
    e2e::XWindow viewer;
    const bool shown = run.WaitUntil(
        [&] {
            for (const e2e::XWindow& w : run.VisibleWindows()) {
                // The minimum size keeps small popups from being taken for the viewer.
                if (w.id != main.id && w.geometry.width() >= 600 && w.geometry.height() >= 400) {
                    viewer = w;
                    return true;
                }
            }
            return false;
        },
        kWindowDeadlineMs);
    // Taken before the assertion, which leaves the test at once when it fails.
    if (!shown)
        run.SaveScreenshot(QStringLiteral("no-viewer"));
    ASSERT_TRUE(shown) << "the e-map viewer did not show";
    // The map area: right of the 210-pixel tree, below the title bar, above the status bar.
    const QRect mapArea(viewer.geometry.left() + 220, viewer.geometry.top() + 70, viewer.geometry.width() - 230,
                        viewer.geometry.height() - 110);
    // Each flag stays set once its colour was seen, because the label shows one colour at a time
    // and no single shot has to hold both.
    bool yellow = false;
    bool green = false;
    run.WaitUntil(
        [&] {
            const QImage shot = run.Screenshot();
            // More than 5 pixels are asked for, so that a few stray ones do not pass as a label.
            if (!yellow && CountColour(shot, mapArea, QColor(255, 255, 0)) > 5) {
                yellow = true;
                Keep(shot, QStringLiteral("emap-yellow"));
            }
            if (!green && CountColour(shot, mapArea, QColor(0, 255, 0)) > 5) {
                green = true;
                Keep(shot, QStringLiteral("emap-green"));
            }
            return yellow && green;
        },
        kBlinkDeadlineMs);
    EXPECT_TRUE(yellow) << "no yellow label";
    EXPECT_TRUE(green) << "no green label";
    EXPECT_TRUE(e2e::IsNonUniform(run.Screenshot(), mapArea)) << "the map area shows no plan";

    ASSERT_EQ(QStringLiteral("OK"), run.DevsimCommand(QStringLiteral("alarm %1 motion 3 off").arg(kHall)));
    const bool stopped = run.WaitUntil(
        [&] {
            // Both colours are counted in the same shot and both must be gone. Looking for one
            // alone would succeed while the label is still blinking in the other.
            const QImage shot = run.Screenshot();
            return CountColour(shot, mapArea, QColor(255, 255, 0)) == 0 && CountColour(shot, mapArea, QColor(0, 255, 0)) == 0;
        },
        kBlinkDeadlineMs);
    run.SaveScreenshot(QStringLiteral("emap-off"));
    EXPECT_TRUE(stopped) << "the label still blinks after the alarm ended";
}

QByteArray ReadFile(const QString& path)
{
    // A file that cannot be opened and an empty one both give an empty array, so two missing files
    // would compare equal.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Places in the main window with the Business tab's e-map editor shown, besides the shared ones.
const QPoint kFirstPicture(257, 555);
// These points, like the shared ones, are offsets from the main window's corner and are added to
// it before each click.
const QPoint kTreeRootArrow(852, 73);
const QPoint kHallArrow(872, 127);
const QPoint kRecoverButton(949, 655);
constexpr int kTreeRowHeight = 18;

// Works through the real dialogs and the device tree, then judges the result by the files on disk:
// the copied plan and map.info. The steps build on each other, so a click or drag that fails ends
// the test.
TEST(EmapE2e, APictureAddedThroughTheDialogTakesChannelsDraggedOntoIt)
{
    e2e::E2eRun run(QStringLiteral("emap"));
    QString error;
    ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    const QString userDir = run.RunTree() + QStringLiteral("/User/admin");
    const int hall = DeviceId(userDir + QStringLiteral("/data.xml"), kHall);
    ASSERT_GT(hall, 0);
    const QString mapFile = userDir + QStringLiteral("/maps/map.info");
    // The plan lies outside the maps folder; the dialog copies it in.
    const QString plan = run.RunTree() + QStringLiteral("/plans/plan.png");
    ASSERT_TRUE(WritePlan(plan));
    e2e::XWindow main;
    ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("secret1"), &main, &error)) << error.toStdString();
    run.Pause(1000);
    const QRect tabs = QRect(1, 45, 690, 14).translated(main.geometry.topLeft());
    const std::vector<int> captions = e2e::CaptionMiddles(run.Screenshot(), tabs, 10);
    // Exactly six captions show that the tab row was split as expected, which makes index 4, the
    // fifth caption, the Business tab.
    ASSERT_EQ(captions.size(), 6u);
    ASSERT_TRUE(run.Click(QPoint(captions[4], tabs.center().y())));
    run.Pause(1000);
    const QPoint at = main.geometry.topLeft();
    ASSERT_TRUE(run.Click(at + kEmapItem));
    run.Pause(1500);
    AddPicture(run, at, plan, QStringLiteral("Hall"));
    // A failed ASSERT inside AddPicture returns only from that helper, so the test has to stop
    // itself here.
    if (HasFatalFailure())
        return;
    // WritePlan was asserted to succeed, so the source is not empty and a missing copy cannot pass
    // as equal.
    EXPECT_EQ(ReadFile(userDir + QStringLiteral("/maps/plan.png")), ReadFile(plan)) << "the plan was not copied into maps";
    run.SaveScreenshot(QStringLiteral("editor-picture-added"));
    ASSERT_TRUE(run.DoubleClick(at + kFirstPicture));
    run.Pause(800);
    // The root is unfolded before the hall, whose arrow is expected three rows further down: 73 +
    // 3 * 18 = 127.
    ASSERT_TRUE(run.Click(at + kTreeRootArrow));
    run.Pause(800);
    ASSERT_TRUE(run.Click(at + kHallArrow));
    run.Pause(800);
    run.SaveScreenshot(QStringLiteral("editor-tree"));
    // Channels 1 and 3 of the hall's recorder, below its row.
    const QPoint first = at + QPoint(930, 127 + kTreeRowHeight);
    // With the hall's row at 127, channel 1 lies at 127 + 18 = 145 and channel 3 at 127 + 54 =
    // 181.
    const QPoint third = at + QPoint(930, 127 + 3 * kTreeRowHeight);
    ASSERT_TRUE(run.Drag(first, at + QPoint(350, 200)));
    run.Pause(800);
    // The second drop lands well away from the first, so the two hot points do not cover each
    // other.
    ASSERT_TRUE(run.Drag(third, at + QPoint(520, 320)));
    run.Pause(800);
    run.SaveScreenshot(QStringLiteral("editor-dropped"));
    ASSERT_TRUE(run.Click(at + kSaveButton));
    run.Pause(1000);
    // Kept for the comparison after Recover. The checks below stop before the position attributes,
    // so the exact drop points are not tested.
    const QByteArray saved = ReadFile(mapFile);
    EXPECT_TRUE(saved.contains("<IMG id=\"10001\" name=\"Hall\" image=\"plan.png\"")) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("<IDEV id=\"%1\" channel=\"0\" channelType=\"1\"").arg(hall).toUtf8()))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("<IDEV id=\"%1\" channel=\"2\" channelType=\"1\"").arg(hall).toUtf8()))
        << saved.toStdString();
    // Recover rereads the file; saving again writes the same bytes.
    ASSERT_TRUE(run.Click(at + kRecoverButton));
    run.Pause(1000);
    ASSERT_TRUE(run.Click(at + kSaveButton));
    run.Pause(1000);
    // Comparing whole files also catches what the checks above leave out, such as a position that
    // changes between reading and writing.
    EXPECT_EQ(ReadFile(mapFile), saved);
    run.SaveScreenshot(QStringLiteral("editor-saved"));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
