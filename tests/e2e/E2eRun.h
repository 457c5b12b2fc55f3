#pragma once
// End-to-end runs of the staged program: a scratch copy of the run tree seeded with an account
// and the simulator's devices, devsim on free ports, an Xvfb of the test's own, the program
// started there with its own run-time folder and home, real X input through xdotool, and
// screenshots of the X server written to build/e2e/<suite>/.
// Everything a run's programs reach is the run's own (display, devsim's ports, the backup
// program's port, run tree, working folder, home and XDG folders), so runs of several tests side
// by side never meet; the X tools of the test process follow the display of its latest run.
#include "tests/sim/support/DevsimProcess.h"
#include "tests/support/VirtualDisplay.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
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

    // Before Prepare: devsim lives this long at most (the default suits a row of a few minutes).
    void SetDevsimLifetime(int seconds) { m_devsim.setLifetime(seconds); }
    // Before Prepare: devsim <Device> elements added to the demo world for this run only.
    void AddDevices(const QByteArray& devices) { m_extraDevices += devices; }
    // Before Prepare: the demo world without its scripted alarms, so that only the alarms the
    // test raises come.
    void DropAlarmScripts() { m_dropAlarmScripts = true; }
    // Before Prepare: further arguments of the seeding tool (--preview, --accept-alarms ...).
    void AddSeedArguments(const QStringList& arguments) { m_seedArguments += arguments; }
    // Before Prepare: the size of the test's screen (kScreenWidth x kScreenHeight unless set).
    void SetScreenSize(const QSize& size) { m_screen = size; }
    QSize ScreenSize() const { return m_screen; }
    // Before Prepare: the named device is served by the test adapter (the shipped adapters pass
    // no decoder configuration), copied into the run tree's SDK folder as a protocol of its own,
    // and listed with `deviceType`, as the devices page lists a device added as that kind.
    void ServeWithTestAdapter(const QString& deviceName, int deviceType)
    {
        m_testAdapterDevices.push_back({deviceName, deviceType});
    }

    QString RunTree() const { return m_runTree; }
    QString GlobalConfig() const { return m_runTree + QStringLiteral("/User/Config.ini"); }
    QString UserConfig(const QString& user) const { return m_runTree + QStringLiteral("/User/") + user + QStringLiteral("/Config.ini"); }

    // The demo devices' names, and how many logins devsim has counted for one of them.
    QStringList DeviceNames() const { return m_deviceNames; }
    int DeviceLogins(const QString& name);
    // One line to devsim's control port; its answer ("OK ..." or "ERR ...").
    QString DevsimCommand(const QString& line);
    // Where devsim's control port listens, for callers that keep a connection of their own.
    simtest::Endpoint DevsimControl() const { return m_devsim.control(); }
    // Where devsim serves a device and answers LAN searches.
    simtest::Endpoint DeviceEndpoint(const QString& name) const { return m_devsim.device(name.toStdString()); }
    simtest::Endpoint DevsimSearch() const { return m_devsim.search(); }
    // The run's display (":N"), the port its backup program listens on, and its home.
    QString Display() const { return QString::fromStdString(DisplayName()); }
    int BackupPort() const { return m_backupPort; }
    QString Home() const { return m_home.path(); }

    // Starts the staged program of the scratch tree on the test's display. The run owns the
    // process and ends it, when still running, with the run.
    QProcess* StartProgram(const QStringList& arguments = {});
    // Starts the program and logs `user` in through its login dialog with real input; true once
    // the main window is mapped (`main` then holds it), false with `error` otherwise. `program`,
    // when given, receives the started process.
    bool LogIn(const QString& user, const QString& password, XWindow* main, QString* error,
               QProcess** program = nullptr);
    // Logs `user` in through a login dialog of a program already running (one that restarted
    // itself after a logout); true once a main window is mapped.
    bool LogInAtDialog(const QString& user, const QString& password, XWindow* main, QString* error);
    // Waits `ms` milliseconds of real time.
    void Pause(int ms);

    // Shows the program's prompt box with the translation of `textKey`, rendered by a helper run
    // from the scratch tree's bin/, as a reference picture.
    QProcess* StartReferencePrompt(const QString& textKey);

    // The mapped windows of the display, by xdotool; the root window is not among them.
    std::vector<XWindow> VisibleWindows();
    // Waits until a window of `size` is mapped; false at the deadline.
    bool WaitForWindow(const QSize& size, int deadlineMs, XWindow* found = nullptr);
    bool WaitUntil(const std::function<bool()>& condition, int deadlineMs);
    // Waits until every one of `tiles` shows moving video (not one colour, and changed since the
    // screenshot before) and `also`, when given, holds: twice in a row, so that a change of the
    // grid itself does not count as motion. False at the deadline.
    bool WaitForMovingTiles(const std::vector<QRect>& tiles, int deadlineMs, const std::function<bool()>& also = {});

    // Real input through xdotool.
    bool Click(const QPoint& screenPos);
    bool DoubleClick(const QPoint& screenPos);
    bool RightClick(const QPoint& screenPos);
    // The left button held down at a place, and let go wherever the pointer is.
    bool Press(const QPoint& screenPos);
    bool Release();
    // The pointer moved, buttons as they are.
    bool MoveTo(const QPoint& screenPos);
    // A left-button drag from one place to another.
    bool Drag(const QPoint& from, const QPoint& to);
    bool Type(const QString& text);
    bool Key(const QString& key);
    // Moves a top-level window so its top-left corner lies at `topLeft` of the screen.
    bool MoveWindow(const XWindow& window, const QPoint& topLeft);

    // Ends the process that owns `window` (one the program started by itself) and waits for it.
    bool KillWindowOwner(const XWindow& window);
    // The running processes of programs of the scratch tree, also those a program started itself
    // (a restarted program, the backup program); ended with the run.
    std::vector<qint64> ProgramsInTree() const;
    // The output files of the programs this run started, in start order.
    QStringList ProgramLogs() const { return m_logs; }
    void EndProgramsInTree();

    // The whole screen, and the same saved as <name>.png in the suite's folder.
    QImage Screenshot();
    QImage SaveScreenshot(const QString& name);

    // Hand-over endpoints and other per-user files of the program go here.
    QString RuntimeDir() const { return m_xdg.path(); }

    // The processes of the run's X server and devsim (-1 before they started), for their CPU.
    pid_t DisplayPid() const { return m_display ? m_display->pid() : -1; }
    pid_t DevsimPid() const { return m_devsim.pid(); }

