// The end of a session in the staged program on devsim's demo devices, under Xvfb, with real X
// input: closing and logging out while the backup program runs, the lock screen, the version box
// from the logo, the Business tab's tool box, and a saved live view that shows video at login.
#include "tests/e2e/E2eRun.h"

#include "Halcor3Endpoint.h"
#include "app/mainwnd/preview/PreviewFile.h"
#include "app/seed/PreviewSeed.h"
#include "app/widgets/WidgetConstants.h"
#include "tests/support/OtherUser.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include <algorithm>
#include <csignal>

namespace {

constexpr int kWindowDeadlineMs = 30000;
constexpr int kVideoDeadlineMs = 45000;
const QSize kLoginSize(428, 308);
const QSize kMainSize(1010, 700);
// Places inside the main window.
const QPoint kKeyMenu(922, 11);
const QPoint kCloseButton(997, 11);
const QPoint kLogo(60, 20);
const QRect kTabRow(1, 45, 690, 14);
constexpr int kCaptionGap = 10;
// User-menu entries below the pointer: LoginOut, ChangePassWord (administrator), LockScreen.
const QPoint kFirstMenuEntry(30, 10);
constexpr int kMenuEntryHeight = 23;
// The option panel (tool box of the Business tab; 180 wide, the tool pages start right of it) and
// the display's grid.
const QRect kOptionArea(4, 66, 170, 200);
// The cells of the display, below its tool bar.
const QRect kGridArea(223, 105, 786, 569);

// The middle of a cell of the grid of side `side`, inside its border, title and message lines.
QRect TileCore(const QRect& main, int side, int window)
{
    const QRect grid = kGridArea.translated(main.topLeft());
    const int w = grid.width() / side;
    const int h = grid.height() / side;
    const QRect cell(grid.left() + (window % side) * w, grid.top() + (window / side) * h, w, h);
    return QRect(cell.left() + w / 4, cell.top() + h / 4, w / 2, h / 2);
}

class ShutdownE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    }

    void LogIn(e2e::XWindow* main)
    {
        QString error;
        ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("secret1"), main, &error, &program))
            << error.toStdString();
    }

    // The running backup programs of the run tree.
    std::vector<qint64> BackupPrograms()
    {
        std::vector<qint64> found;
        for (qint64 pid : run.ProgramsInTree()) {
            if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).endsWith(QLatin1String("/bin/Halcor3")))
                found.push_back(pid);
        }
        return found;
    }

    // A mapped window of neither the login dialog's nor the main window's size, once settled.
    bool WaitForDialog(e2e::XWindow* dialog)
    {
        const bool found = run.WaitUntil(
            [&] {
                for (const e2e::XWindow& window : run.VisibleWindows()) {
                    if (window.geometry.size() != kLoginSize && window.geometry.size() != kMainSize &&
                        window.geometry.width() > 100 && window.geometry.width() < e2e::kScreenWidth &&
                        window.geometry.height() > 60) {
                        *dialog = window;
                        return true;
                    }
                }
                return false;
            },
            kWindowDeadlineMs);
        if (!found)
            return false;
        Pause(500);
        for (const e2e::XWindow& window : run.VisibleWindows()) {
            if (window.id == dialog->id)
                *dialog = window;
        }
        return true;
    }

    // The user id a process runs as, from its status; -1 when it is gone.
    static int UidOf(qint64 pid)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Uid:"))
                return line.mid(4).trimmed().split('\t').value(0).toInt();
        }
        return -1;
    }

    // Whether the program's prompt box shows up within `ms`.
    bool PromptWithin(int ms)
    {
        const QSize promptSize(widgets::kTipsWidth, widgets::kTipsHeight);
        return run.WaitUntil(
            [&] {
                for (const e2e::XWindow& window : run.VisibleWindows()) {
                    if (window.geometry.size() == promptSize)
                        return true;
                }
                return false;
            },
            ms);
    }

    int MainWindows()
    {
        int count = 0;
        for (const e2e::XWindow& window : run.VisibleWindows())
            count += window.geometry.size() == kMainSize ? 1 : 0;
        return count;
    }

    bool IsMapped(const e2e::XWindow& dialog)
    {
        for (const e2e::XWindow& window : run.VisibleWindows()) {
            if (window.id == dialog.id)
                return true;
        }
        return false;
    }

    void AnswerOk(const e2e::XWindow& prompt)
    {
        ASSERT_TRUE(run.Click(prompt.geometry.center()));
        ASSERT_TRUE(run.Key(QStringLiteral("Return")));
    }

    void ChooseMenuEntry(const e2e::XWindow& main, int entry)
    {
        const QPoint menuAt = main.geometry.topLeft() + kKeyMenu;
        ASSERT_TRUE(run.Click(menuAt));
        Pause(500);
        run.SaveScreenshot(QStringLiteral("user-menu"));
        ASSERT_TRUE(run.Click(menuAt + kFirstMenuEntry + QPoint(0, entry * kMenuEntryHeight)));
    }

    void Pause(int ms)
    {
        run.WaitUntil([] { return false; }, ms);
    }

    e2e::E2eRun run{QStringLiteral("shutdown")};
    QProcess* program = nullptr;
};

