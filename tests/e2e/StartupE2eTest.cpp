// The staged program from start to main window and back, on devsim's demo devices, under Xvfb,
// driven with real X input.
#include "tests/e2e/E2eRun.h"

#include "app/seed/RunTreeSeed.h"
#include "app/store/XmlUserInfo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QSettings>

#include <csignal>

namespace {

constexpr int kWindowDeadlineMs = 30000;
constexpr int kExitDeadlineMs = 30000;
const QSize kLoginSize(428, 308);
const QSize kMainSize(1010, 700);
// Places inside the login dialog and the main window.
const QPoint kUserField(234, 91);
const QPoint kPasswordField(244, 149);
const QPoint kAutoLoginBox(252, 200);
const QPoint kOkButton(150, 255);
const QPoint kKeyMenu(922, 11);
const QPoint kFirstMenuEntry(30, 10);
// The captions of the tab row, left of the full-screen button.
const QRect kTabRow(1, 45, 690, 14);
constexpr int kCaptionGap = 10;

// The colour of the skin's online recorder icon in the device tree.
constexpr QRgb kOnlineIcon = qRgb(90, 200, 120);

int CountColour(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
    }
    return count;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool AutoLoginIn(const QString& path)
{
    return QSettings(path, QSettings::IniFormat).value(QStringLiteral("Login/AutoLogin")).toBool();
}

class StartupE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    }

    // Starts the program and waits for its login dialog.
    QProcess* StartAtLogin(e2e::XWindow* login)
    {
        QProcess* program = run.StartProgram();
        EXPECT_TRUE(run.WaitForWindow(kLoginSize, kWindowDeadlineMs, login)) << "no login dialog";
        return program;
    }

    void EnterLogin(const e2e::XWindow& login, const QString& password, bool autoLogin = false,
                    const QString& user = QStringLiteral("admin"))
    {
        const QPoint origin = login.geometry.topLeft();
        // The dialog offers the last user's name: the typed one replaces it.
        ASSERT_TRUE(run.Click(origin + kUserField));
        ASSERT_TRUE(run.Key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(run.Type(user));
        ASSERT_TRUE(run.Click(origin + kPasswordField));
        ASSERT_TRUE(run.Type(password));
        if (autoLogin) {
            ASSERT_TRUE(run.Click(origin + kAutoLoginBox));
        }
        ASSERT_TRUE(run.Click(origin + kOkButton));
    }

    // A mapped window of neither the login dialog's nor the main window's size: a prompt. Its
    // place is read again once it has settled, as a new window may still be moved into place.
    bool WaitForPrompt(e2e::XWindow* prompt)
    {
        if (!FindPrompt(prompt))
            return false;
        run.WaitUntil([] { return false; }, 500);
        for (const e2e::XWindow& window : run.VisibleWindows()) {
            if (window.id == prompt->id)
                *prompt = window;
        }
        return true;
    }

    bool FindPrompt(e2e::XWindow* prompt)
    {
        return run.WaitUntil(
            [&] {
                for (const e2e::XWindow& window : run.VisibleWindows()) {
                    if (window.geometry.size() != kLoginSize && window.geometry.size() != kMainSize &&
                        window.geometry.width() > 100 && window.geometry.width() < e2e::kScreenWidth) {
                        *prompt = window;
                        return true;
                    }
                }
                return false;
            },
            kWindowDeadlineMs);
    }

    // Return on the prompt's focused OK button, with the pointer over the prompt.
    void AnswerOk(const e2e::XWindow& prompt)
    {
        ASSERT_TRUE(run.Click(prompt.geometry.center()));
        ASSERT_TRUE(run.Key(QStringLiteral("Return")));
    }

    e2e::E2eRun run{QStringLiteral("startup")};
};

