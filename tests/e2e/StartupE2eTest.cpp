// The staged program from start to main window and back, on devsim's demo devices, under Xvfb,
// driven with real X input.
#include "tests/e2e/E2eRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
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
    std::unique_ptr<QProcess> StartAtLogin(e2e::XWindow* login)
    {
        auto program = run.StartProgram();
        EXPECT_TRUE(run.WaitForWindow(kLoginSize, kWindowDeadlineMs, login)) << "no login dialog";
        return program;
    }

    void EnterLogin(const e2e::XWindow& login, const QString& password, bool autoLogin = false)
    {
        const QPoint origin = login.geometry.topLeft();
        ASSERT_TRUE(run.Click(origin + kUserField));
        ASSERT_TRUE(run.Type(QStringLiteral("admin")));
        ASSERT_TRUE(run.Click(origin + kPasswordField));
        ASSERT_TRUE(run.Type(password));
        if (autoLogin) {
            ASSERT_TRUE(run.Click(origin + kAutoLoginBox));
        }
        ASSERT_TRUE(run.Click(origin + kOkButton));
    }

    // A mapped window of neither the login dialog's nor the main window's size: a prompt.
    bool WaitForPrompt(e2e::XWindow* prompt)
    {
        return run.WaitUntil(
            [&] {
                for (const e2e::XWindow& window : run.VisibleWindows()) {
                    if (window.geometry.size() != kLoginSize && window.geometry.size() != kMainSize &&
                        window.geometry.width() > 100) {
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
    const QImage loginShot = run.SaveScreenshot(QStringLiteral("login"));
    EXPECT_TRUE(e2e::IsNonUniform(loginShot, login.geometry));

    EnterLogin(login, QStringLiteral("secret1"));
    e2e::XWindow main;
    ASSERT_TRUE(run.WaitForWindow(kMainSize, kWindowDeadlineMs, &main)) << "no main window";
    // The status line shows the login notice once the queued signal has been painted.
    run.WaitUntil([] { return false; }, 1000);
    const QImage mainShot = run.SaveScreenshot(QStringLiteral("main-window"));
    EXPECT_TRUE(e2e::IsNonUniform(mainShot, main.geometry));
    // The live panel lists the four devices: its top rows carry text, its bottom is empty (inside
    // the tree's frame).
    const QRect panel(main.geometry.left() + 3, main.geometry.top() + 64, 211, 60);
    EXPECT_TRUE(e2e::IsNonUniform(mainShot, panel));
    EXPECT_FALSE(e2e::IsNonUniform(mainShot, panel.translated(0, 400)));
    // The status line carries the login notice.
    EXPECT_TRUE(e2e::IsNonUniform(mainShot, QRect(main.geometry.left() + 10, main.geometry.bottom() - 24, 300, 24)));
    EXPECT_EQ(program->state(), QProcess::Running);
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
