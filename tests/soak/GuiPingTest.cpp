// The responsiveness probe against a real toolkit window on an X server of the test's own: a
// window whose event loop runs answers; one whose GUI thread is busy does not, until it is free;
// the time the probe's own slow-answer handler takes counts neither as lateness nor against the
// deadline.
#include "tests/soak/GuiPing.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <optional>
#include <thread>

namespace {

TEST(GuiPing, AnswersWhileTheEventLoopRunsAndNotWhileItIsBusy)
{
    testsupport::VirtualDisplay display;
    if (display.name().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    qputenv("DISPLAY", QByteArray::fromStdString(display.name()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "gui_ping_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget window;
    window.resize(200, 100);
    window.show();
    const uint32_t id = static_cast<uint32_t>(window.winId());

    std::optional<double> idle, busy, handled;
    std::atomic<bool> blocked{false};
    std::thread prober([&] {
        soak::GuiPing ping;
        if (!ping.Valid())
            return;
        idle = ping.Ping(id, 2000);
        // A handler that takes longer than the whole deadline, while the window answers at once.
        handled = ping.Ping(id, 300, 0, [] { std::this_thread::sleep_for(std::chrono::milliseconds(800)); });
        // The GUI thread blocks for a second; a 300 ms deadline passes unanswered.
        QTimer::singleShot(0, &window, [&] {
            blocked = true;
            QThread::msleep(1000);
        });
        while (!blocked)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        busy = ping.Ping(id, 300);
        QTimer::singleShot(0, &app, &QApplication::quit);
    });
    QTimer::singleShot(10000, &app, &QApplication::quit);
    app.exec();
    prober.join();
    ASSERT_TRUE(idle.has_value()) << "no answer from an idle window";
    EXPECT_LT(*idle, 2000.0);
    ASSERT_TRUE(handled.has_value()) << "the handler's time used up the deadline";
    EXPECT_LT(*handled, 300.0) << "the handler's time counted as lateness";
    EXPECT_FALSE(busy.has_value()) << "a busy window answered in " << *busy << " ms";
}

}  // namespace
