// The recording plan page of the staged program on devsim's demo devices, under Xvfb, driven with
// real X input: a camera and Monday's hours saved, the backup program restarted, its trace read.
#include "tests/e2e/E2eRun.h"
#include "tests/e2e/TreeView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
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
    ASSERT_TRUE(run.Click(origin + kRootArrow));
    run.Pause(500);
    ASSERT_TRUE(run.Click(origin + kYardArrow));
    run.Pause(500);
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
    ClickTab(main, kBusinessTab);
    const QPoint at = main.geometry.topLeft();
    ASSERT_TRUE(run.Click(at + kTourPlanTool));
    run.Pause(1000);
    const QRect list = kTaskList.translated(at);
    const QImage empty = run.SaveScreenshot(QStringLiteral("tour-empty"));
    // The add button stands on the empty list.
    ASSERT_TRUE(e2e::IsNonUniform(empty, QRect(at + kAddTask - QPoint(8, 8), QSize(16, 16))));
    ASSERT_TRUE(run.Click(at + kAddTask));
    run.Pause(1000);
    const QImage added = run.SaveScreenshot(QStringLiteral("tour-new-task"));
    // A task row takes the list's top and the button moves below it.
    EXPECT_NE(empty.copy(list), added.copy(list));
    EXPECT_TRUE(e2e::IsNonUniform(added, QRect(list.topLeft(), QSize(list.width(), 20))));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