TEST_F(StartupE2e, RightPasswordOpensTheMainWindowWithTheDevices)
{
    e2e::XWindow login;
    auto program = StartAtLogin(&login);
    // Mapped comes before painted.
    EXPECT_TRUE(run.WaitUntil([&] { return e2e::IsNonUniform(run.Screenshot(), login.geometry); }, kWindowDeadlineMs));
    run.SaveScreenshot(QStringLiteral("login"));

    EnterLogin(login, QStringLiteral("secret1"));
    e2e::XWindow main;
    ASSERT_TRUE(run.WaitForWindow(kMainSize, kWindowDeadlineMs, &main)) << "no main window";
    // The status line shows the login notice once the queued signal has been painted.
    run.WaitUntil([] { return false; }, 1000);
    const QImage mainShot = run.SaveScreenshot(QStringLiteral("main-window"));
    EXPECT_TRUE(e2e::IsNonUniform(mainShot, main.geometry));
    // The live panel lists the four devices: its top rows carry text, the bottom of its device
    // section is empty (inside the tree's frame, above the PTZ section).
    const QRect panel(main.geometry.left() + 3, main.geometry.top() + 64, 211, 60);
    EXPECT_TRUE(e2e::IsNonUniform(mainShot, panel));
    EXPECT_FALSE(e2e::IsNonUniform(mainShot, panel.adjusted(2, 0, -2, 0).translated(0, 280)));
    // The status line carries the login notice.
    EXPECT_TRUE(e2e::IsNonUniform(mainShot, QRect(main.geometry.left() + 10, main.geometry.bottom() - 24, 300, 24)));
    // The window queued every device for automatic login, and the devices log in to the simulator.
    // The YOKO adapter makes no connection before a stream opens, so the simulator counts none.
    for (const QString& name : run.DeviceNames()) {
        if (!name.startsWith(QLatin1String("YOKO"))) {
            EXPECT_TRUE(run.WaitUntil([&] { return run.DeviceLogins(name) > 0; }, kWindowDeadlineMs)) << name.toStdString();
        }
    }
    // The administrator sees all six tabs.
    EXPECT_EQ(e2e::CountCaptions(mainShot, kTabRow.translated(main.geometry.topLeft()), kCaptionGap), 6);
    // The devices that logged in carry the skin's online recorder icon in the tree.
    EXPECT_TRUE(run.WaitUntil([&] { return CountColour(run.Screenshot(), panel.adjusted(0, 0, 0, 300), kOnlineIcon) > 0; },
                              kWindowDeadlineMs));
    run.SaveScreenshot(QStringLiteral("main-window-online"));
    EXPECT_EQ(program->state(), QProcess::Running);
}

TEST_F(StartupE2e, TheSeededAdministratorIsFilledIn)
{
    e2e::XWindow login;
    StartAtLogin(&login);
    EXPECT_TRUE(run.WaitUntil([&] { return e2e::IsNonUniform(run.Screenshot(), login.geometry); }, kWindowDeadlineMs));
    run.SaveScreenshot(QStringLiteral("login-filled-in"));
    // Only the password is typed: the user name is the one the seeding wrote.
    const QPoint origin = login.geometry.topLeft();
    ASSERT_TRUE(run.Click(origin + kPasswordField));
    ASSERT_TRUE(run.Type(QStringLiteral("secret1")));
    ASSERT_TRUE(run.Click(origin + kOkButton));
    EXPECT_TRUE(run.WaitForWindow(kMainSize, kWindowDeadlineMs)) << "no main window";
}

TEST_F(StartupE2e, PlaybackRightShowsThreeTabs)
{
    // A second account with the playback right only.
    ASSERT_TRUE(seed::SeedAccount(run.RunTree(), QStringLiteral("guard"), QStringLiteral("watch1")).ok);
    const QByteArray infoPath = (run.RunTree() + QStringLiteral("/User/guard/userinfo.xml")).toUtf8();
    CXmlUserInfo info;
    ASSERT_EQ(info.LoadFile(infoPath.constData()), 0);
    info.UserType = kUserNormal;
    info.UserPower = 1 << 1;
    ASSERT_EQ(info.SaveFile(infoPath.constData()), 0);

    e2e::XWindow login;
    StartAtLogin(&login);
    EnterLogin(login, QStringLiteral("watch1"), false, QStringLiteral("guard"));
    e2e::XWindow main;
    ASSERT_TRUE(run.WaitForWindow(kMainSize, kWindowDeadlineMs, &main)) << "no main window";
    run.WaitUntil([] { return false; }, 500);
    const QImage shot = run.SaveScreenshot(QStringLiteral("main-window-playback-right"));
    EXPECT_EQ(e2e::CountCaptions(shot, kTabRow.translated(main.geometry.topLeft()), kCaptionGap), 3);
}