TEST_F(ShutdownE2e, CloseWaitsForTheBackupProgramAndEndsWithZero)
{
    e2e::XWindow main;
    LogIn(&main);
    ASSERT_TRUE(run.WaitUntil([&] { return !BackupPrograms().empty(); }, kWindowDeadlineMs)) << "no backup program";

    ASSERT_TRUE(run.Click(main.geometry.topLeft() + kCloseButton));
    e2e::XWindow question;
    ASSERT_TRUE(WaitForDialog(&question)) << "no shutdown question";
    EXPECT_TRUE(e2e::IsNonUniform(run.SaveScreenshot(QStringLiteral("close-question")), question.geometry));
    AnswerOk(question);

    ASSERT_TRUE(program->waitForFinished(kWindowDeadlineMs));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    // The backup program quit on its command; nothing of the run tree is left running.
    EXPECT_TRUE(run.WaitUntil([&] { return run.ProgramsInTree().empty(); }, kWindowDeadlineMs));
    run.SaveScreenshot(QStringLiteral("after-close"));
}

TEST_F(ShutdownE2e, LogoutQuitsTheBackupProgramAndRestartsAtTheLogin)
{
    e2e::XWindow main;
    LogIn(&main);
    ASSERT_TRUE(run.WaitUntil([&] { return !BackupPrograms().empty(); }, kWindowDeadlineMs)) << "no backup program";
    const qint64 backup = BackupPrograms().front();

    ChooseMenuEntry(main, 0);
    e2e::XWindow question;
    ASSERT_TRUE(WaitForDialog(&question)) << "no logout question";
    AnswerOk(question);
    ASSERT_TRUE(program->waitForFinished(kWindowDeadlineMs));
    EXPECT_EQ(program->exitCode(), 773 & 0xFF);
    EXPECT_TRUE(run.WaitUntil([&] { return ::kill(static_cast<pid_t>(backup), 0) != 0; }, kWindowDeadlineMs));

    e2e::XWindow again;
    ASSERT_TRUE(run.WaitForWindow(kLoginSize, kWindowDeadlineMs, &again)) << "no login after the restart";
    run.SaveScreenshot(QStringLiteral("logout-login"));
    // At the login no backup program runs: the old one quit, the new one comes with the main window.
    EXPECT_TRUE(BackupPrograms().empty());
}

TEST_F(ShutdownE2e, TermSignalClosesAsTheCloseButtonDoesAndTheNextStartWarnsOfNothing)
{
    ASSERT_TRUE(seed::SeedPreview(run.RunTree(), QStringLiteral("admin"), {3}).ok);
    e2e::XWindow main;
    LogIn(&main);
    ASSERT_TRUE(run.WaitUntil([&] { return !BackupPrograms().empty(); }, kWindowDeadlineMs)) << "no backup program";
    const QString layoutFile = run.RunTree() + QStringLiteral("/User/admin/preview.xml");
    QFile::remove(layoutFile);

    // A desktop session's end.
    ASSERT_EQ(::kill(static_cast<pid_t>(program->processId()), SIGTERM), 0);
    ASSERT_TRUE(program->waitForFinished(kWindowDeadlineMs));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    // The backup program was told to quit, and the close saved the live view as a close does.
    EXPECT_TRUE(run.WaitUntil([&] { return run.ProgramsInTree().empty(); }, kWindowDeadlineMs));
    EXPECT_TRUE(preview::ReadLayout(layoutFile)) << "the layout was not saved";
    run.SaveScreenshot(QStringLiteral("after-term"));

    // The next start finds its backup endpoint free: no warning after the login.
    e2e::XWindow again;
    LogIn(&again);
    ASSERT_TRUE(run.WaitUntil([&] { return !BackupPrograms().empty(); }, kWindowDeadlineMs)) << "no backup program";
    EXPECT_FALSE(PromptWithin(4000)) << "a prompt showed after the login";
    run.SaveScreenshot(QStringLiteral("start-after-term"));
}