private:
    // An Xvfb that accepts connections: a start that lost a race for its display number to
    // another server on the machine is retried with a fresh one.
    bool StartDisplay();
    std::string DisplayName() const { return m_display ? m_display->name() : std::string(); }
    int RunTool(const QString& program, const QStringList& arguments, QByteArray* out = nullptr);
    QProcessEnvironment ProgramEnvironment() const;
    bool InstallTestAdapter(QString* error);
    bool MoveToTestAdapter(const QString& user, QString* error);

    QString m_outDir;
    QTemporaryDir m_scratch;
    QTemporaryDir m_xdg;
    QTemporaryDir m_home;
    QString m_runTree;
    int m_backupPort = 0;
    std::unique_ptr<testsupport::VirtualDisplay> m_display;
    // Held open for the whole run: an X server resets when its last client leaves, and a program
    // connecting during a reset is refused.
    xcb_connection_t* m_keepAlive = nullptr;
    simtest::DevsimProcess m_devsim;
    QProcess* StartInTree(const QString& program, const QStringList& arguments);

    std::vector<std::unique_ptr<QProcess>> m_programs;
    QStringList m_deviceNames;
    QStringList m_logs;
    QByteArray m_extraDevices;
    bool m_dropAlarmScripts = false;
    QStringList m_seedArguments;
    QSize m_screen{kScreenWidth, kScreenHeight};
    struct AdapterDevice {
        QString name;
        int type;
    };
    std::vector<AdapterDevice> m_testAdapterDevices;
};

// A run of screen lines, top and bottom included.
struct Band {
    int top;
    int bottom;
};

// The runs of screen lines in `area` that hold anything but the background of its last line.
std::vector<Band> InkBands(const QImage& shot, const QRect& area);

// Whether the rectangle of `image` holds more than one colour.
bool IsNonUniform(const QImage& image, const QRect& area);

// The share of equal pixels of two pictures of one size; 0 for pictures of different sizes.
double MatchingShare(const QImage& a, const QImage& b);

// Runs of columns in `row` that differ from its most common colour, counting runs closer than
// `gap` columns as one: the captions of a row of buttons.
int CountCaptions(const QImage& image, const QRect& row, int gap);
// The middle column of each of those runs, left to right.
std::vector<int> CaptionMiddles(const QImage& image, const QRect& row, int gap);
// The same runs with their extent: where each caption of the row stands.
std::vector<QRect> CaptionRuns(const QImage& image, const QRect& row, int gap);

}  // namespace e2e
