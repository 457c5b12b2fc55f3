// The recording plan page of the staged program on devsim's demo devices, under Xvfb, driven with
// real X input: a camera and Monday's hours saved, the backup program restarted, its trace read.
#include "tests/e2e/E2eRun.h"
#include "tests/e2e/TreeView.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

namespace {

constexpr int kWindowDeadlineMs = 30000;
const QSize kLoginSize(428, 308);
const QSize kMainSize(1010, 700);
const QPoint kUserField(234, 91);
const QPoint kPasswordField(244, 149);
const QPoint kOkButton(150, 255);
const QRect kTabRow(1, 45, 690, 14);
constexpr int kCaptionGap = 10;
constexpr int kBusinessTab = 4;
// The recording plan page, the business page's first: places in the main window.
const QPoint kMondaySet(782, 209);
const QRect kMondayRow(222, 196, 538, 24);
const QRect kCameraList(190, 440, 640, 60);
const QPoint kSave(855, 658);
const QPoint kRootArrow(860, 100);
const QPoint kYardArrow(880, 136);
const QPoint kYardFirstChannel(955, 154);
// The day dialog: the hours of the first section's begin and end, and OK.
const QSize kDayDialogSize(452, 424);
const QPoint kFirstBeginHour(98, 74);
const QPoint kFirstEndHour(294, 74);
const QPoint kDayOk(323, 399);
// The tour plan tool of the business page.
const QPoint kTourPlanTool(38, 108);
// Its task list and the list's add button while the list is empty.
const QRect kTaskList(4, 124, 200, 60);
const QPoint kAddTask(91, 138);
// The tour plan editor: window 1's tab and its table, the device tree's root and hall arrows
// and the hall's first two channels once opened, the second row of a table, Save.
const QPoint kWindowOneTab(348, 144);
const QPoint kWindowTableMiddle(312, 300);
const QRect kSecondTableRow(220, 212, 600, 16);
const QPoint kEditorRootArrow(851, 91);
const QPoint kEditorHallArrow(870, 144);
const QPoint kEditorHallChannel1(944, 162);
const QPoint kEditorHallChannel2(944, 180);
const QPoint kSaveCurrentTask(674, 654);
// The live view: the Tools section of its panel, the Tours tab, the first tour's run switch and
// window 1 of the four-window grid (inside its frame).
const QPoint kToolsSection(26, 664);
const QPoint kToursTab(111, 532);
const QPoint kFirstTourSwitch(201, 553);
const QRect kWindowOneTile(233, 115, 376, 256);
const QString kHall = QStringLiteral("SK-NVR-Hall");
constexpr int kStayMs = 10000;
// Mean chroma steps between two pictures of one channel, and at least between the hall's
// channels 1 and 2.
constexpr double kSameChannelTint = 4;
constexpr double kOtherChannelTint = 8;

class PlansE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
        qputenv("HALCOR3_TRACE", TracePath().toLocal8Bit());
    }
    void TearDown() override { qunsetenv("HALCOR3_TRACE"); }

    QString TracePath() const { return run.RunTree() + QStringLiteral("/halcor3-trace.txt"); }

    void StartAndLogIn(e2e::XWindow* main)
    {
        e2e::XWindow login;
        program = run.StartProgram();
        ASSERT_TRUE(run.WaitForWindow(kLoginSize, kWindowDeadlineMs, &login)) << "no login dialog";
        const QPoint origin = login.geometry.topLeft();
        ASSERT_TRUE(run.Click(origin + kUserField));
        ASSERT_TRUE(run.Key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(run.Type(QStringLiteral("admin")));
        ASSERT_TRUE(run.Click(origin + kPasswordField));
        ASSERT_TRUE(run.Key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(run.Type(QStringLiteral("secret1")));
        ASSERT_TRUE(run.Click(origin + kOkButton));
        ASSERT_TRUE(run.WaitForWindow(kMainSize, kWindowDeadlineMs, main)) << "no main window";
        run.Pause(1500);
    }

    void ClickTab(const e2e::XWindow& main, int index)
    {
        const QRect row = kTabRow.translated(main.geometry.topLeft());
        const std::vector<QRect> tabs = e2e::CaptionRuns(run.Screenshot(), row, kCaptionGap);
        ASSERT_GT(static_cast<int>(tabs.size()), index) << "tabs found: " << tabs.size();
        ASSERT_TRUE(run.Click(tabs[static_cast<size_t>(index)].center()));
        run.Pause(800);
    }

    // A click, then time for the program to answer it.
    bool ClickThenWait(const QPoint& screenPos, int ms)
    {
        const bool clicked = run.Click(screenPos);
        run.Pause(ms);
        return clicked;
    }

    // The business page's tour plan tool, with the task list empty.
    void OpenTourPlans(const e2e::XWindow& main)
    {
        ClickTab(main, kBusinessTab);
        ASSERT_TRUE(ClickThenWait(main.geometry.topLeft() + kTourPlanTool, 1000));
    }

    e2e::E2eRun run{QStringLiteral("plans")};
    QProcess* program = nullptr;
};

// The contents of the backup program's trace: one block per reading of the plans.
QStringList TraceBlocks(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("read\n"), Qt::SkipEmptyParts);
}