TEST_F(ShutdownE2e, EachUsersClientHasItsOwnBackupProgramAndAForeignQuitChangesNothing)
{
    if (!testsupport::RunningAsRoot())
        GTEST_SKIP() << "a second user's client needs the rows to run as root";
    e2e::XWindow main;
    LogIn(&main);
    ASSERT_TRUE(run.WaitUntil([&] { return BackupPrograms().size() == 1; }, kWindowDeadlineMs)) << "no backup program";

    // Another account of the machine starts the same installation and logs in.
    ASSERT_TRUE(run.StartAsOtherUser());
    run.StartProgram();
    QString error;
    e2e::XWindow ignored;
    ASSERT_TRUE(run.LogInAtDialog(QStringLiteral("admin"), QStringLiteral("secret1"), &ignored, &error))
        << error.toStdString();
    ASSERT_TRUE(run.WaitUntil([&] { return MainWindows() == 2; }, kWindowDeadlineMs)) << "no second main window";
    ASSERT_TRUE(run.WaitUntil([&] { return BackupPrograms().size() == 2; }, kWindowDeadlineMs))
        << "the second client has no backup program of its own";
    std::vector<int> uids;
    for (qint64 pid : BackupPrograms())
        uids.push_back(UidOf(pid));
    std::sort(uids.begin(), uids.end());
    EXPECT_EQ(uids, (std::vector<int>{0, static_cast<int>(testsupport::kOtherUid)}));
    run.SaveScreenshot(QStringLiteral("two-users"));

    // Each user's quit reaches only its own backup program: the other's refuses it.
    const QString name = QFileInfo(halcor::EndpointPath(run.RunTree() + QStringLiteral("/bin"))).fileName();
    const std::string own = (run.RuntimeDir() + QLatin1Char('/') + name).toStdString();
    const std::string other = (run.OtherRuntimeDir() + QLatin1Char('/') + name).toStdString();
    EXPECT_EQ(testsupport::SendLineAsWorkUser(own, "qprocess::quite\n"), "no connection");
    QLocalSocket foreign;
    foreign.connectToServer(QString::fromStdString(other));
    if (foreign.waitForConnected(3000)) {
        foreign.write("qprocess::quite\n");
        foreign.flush();
        EXPECT_FALSE(foreign.waitForReadyRead(1000) && foreign.bytesAvailable() > 0) << "a foreign quit was answered";
    }
    EXPECT_FALSE(PromptWithin(4000)) << "a client lost its backup program";
    EXPECT_EQ(BackupPrograms().size(), 2u);
    run.SaveScreenshot(QStringLiteral("two-users-after-foreign-quit"));
}

TEST_F(ShutdownE2e, LockScreenIgnoresEscapeAndOpensWithThePassword)
{
    e2e::XWindow main;
    LogIn(&main);
    ChooseMenuEntry(main, 2);
    e2e::XWindow lock;
    ASSERT_TRUE(WaitForDialog(&lock)) << "no lock screen";
    EXPECT_TRUE(e2e::IsNonUniform(run.SaveScreenshot(QStringLiteral("lock-screen")), lock.geometry));

    ASSERT_TRUE(run.Click(lock.geometry.center()));
    ASSERT_TRUE(run.Key(QStringLiteral("Escape")));
    Pause(500);
    EXPECT_TRUE(IsMapped(lock));

    ASSERT_TRUE(run.Type(QStringLiteral("secret1")));
    ASSERT_TRUE(run.Key(QStringLiteral("Return")));
    EXPECT_TRUE(run.WaitUntil([&] { return !IsMapped(lock); }, kWindowDeadlineMs));
    run.SaveScreenshot(QStringLiteral("unlocked"));
    EXPECT_EQ(program->state(), QProcess::Running);
}

