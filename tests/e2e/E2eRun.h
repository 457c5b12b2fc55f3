#pragma once
// End-to-end runs of the staged program: a scratch copy of the run tree seeded with an account
// and the simulator's devices, devsim on free ports, an Xvfb of the test's own, the program
// started there with its own run-time folder and home, real X input through xdotool, and
// screenshots of the X server written to build/e2e/<suite>/.
#include "tests/sim/support/DevsimProcess.h"
#include "tests/support/VirtualDisplay.h"

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace e2e {

inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 800;

struct XWindow {
    QString id;
    QRect geometry;
};

class E2eRun {
public:
    // `suite` names the screenshot folder under build/e2e.
    explicit E2eRun(const QString& suite);
    ~E2eRun();

    // Copies the staged tree, starts devsim with the demo devices and seeds `user` with them.
    // False with `error` when any step fails.
    bool Prepare(const QString& user, const QString& password, QString* error);

    QString RunTree() const { return m_runTree; }
    QString GlobalConfig() const { return m_runTree + QStringLiteral("/User/Config.ini"); }
    QString UserConfig(const QString& user) const { return m_runTree + QStringLiteral("/User/") + user + QStringLiteral("/Config.ini"); }

    // Starts the staged program of the scratch tree on the test's display.
    std::unique_ptr<QProcess> StartProgram(const QStringList& arguments = {});

    // The mapped windows of the display, by xdotool.
    std::vector<XWindow> VisibleWindows();
    // Waits until a window of `size` is mapped; false at the deadline.
    bool WaitForWindow(const QSize& size, int deadlineMs, XWindow* found = nullptr);
    bool WaitUntil(const std::function<bool()>& condition, int deadlineMs);

    // Real input through xdotool.
    bool Click(const QPoint& screenPos);
    bool DoubleClick(const QPoint& screenPos);
    bool Type(const QString& text);
    bool Key(const QString& key);

    // Ends the process that owns `window` (one the program started by itself) and waits for it.
    bool KillWindowOwner(const XWindow& window);

    // The whole screen, and the same saved as <name>.png in the suite's folder.
    QImage Screenshot();
    QImage SaveScreenshot(const QString& name);

    // Hand-over endpoints and other per-user files of the program go here.
    QString RuntimeDir() const { return m_xdg.path(); }

private:
    int RunTool(const QString& program, const QStringList& arguments, QByteArray* out = nullptr);
    QProcessEnvironment ProgramEnvironment() const;

    QString m_outDir;
    QTemporaryDir m_scratch;
    QTemporaryDir m_xdg;
    QTemporaryDir m_home;
    QString m_runTree;
    testsupport::VirtualDisplay m_display;
    simtest::DevsimProcess m_devsim;
    std::vector<QProcess*> m_programs;
};

// Whether the rectangle of `image` holds more than one colour.
bool IsNonUniform(const QImage& image, const QRect& area);

}  // namespace e2e