TEST_F(PlansE2e, ARecordingPlanSavedOnTheBusinessPageReachesTheBackupProgram)
{
    e2e::XWindow main;
    StartAndLogIn(&main);
    ClickTab(main, kBusinessTab);
    const QPoint origin = main.geometry.topLeft();
    ASSERT_TRUE(run.WaitUntil([this] { return QFile::exists(TracePath()); }, kWindowDeadlineMs)) << "no trace";
    const int readsBefore = TraceBlocks(TracePath()).size();

    // Monday's Set opens the day dialog: 08:00-20:00 in its first section.
    ASSERT_TRUE(run.Click(origin + kMondaySet));
    e2e::XWindow dialog;
    ASSERT_TRUE(run.WaitForWindow(kDayDialogSize, kWindowDeadlineMs, &dialog)) << "no day dialog";
    run.Pause(500);
    // The up key steps the hour the click landed on.
    for (const auto& [place, hours] : {std::pair{kFirstBeginHour, 8}, std::pair{kFirstEndHour, 20}}) {
        ASSERT_TRUE(run.Click(dialog.geometry.topLeft() + place));
        for (int h = 0; h < hours; ++h)
            ASSERT_TRUE(run.Key(QStringLiteral("Up")));
    }
    run.SaveScreenshot(QStringLiteral("store-day"));
    ASSERT_TRUE(run.Click(dialog.geometry.topLeft() + kDayOk));
    run.Pause(800);

    // The yard recorder's first channel, double-clicked in the device tree.
    for (const QPoint& place : {kRootArrow, kYardArrow})
        ASSERT_TRUE(ClickThenWait(origin + place, 500));
    ASSERT_TRUE(run.DoubleClick(origin + kYardFirstChannel));
    run.Pause(800);
    const QImage filled = run.SaveScreenshot(QStringLiteral("store-filled"));
    EXPECT_TRUE(e2e::IsNonUniform(filled, kMondayRow.translated(origin)));
    EXPECT_TRUE(e2e::IsNonUniform(filled, kCameraList.translated(origin)));

    // Save, then OK at the restart question.
    ASSERT_TRUE(run.Click(origin + kSave));
    run.Pause(1000);
    run.SaveScreenshot(QStringLiteral("store-restart-question"));
    ASSERT_TRUE(run.Key(QStringLiteral("Return")));
    ASSERT_TRUE(run.WaitUntil([&] { return TraceBlocks(TracePath()).size() > readsBefore; }, kWindowDeadlineMs))
        << "the backup program did not read the plans again";
    const QString last = TraceBlocks(TracePath()).last();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^channel \\d+:0:2\nperiod 1 28800-72000\n$")).match(last).hasMatch())
        << last.toStdString();
    EXPECT_EQ(program->state(), QProcess::Running);
}

TEST_F(PlansE2e, TheTourTaskListsAddButtonMakesANewTask)
{
    e2e::XWindow main;
    StartAndLogIn(&main);
    OpenTourPlans(main);
    const QPoint at = main.geometry.topLeft();
    const QRect list = kTaskList.translated(at);
    const QImage empty = run.SaveScreenshot(QStringLiteral("tour-empty"));
    // The add button stands on the empty list.
    ASSERT_TRUE(e2e::IsNonUniform(empty, QRect(at + kAddTask - QPoint(8, 8), QSize(16, 16))));
    ASSERT_TRUE(ClickThenWait(at + kAddTask, 1000));
    const QImage added = run.SaveScreenshot(QStringLiteral("tour-new-task"));
    // A task row takes the list's top and the button moves below it.
    EXPECT_NE(empty.copy(list), added.copy(list));
    EXPECT_TRUE(e2e::IsNonUniform(added, QRect(list.topLeft(), QSize(list.width(), 20))));
}

// The mean blue-difference chroma of an area: devsim tints every channel's pictures its own way,
// and neither the moving box nor the captions move the mean much.
double MeanChromaU(const QImage& shot, const QRect& area)
{
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            sum += -0.169 * c.red() - 0.331 * c.green() + 0.5 * c.blue() + 128;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0;
}