TEST_F(ShutdownE2e, LogoOpensTheVersionBox)
{
    e2e::XWindow main;
    LogIn(&main);
    ASSERT_TRUE(run.Click(main.geometry.topLeft() + kLogo));
    e2e::XWindow box;
    ASSERT_TRUE(WaitForDialog(&box)) << "no version box";
    EXPECT_EQ(box.geometry.width(), 425);
    EXPECT_TRUE(e2e::IsNonUniform(run.SaveScreenshot(QStringLiteral("version-box")), box.geometry));
    ASSERT_TRUE(run.Key(QStringLiteral("Escape")));
    EXPECT_TRUE(run.WaitUntil([&] { return !IsMapped(box); }, kWindowDeadlineMs));
}

TEST_F(ShutdownE2e, BusinessTabShowsTheToolBox)
{
    e2e::XWindow main;
    LogIn(&main);
    Pause(1000);
    const QRect tabs = kTabRow.translated(main.geometry.topLeft());
    const std::vector<int> captions = e2e::CaptionMiddles(run.Screenshot(), tabs, kCaptionGap);
    ASSERT_EQ(captions.size(), 6u);
    const QRect options = kOptionArea.translated(main.geometry.topLeft());
    ASSERT_TRUE(run.Click(QPoint(captions[4], tabs.center().y())));
    Pause(1000);
    const QImage shot = run.SaveScreenshot(QStringLiteral("business"));
    // The tool box's headers fill the top of the left panel, whose lower part is empty.
    EXPECT_TRUE(e2e::IsNonUniform(shot, options));
    EXPECT_FALSE(e2e::IsNonUniform(shot, options.translated(0, 330)));
}

TEST_F(ShutdownE2e, SavedLayoutShowsVideoInItsWindowsAtLogin)
{
    const seed::SeedResult seeded = seed::SeedPreview(run.RunTree(), QStringLiteral("admin"), {3, 7});
    ASSERT_TRUE(seeded.ok) << seeded.error.toStdString();
    e2e::XWindow main;
    LogIn(&main);
    const QRect three = TileCore(main.geometry, 3, 3);
    const QRect seven = TileCore(main.geometry, 3, 7);
    QImage first;
    QImage later;
    const bool moving = run.WaitUntil(
        [&] {
            first = run.Screenshot();
            if (!e2e::IsNonUniform(first, three) || !e2e::IsNonUniform(first, seven))
                return false;
            run.WaitUntil([] { return false; }, 500);
            later = run.Screenshot();
            return e2e::MatchingShare(first.copy(three), later.copy(three)) < 0.99 &&
                   e2e::MatchingShare(first.copy(seven), later.copy(seven)) < 0.99;
        },
        kVideoDeadlineMs);
    run.SaveScreenshot(QStringLiteral("restored-layout"));
    ASSERT_TRUE(moving) << "no moving video in windows 3 and 7";
    // Two different streams, neither the idle picture; the other windows of the 3 x 3 grid show
    // no video: their picture stands still.
    EXPECT_LT(e2e::MatchingShare(later.copy(three), later.copy(seven)), 0.9);
    EXPECT_LT(e2e::MatchingShare(later.copy(three), later.copy(TileCore(main.geometry, 3, 0))), 0.9);
    for (int window : {0, 1, 2, 4, 5, 6, 8}) {
        const QRect tile = TileCore(main.geometry, 3, window);
        EXPECT_GT(e2e::MatchingShare(first.copy(tile), later.copy(tile)), 0.99) << window;
    }

    // At exit the layout is written again from the windows as they are: the same two windows.
    const QString layoutFile = run.RunTree() + QStringLiteral("/User/admin/preview.xml");
    QFile::remove(layoutFile);
    ASSERT_TRUE(run.Click(main.geometry.topLeft() + kCloseButton));
    e2e::XWindow question;
    ASSERT_TRUE(WaitForDialog(&question)) << "no shutdown question";
    AnswerOk(question);
    ASSERT_TRUE(program->waitForFinished(kWindowDeadlineMs));
    const auto saved = preview::ReadLayout(layoutFile);
    ASSERT_TRUE(saved) << "no layout written at exit";
    EXPECT_EQ(saved->screenNumber, 9);
    ASSERT_EQ(saved->windows.size(), 2u);
    EXPECT_EQ(saved->windows[0].wndNo, 3);
    EXPECT_EQ(saved->windows[1].wndNo, 7);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