TEST_F(StartupE2e, WrongPasswordPromptsAndChangesNoFile)
{
    const QByteArray configBefore = ReadFile(run.GlobalConfig());
    e2e::XWindow login;
    auto program = StartAtLogin(&login);
    EnterLogin(login, QStringLiteral("wrong"));
    e2e::XWindow prompt;
    ASSERT_TRUE(WaitForPrompt(&prompt)) << "no prompt";
    const QImage shot = run.SaveScreenshot(QStringLiteral("wrong-password"));
    EXPECT_TRUE(e2e::IsNonUniform(shot, prompt.geometry));
    EXPECT_EQ(ReadFile(run.GlobalConfig()), configBefore);
    // The dialog stays for another attempt.
    AnswerOk(prompt);
    EXPECT_TRUE(run.WaitForWindow(kLoginSize, kWindowDeadlineMs));
    EXPECT_EQ(program->state(), QProcess::Running);

    // The prompt is the program's prompt box with the wrong-password text, pixel for pixel as far
    // as the text cursor and focus frame allow.
    program->kill();
    ASSERT_TRUE(program->waitForFinished(kExitDeadlineMs));
    ASSERT_NE(run.StartReferencePrompt(QStringLiteral("Tip.The password error!")), nullptr);
    e2e::XWindow shown;
    ASSERT_TRUE(run.WaitForWindow(prompt.geometry.size(), kWindowDeadlineMs, &shown)) << "no reference prompt";
    run.WaitUntil([] { return false; }, 500);
    const QImage expected = run.SaveScreenshot(QStringLiteral("wrong-password-reference")).copy(shown.geometry);
    EXPECT_GT(e2e::MatchingShare(shot.copy(prompt.geometry), expected), 0.98);
}

TEST_F(StartupE2e, SecondStartPromptsAndEndsWithZero)
{
    e2e::XWindow login;
    auto first = StartAtLogin(&login);
    auto second = run.StartProgram();
    e2e::XWindow prompt;
    ASSERT_TRUE(WaitForPrompt(&prompt)) << "no prompt from the second start";
    run.SaveScreenshot(QStringLiteral("second-start"));
    AnswerOk(prompt);
    ASSERT_TRUE(second->waitForFinished(kExitDeadlineMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(StartupE2e, LogoutRestartsIntoTheLoginWithAutoLoginOff)
{
    e2e::XWindow login;
    auto program = StartAtLogin(&login);
    EnterLogin(login, QStringLiteral("secret1"), true);
    e2e::XWindow main;
    ASSERT_TRUE(run.WaitForWindow(kMainSize, kWindowDeadlineMs, &main));
    ASSERT_TRUE(AutoLoginIn(run.GlobalConfig()));

    const QPoint menuAt = main.geometry.topLeft() + kKeyMenu;
    ASSERT_TRUE(run.Click(menuAt));
    run.WaitUntil([] { return false; }, 500);
    run.SaveScreenshot(QStringLiteral("user-menu"));
    ASSERT_TRUE(run.Click(menuAt + kFirstMenuEntry));
    e2e::XWindow prompt;
    ASSERT_TRUE(WaitForPrompt(&prompt)) << "no logout question";
    AnswerOk(prompt);
    ASSERT_TRUE(program->waitForFinished(kExitDeadlineMs));
    // The event loop's 773 reaches the parent as its low eight bits, as every exit status does.
    EXPECT_EQ(program->exitCode(), 773 & 0xFF);

    // The new process comes up at the login dialog, since automatic login is off.
    e2e::XWindow again;
    ASSERT_TRUE(run.WaitForWindow(kLoginSize, kWindowDeadlineMs, &again)) << "no login after the restart";
    run.SaveScreenshot(QStringLiteral("after-restart"));
    EXPECT_FALSE(AutoLoginIn(run.GlobalConfig()));
    EXPECT_FALSE(AutoLoginIn(run.UserConfig(QStringLiteral("admin"))));
    run.KillWindowOwner(again);
}

TEST_F(StartupE2e, FatalSignalWritesTheDump)
{
    e2e::XWindow login;
    auto program = StartAtLogin(&login);
    ASSERT_EQ(::kill(static_cast<pid_t>(program->processId()), SIGSEGV), 0);
    ASSERT_TRUE(program->waitForFinished(kExitDeadlineMs));
    EXPECT_EQ(program->exitStatus(), QProcess::CrashExit);
    const QByteArray dump = ReadFile(run.RunTree() + QStringLiteral("/bin/Test.dmp"));
    EXPECT_TRUE(dump.startsWith("signal 11\n")) << dump.left(80).toStdString();
    EXPECT_TRUE(dump.contains("\nframes\n"));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