// The value of `field` in devsim's stats line of a device; -1 when it is missing.
int DevsimStat(e2e::E2eRun& run, const QString& device, const QString& field)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral(" %1=(\\d+)").arg(field))
                                              .match(run.DevsimCommand(QStringLiteral("stats ") + device));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A tour task made on the business page (the hall's channels 1 and 2 dragged onto window 1 with
// the default stay of 10 s) and started from the live view's tour list: window 1 shows channel 1,
// then channel 2 once the stay is over, and devsim streams what the window shows.
TEST_F(PlansE2e, ATourTaskDraggedTogetherRotatesWindowOneInTheLiveView)
{
    e2e::XWindow main;
    StartAndLogIn(&main);
    OpenTourPlans(main);
    const QPoint at = main.geometry.topLeft();
    ASSERT_TRUE(ClickThenWait(at + kAddTask, 1000));

    // Window 1's own tab, the hall's channels in the editor's tree, dragged onto the table.
    for (const QPoint& place : {kWindowOneTab, kEditorRootArrow, kEditorHallArrow})
        ASSERT_TRUE(ClickThenWait(at + place, 800));
    for (const QPoint& channel : {kEditorHallChannel1, kEditorHallChannel2}) {
        ASSERT_TRUE(run.Drag(at + channel, at + kWindowTableMiddle));
        run.Pause(800);
    }
    const QImage dropped = run.SaveScreenshot(QStringLiteral("tour-dropped"));
    EXPECT_TRUE(e2e::IsNonUniform(dropped, kSecondTableRow.translated(at))) << "the second drop made no row";
    ASSERT_TRUE(ClickThenWait(at + kSaveCurrentTask, 1000));
    QFile scheme(run.RunTree() + QStringLiteral("/User/admin/MonitorScheme.xml"));
    ASSERT_TRUE(scheme.open(QIODevice::ReadOnly)) << "no tour file";
    const QString saved = QString::fromUtf8(scheme.readAll());
    EXPECT_EQ(saved.count(QRegularExpression(QStringLiteral("<Channel [^>]*timeSpan=\"10\""))), 2)
        << saved.toStdString();

    // The live view's tour list starts it.
    ClickTab(main, 0);
    for (const QPoint& place : {kToolsSection, kToursTab})
        ASSERT_TRUE(ClickThenWait(at + place, 800));
    const int startsBefore = DevsimStat(run, kHall, QStringLiteral("starts"));
    ASSERT_TRUE(run.Click(at + kFirstTourSwitch));
    QElapsedTimer sinceStart;
    sinceStart.start();
    const QRect tile = kWindowOneTile.translated(at);
    ASSERT_TRUE(run.WaitForMovingTiles({tile}, kWindowDeadlineMs)) << "window 1 shows no moving picture";
    const QImage first = run.SaveScreenshot(QStringLiteral("tour-first-channel"));
    run.Pause(1500);
    const double firstTint = MeanChromaU(first, tile);
    EXPECT_LT(std::abs(MeanChromaU(run.Screenshot(), tile) - firstTint), kSameChannelTint)
        << "window 1 changed channel before the stay was over";
    EXPECT_EQ(DevsimStat(run, kHall, QStringLiteral("starts")), startsBefore + 1);

    // After the stay, channel 2: another tint once its picture moves, one more stream started and
    // still only one open.
    ASSERT_TRUE(run.WaitUntil([&] { return std::abs(MeanChromaU(run.Screenshot(), tile) - firstTint) > kOtherChannelTint; },
                              kWindowDeadlineMs))
        << "window 1 never changed channel";
    EXPECT_GE(sinceStart.elapsed(), kStayMs - 1000);
    ASSERT_TRUE(run.WaitForMovingTiles({tile}, kWindowDeadlineMs)) << "window 1 shows no moving picture after the stay";
    const QImage second = run.SaveScreenshot(QStringLiteral("tour-second-channel"));
    const double secondTint = MeanChromaU(second, tile);
    // Channel 1's pictures have the bluer tint of the two.
    EXPECT_GT(firstTint - secondTint, kOtherChannelTint) << firstTint << " then " << secondTint;
    EXPECT_TRUE(run.WaitUntil([&] { return DevsimStat(run, kHall, QStringLiteral("starts")) == startsBefore + 2; },
                              kWindowDeadlineMs));
    EXPECT_TRUE(run.WaitUntil([&] { return DevsimStat(run, kHall, QStringLiteral("streams")) == 1; }, kWindowDeadlineMs));
    EXPECT_EQ(program->state(), QProcess::Running);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
