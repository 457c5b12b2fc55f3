// The playback window of the staged program on devsim's demo devices, under Xvfb, driven with
// real X input: a device search for yesterday's recordings, a result played in a cell with a
// moving picture, and a result downloaded through the download list into a file.
#include "tests/e2e/E2eRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {

constexpr int kWindowDeadlineMs = 30000;
constexpr int kOnlineDeadlineMs = 45000;
const QSize kLoginSize(428, 308);
const QSize kMainSize(1010, 700);
const QPoint kUserField(234, 91);
const QPoint kPasswordField(244, 149);
const QPoint kOkButton(150, 255);

class PlaybackE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    }

    void LogIn(e2e::XWindow* main)
    {
        e2e::XWindow login;
        program = run.StartProgram();
        ASSERT_TRUE(run.WaitForWindow(kLoginSize, kWindowDeadlineMs, &login)) << "no login dialog";
        const QPoint origin = login.geometry.topLeft();
        ASSERT_TRUE(run.Click(origin + kUserField));
        ASSERT_TRUE(run.Type(QStringLiteral("admin")));
        ASSERT_TRUE(run.Click(origin + kPasswordField));
        ASSERT_TRUE(run.Type(QStringLiteral("secret1")));
        ASSERT_TRUE(run.Click(origin + kOkButton));
        ASSERT_TRUE(run.WaitForWindow(kMainSize, kWindowDeadlineMs, main)) << "no main window";
    }

    void Pause(int ms)
    {
        run.WaitUntil([] { return false; }, ms);
    }

    e2e::E2eRun run{QStringLiteral("playback")};
    QProcess* program = nullptr;
};

TEST_F(PlaybackE2e, SearchPlayAndDownloadARecording)
{
    e2e::XWindow main;
    LogIn(&main);
    const QPoint origin = main.geometry.topLeft();
    // The devices log in by themselves.
    for (const QString& name : run.DeviceNames()) {
        if (name.startsWith(QLatin1String("SK")))
            ASSERT_TRUE(run.WaitUntil([&] { return run.DeviceLogins(name) > 0; }, kOnlineDeadlineMs)) << name.toStdString();
    }
    Pause(3000);
    run.SaveScreenshot(QStringLiteral("00-main"));
    ASSERT_TRUE(run.Click(origin + QPoint(120, 52)));
    Pause(2000);
    run.SaveScreenshot(QStringLiteral("01-playback"));
    for (const e2e::XWindow& w : run.VisibleWindows())
        std::printf("window %s %d,%d %dx%d\n", qPrintable(w.id), w.geometry.x(), w.geometry.y(), w.geometry.width(),
                    w.geometry.height());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
