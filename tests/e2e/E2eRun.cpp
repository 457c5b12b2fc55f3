/*
 * Drives a staged desktop program end to end from the outside: it builds a private world for it,
 * sends it X input and judges it by its windows and pixels. Prepare sets up the display, the
 * copied tree, devsim and the seeded account in that order, and the programs started afterwards
 * get their surroundings from ProgramEnvironment. Input and window lookups go through RunTool to
 * xdotool, while pictures come straight from the root window of the display named in this
 * process's DISPLAY variable. The free functions at the end reduce those pictures to bands,
 * captions and shares that a test can compare.
 */
#include "tests/e2e/E2eRun.h"

#include "app/core/records/ProtocolIds.h"
#include "Halcor3Commands.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/XTestWindow.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace e2e {
namespace {

// Every external step has a bound: a tool that hangs fails the row instead of the whole run.
constexpr int kToolDeadlineMs = 20000;
constexpr int kPollMs = 100;

// Read anew on each call, so the variable has to be set before Prepare runs.
QString StageDir()
{
    return QString::fromLocal8Bit(qgetenv("TAVREN_STAGE_DIR"));
}

// The protocol the test adapter serves in a run tree; the shipped adapters use others.
constexpr int kTestAdapterProtocol = protocol::kJov;

// The demo world, with a run's own devices, every device on a free port, so parallel runs never meet.
QByteArray FreePortDemoConfig(const QByteArray& extraDevices, bool dropAlarmScripts)
{
    // An unreadable file yields an empty array, which Prepare takes as failure.
    QFile file(StageDir() + QStringLiteral("/bin/devsim-demo.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QString text = QString::fromUtf8(file.readAll());
    // Runs before the extra devices are spliced in, so alarms written inside those devices
    // survive.
    if (dropAlarmScripts)
        text.remove(QRegularExpression(QStringLiteral("\\s*<Alarm [^>]*/>")));
    // The extra devices go in before the port rewrite below, so they get port="0" as well.
    text.replace(QStringLiteral("</DevSim>"), QString::fromUtf8(extraDevices) + QStringLiteral("</DevSim>"));
    // For example <Device name="Gate" becomes <Device name="Gate" port="0" and the rest of the
    // element stays. The name has to be the first attribute for an element to match.
    text.replace(QRegularExpression(QStringLiteral("<Device name=\"([^\"]*)\"")),
                 QStringLiteral("<Device name=\"\\1\" port=\"0\""));
    return text.toUtf8();
}

// Names come back in document order as the raw attribute text. The pattern is the one
// FreePortDemoConfig uses, so both see the same elements.
QStringList DeviceNamesOf(const QByteArray& config)
{
    QStringList names;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("<Device name=\"([^\"]*)\"")).globalMatch(QString::fromUtf8(config));
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

// Connects through DISPLAY, so it answers for the test's own server once StartDisplay has set that
// variable. Returns 0 when no connection can be made.
uint32_t RootWindow()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    uint32_t root = 0;
    if (!xcb_connection_has_error(connection))
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // xcb_connect hands back an object even when it fails, and that object has to be released too.
    xcb_disconnect(connection);
    return root;
}

}  // namespace

E2eRun::E2eRun(const QString& suite)
    : m_outDir(QString::fromLocal8Bit(qgetenv("TAVREN_E2E_OUT")) + QLatin1Char('/') + suite)
{
    QDir().mkpath(m_outDir);
}

bool E2eRun::StartDisplay()
{
    constexpr int kDisplayTries = 3;
    // Width, height and colour depth in Xvfb's notation: 1280x800x24 for the default size.
    const std::string screen = std::to_string(m_screen.width()) + "x" + std::to_string(m_screen.height()) + "x24";
    for (int attempt = 0; attempt < kDisplayTries; ++attempt) {
        m_display = std::make_unique<testsupport::VirtualDisplay>(screen.c_str());
        if (m_display->name().empty())
            continue;
        // A server that lost its display number to another one ends right after reporting it.
        QThread::msleep(300);
        if (!m_display->alive())
            continue;
        xcb_connection_t* connection = xcb_connect(m_display->name().c_str(), nullptr);
        // The second alive() matters: if this server has died, the connection may have reached
        // another one that holds the same display number.
        const bool accepted = !xcb_connection_has_error(connection) && m_display->alive();
        if (!accepted)
            xcb_disconnect(connection);
        if (accepted) {
            // Ownership passes to the member here, and the destructor closes it.
            m_keepAlive = connection;
            // The screenshots and xdotool of this process look at the test's own display.
            qputenv("DISPLAY", QByteArray::fromStdString(m_display->name()));
            return true;
        }
    }
    m_display.reset();
    return false;
}

// Programs end first, while their display and folders still exist. The members go afterwards in
// reverse order of declaration, so devsim and the display are destroyed before the temporary
// folders are removed.
E2eRun::~E2eRun()
{

    for (const std::unique_ptr<QProcess>& program : m_programs) {
        if (program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(kToolDeadlineMs);
        }
    }
    // Catches processes that a started program launched itself, for which m_programs has no entry.
    EndProgramsInTree();
    if (m_keepAlive != nullptr)
        xcb_disconnect(m_keepAlive);
}

// Call once per object, after the setters. Each step needs results of earlier ones: the tree is
// copied before the adapter goes into it, devsim runs before its ports can be listed, and seeding
// needs both input files. A failing step leaves the earlier ones in place for the destructor to
// clear.
bool E2eRun::Prepare(const QString& user, const QString& password, QString* error)
{
    if (!StartDisplay()) {
        *error = QStringLiteral("Xvfb did not start");
        return false;
    }
    if (!m_scratch.isValid() || !m_xdg.isValid() || !m_home.isValid()) {
        *error = QStringLiteral("no scratch folders");
        return false;
    }
    // This folder must not exist yet, because cp would then nest the copy inside it. Hard links
    // also need the scratch folder and the stage on one file system; otherwise cp fails and
    // Prepare with it.
    m_runTree = m_scratch.path() + QStringLiteral("/run");
    // ProgramEnvironment exports this port from here on.
    m_backupPort = testsupport::FreeLoopbackPort();
    if (m_backupPort <= 0) {
        *error = QStringLiteral("no free port for the backup program");
        return false;
    }
    // Programs and libraries hard-linked, the user folder a copy the program may change.
    if (RunTool(QStringLiteral("cp"), {QStringLiteral("-al"), StageDir(), m_runTree}) != 0 ||
        !QDir(m_runTree + QStringLiteral("/User")).removeRecursively() ||
        RunTool(QStringLiteral("cp"), {QStringLiteral("-a"), StageDir() + QStringLiteral("/User"), m_runTree}) != 0) {
        *error = QStringLiteral("cannot copy the staged tree");
        return false;
    }

    if (!m_testAdapterDevices.empty() && !InstallTestAdapter(error))
        return false;
    // An empty config means the demo file could not be read, and devsim is then not started.
    const QByteArray config = FreePortDemoConfig(m_extraDevices, m_dropAlarmScripts);
    std::string devsimError;
    if (config.isEmpty() || !m_devsim.start(config.toStdString(), &devsimError)) {
        *error = QStringLiteral("devsim: ") + QString::fromStdString(devsimError);
        return false;
    }
    // The seeding tool gets two inputs: the config, in which the devices still have port 0, and a
    // list of the places devsim really serves them at.
    const QString configPath = m_scratch.path() + QStringLiteral("/devsim.xml");
    const QString linesPath = m_scratch.path() + QStringLiteral("/devices.txt");
    QFile configFile(configPath), linesFile(linesPath);
    if (!configFile.open(QIODevice::WriteOnly) || !linesFile.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write the seeding input");
        return false;
    }
    configFile.write(config);
    m_deviceNames = DeviceNamesOf(config);
    // Possible only now that devsim runs, since the ports were not fixed before. Each line has the
    // form: device, name, IP, port.
    for (const QString& name : m_deviceNames) {
        const simtest::Endpoint at = m_devsim.device(name.toStdString());
        linesFile.write(QStringLiteral("device %1 %2 %3\n").arg(name, QString::fromStdString(at.ip)).arg(at.port).toUtf8());
    }
    // Closing flushes Qt's write buffers; the tool could otherwise read short files.
    configFile.close();
    linesFile.close();

    QProcess seed;
    seed.start(m_runTree + QStringLiteral("/bin/tavren-seed"),
               QStringList{QStringLiteral("--run-tree"), m_runTree, QStringLiteral("--user"), user,
                           QStringLiteral("--devsim-config"), configPath, QStringLiteral("--device-lines"), linesPath} +
                   m_seedArguments);
    // The password travels over standard input and so stays out of the argument list. Closing the
    // channel afterwards gives the tool an end of input once the line is delivered.
    seed.write((password + QLatin1Char('\n')).toUtf8());
    seed.closeWriteChannel();
    // waitForFinished is false both for a tool that never started and for one that ran out of
    // time, so the error text may be empty after the colon.
    if (!seed.waitForFinished(kToolDeadlineMs) || seed.exitStatus() != QProcess::NormalExit || seed.exitCode() != 0) {
        *error = QStringLiteral("seeding failed: ") + QString::fromUtf8(seed.readAllStandardError());
        return false;
    }
    // Has to follow the seeding, because it edits the entries of devices that are already in the
    // user's list.
    return m_testAdapterDevices.empty() || MoveToTestAdapter(user, error);
}

// Puts the library into the run tree and registers it in the adapter list there. Prepare calls it
// before anything runs from the tree.
bool E2eRun::InstallTestAdapter(QString* error)
{
    const QString sdk = m_runTree + QStringLiteral("/SDK");
    const QString listPath = sdk + QStringLiteral("/SDKInfo.xml");
    QFile staged(listPath);
    // QFile::copy does not overwrite, so a stage that already holds a file of this name makes the
    // step fail.
    if (!QDir(sdk).mkpath(QStringLiteral("Devlink")) ||
        !QFile::copy(QString::fromLocal8Bit(qgetenv("TAVREN_TEST_ADAPTER")), sdk + QStringLiteral("/Devlink/libDevlink.so")) ||
        !staged.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot copy the test adapter");
        return false;
    }
    QString list = QString::fromUtf8(staged.readAll());
    staged.close();
    const QRegularExpression total(QStringLiteral("<Total Number=\"(\\d+)\">"));
    const QRegularExpressionMatch first = total.match(list);
    if (!first.hasMatch()) {
        *error = QStringLiteral("the adapter list has no count");
        return false;
    }
    // Raises the count and adds the entry in one replacement, so the two stay in step: a list with
    // Number="7" becomes Number="8" with the new entry placed first.
    list.replace(first.capturedStart(), first.capturedLength(),
                 QStringLiteral("<Total Number=\"%1\"><NetSDKName path=\"Devlink/libDevlink.so\" fac=\"%2\" "
                                "Dirpath=\"Devlink\" Info=\"Devlink\" decode=\"1\"/>")
                     .arg(first.captured(1).toInt() + 1)
                     .arg(kTestAdapterProtocol));
    // The staged list is hard-linked into the run tree: a new file, not a write through the link.
    QFile written(listPath);
    if (!staged.remove() || !written.open(QIODevice::WriteOnly) || written.write(list.toUtf8()) < 0) {
        *error = QStringLiteral("cannot write the adapter list");
        return false;
    }
    return true;
}

// Rewrites the maker and type numbers of the chosen devices in the user's list so that they point
// at the test adapter. Nothing is written unless every chosen device is found.
bool E2eRun::MoveToTestAdapter(const QString& user, QString* error)
{
    QFile file(m_runTree + QStringLiteral("/User/") + user + QStringLiteral("/data.xml"));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no device list to move to the test adapter");
        return false;
    }
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    for (const AdapterDevice& device : m_testAdapterDevices) {
        // [^>] cannot cross the end of a tag, so the match stays within one element. The name is
        // escaped because it may hold characters with a meaning in patterns.
        const QRegularExpression element(QStringLiteral("<Device [^>]*DevName=\"%1\"[^>]*>")
                                             .arg(QRegularExpression::escape(device.name)));
        const QRegularExpressionMatch found = element.match(text);
        if (!found.hasMatch()) {
            *error = QStringLiteral("device %1 is not seeded").arg(device.name);
            return false;
        }
        QString moved = found.captured(0);
        // Replaces a number that is there; an element without the attribute does not gain one.
        moved.replace(QRegularExpression(QStringLiteral("DevFac=\"-?\\d+\"")),
                      QStringLiteral("DevFac=\"%1\"").arg(kTestAdapterProtocol));
        moved.replace(QRegularExpression(QStringLiteral("DevType=\"-?\\d+\"")),
                      QStringLiteral("DevType=\"%1\"").arg(device.type));
        // The offsets hold because text has not changed since the match. A replacement can shift
        // what follows, which is why each device is matched afresh.
        text.replace(found.capturedStart(), found.capturedLength(), moved);
    }
    // Truncating in place does not reach the stage: the User folder was copied, whereas
    // SDKInfo.xml is a hard link and needs a new file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        *error = QStringLiteral("cannot write the device list");
        return false;
    }
    return true;
}

// An answer that starts with "OK logins=3" gives 3. Any other answer gives -1, which keeps a
// failed query apart from a device with no logins.
int E2eRun::DeviceLogins(const QString& name)
{
    const QString answer = QString::fromStdString(m_devsim.command("stats " + name.toStdString()));
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^OK logins=(\\d+)")).match(answer);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString E2eRun::DevsimCommand(const QString& line)
{
    return QString::fromStdString(m_devsim.command(line.toStdString()));
}

// Built from the current members at each call, so a process sees the state at its own start. Both
// RunTool and StartInTree use it.
QProcessEnvironment E2eRun::ProgramEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(DisplayName()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_xdg.path());
    environment.insert(QStringLiteral("HOME"), m_home.path());
    // The XDG folders are set one by one because values inherited from the caller's session would
    // take precedence over HOME.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.path() + QStringLiteral("/.cache"));
    if (m_backupPort > 0)
        environment.insert(QLatin1String(halcor::kPortVariable), QString::number(m_backupPort));
    // Network searches of the program reach the test's own devsim.
    if (m_devsim.pid() > 0)
        environment.insert(QStringLiteral("TAVREN_SIM_SEARCH_PORT"), QString::number(m_devsim.search().port));
#if defined(__SANITIZE_THREAD__)
    // The toolkit is not instrumented: its drawing and D-Bus threads are reported as races inside
    // it. The reports stay in the program's log; they do not replace the exit code the rows check.
    environment.insert(QStringLiteral("TSAN_OPTIONS"),
                       environment.value(QStringLiteral("TSAN_OPTIONS")) + QStringLiteral(":exitcode=0"));
#endif
    return environment;
}

bool E2eRun::LogIn(const QString& user, const QString& password, XWindow* main, QString* error, QProcess** program)
{
    QProcess* started = StartProgram();
    // Handed out before the login is tried, so the caller has the process even when the login
    // fails.
    if (program != nullptr)
        *program = started;
    return LogInAtDialog(user, password, main, error);
}

// Windows are recognised by their exact size alone, so these sizes and offsets have to follow the
// program's layout. On success main holds the window found.
bool E2eRun::LogInAtDialog(const QString& user, const QString& password, XWindow* main, QString* error)
{
    // The login dialog and where its fields and button lie in it.
    const QSize loginSize(428, 308);
    const QSize mainSize(1010, 700);
    const QPoint userField(234, 91);
    const QPoint passwordField(244, 149);
    const QPoint okButton(150, 255);
    constexpr int kDeadlineMs = 30000;
    XWindow login;
    if (!WaitForWindow(loginSize, kDeadlineMs, &login)) {
        *error = QStringLiteral("no login dialog");
        return false;
    }
    // The offsets count from the dialog's corner, so it may open anywhere. With the dialog at
    // (426, 246) the user field is clicked at (660, 337).
    const QPoint origin = login.geometry.topLeft();
    // Each field's whole text is replaced: after a logout the dialog shows the last user again.
    const QString selectAll = QStringLiteral("ctrl+a");
    if (!Click(origin + userField) || !Key(selectAll) || !Type(user) || !Click(origin + passwordField) ||
        !Key(selectAll) || !Type(password) || !Click(origin + okButton)) {
        *error = QStringLiteral("xdotool failed");
        return false;
    }
    if (!WaitForWindow(mainSize, kDeadlineMs, main)) {
        *error = QStringLiteral("no main window");
        return false;
    }
    return true;
}

// Uses a condition that never holds, so it ends at the first poll past ms. Pause(250) takes about
// 300 ms, with polls 100 ms apart.
void E2eRun::Pause(int ms)
{
    WaitUntil([] { return false; }, ms);
}

QProcess* E2eRun::StartProgram(const QStringList& arguments)
{
    return StartInTree(m_runTree + QStringLiteral("/bin/Tavren3"), arguments);
}

QProcess* E2eRun::StartReferencePrompt(const QString& textKey)
{
    // The helper is copied into the tree once and then reused. Running from there, it is also
    // found by ProgramsInTree.
    const QString copy = m_runTree + QStringLiteral("/bin/e2e_tips_reference");
    if (!QFile::exists(copy))
        QFile::copy(QString::fromLocal8Bit(qgetenv("TAVREN_TIPS_REFERENCE")), copy);
    return StartInTree(copy, {textKey});
}

QProcess* E2eRun::StartInTree(const QString& path, const QStringList& arguments)
{
    auto program = std::make_unique<QProcess>();
    program->setProcessEnvironment(ProgramEnvironment());
    // The program's own output goes to a log beside the screenshots, named after the test (a run
    // outside a test, a benchmark's, after its suite).
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString test = info != nullptr ? QString::fromLatin1(info->name()) : QStringLiteral("run");
    // The number is the count of programs this run has started, so a test called Login writes
    // Login-1.log, then Login-2.log. m_programs never shrinks during the run, so a name is not
    // used twice.
    const QString log = m_outDir + QStringLiteral("/%1-%2.log").arg(test).arg(m_programs.size() + 1);
    m_logs << log;
    program->setStandardOutputFile(log);
    program->setStandardErrorFile(log, QIODevice::Append);
    // Files a program writes beside itself or into its working folder stay in the run's tree.
    program->setWorkingDirectory(m_runTree + QStringLiteral("/bin"));
    program->start(path, arguments);
    // The process is returned whether or not it started; a caller that depends on it checks its
    // state.
    program->waitForStarted(kToolDeadlineMs);
    // The vector holds pointers, so a QProcess* given out earlier stays valid when the vector
    // grows.
    m_programs.push_back(std::move(program));
    return m_programs.back().get();
}

// Returns the tool's exit code, or -1 if it did not start, crashed or passed the deadline. In the
// -1 case out is left untouched; with any exit code, zero or not, it receives the output.
int E2eRun::RunTool(const QString& program, const QStringList& arguments, QByteArray* out)
{
    QProcess tool;
    tool.setProcessEnvironment(ProgramEnvironment());
    tool.start(program, arguments);
    if (!tool.waitForFinished(kToolDeadlineMs) || tool.exitStatus() != QProcess::NormalExit) {
        tool.kill();
        tool.waitForFinished(kToolDeadlineMs);
        return -1;
    }
    if (out != nullptr)
        *out = tool.readAllStandardOutput();
    return tool.exitCode();
}

std::vector<XWindow> E2eRun::VisibleWindows()
{
    // One xdotool run finds the windows and prints each one's geometry: a run per window costs a
    // process start each, and a busy screen has dozens.
    QByteArray shell;
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                        QStringLiteral(".*"), QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                        QStringLiteral("%@")},
            &shell);
    // In decimal, as xdotool prints window ids, so the two can be compared as text.
    const QString root = QString::number(RootWindow());
    std::vector<XWindow> windows;
    // Each window's block starts with its WINDOW line; a window gone meanwhile has no block.
    for (const QByteArray& line : shell.split('\n')) {
        const int equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QByteArray text = line.mid(equals + 1).trimmed();
        if (key == "WINDOW") {
            windows.push_back({QString::fromLatin1(text), QRect()});
            continue;
        }
        // Skips values that come before the first WINDOW line, as there is no window to give them
        // to.
        if (windows.empty())
            continue;
        // The order of the four values does not matter: moveLeft and moveTop keep the size,
        // setWidth and setHeight keep the corner. X=10 and WIDTH=428 give left 10 and right 437
        // either way.
        QRect& geometry = windows.back().geometry;
        const int value = text.toInt();
        if (key == "X") geometry.moveLeft(value);
        else if (key == "Y") geometry.moveTop(value);
        else if (key == "WIDTH") geometry.setWidth(value);
        else if (key == "HEIGHT") geometry.setHeight(value);
    }
    windows.erase(std::remove_if(windows.begin(), windows.end(), [&](const XWindow& w) { return w.id == root; }),
                  windows.end());
    return windows;
}

// The condition is tested before the clock, so it runs at least once even with a deadline of 0.
// Time is checked only between tests, so a slow condition can overrun the deadline.
bool E2eRun::WaitUntil(const std::function<bool()>& condition, int deadlineMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > deadlineMs)
            return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

bool E2eRun::WaitForMovingTiles(const std::vector<QRect>& tiles, int deadlineMs, const std::function<bool()>& also)
{
    constexpr int kFrameGapMs = 700;
    // A missing screenshot counts as not moving, because IsNonUniform is false for it. With no
    // tiles at all this is true, and only the extra condition decides.
    auto allMoving = [&](const QImage& before, const QImage& after) {
        for (const QRect& tile : tiles) {
            if (!IsNonUniform(after, tile) || before.copy(tile) == after.copy(tile))
                return false;
        }
        return true;
    };
    QImage before = Screenshot();
    int streak = 0;
    return WaitUntil(
        [&] {
            // The pause sits inside the condition, so one test takes at least 700 ms and two are
            // needed. A deadline below 700 ms therefore cannot succeed.
            Pause(kFrameGapMs);
            const QImage after = Screenshot();
            // One still picture starts the count again: moving, still, moving, moving gives 1, 0,
            // 1, 2. The extra condition is evaluated only when all tiles moved.
            streak = allMoving(before, after) && (!also || also()) ? streak + 1 : 0;
            before = after;
            return streak >= 2;
        },
        deadlineMs);
}

// Takes the first window of exactly this size in xdotool's order. found is written only on
// success.
bool E2eRun::WaitForWindow(const QSize& size, int deadlineMs, XWindow* found)
{
    return WaitUntil(
        [&] {
            for (const XWindow& window : VisibleWindows()) {
                if (window.geometry.size() == size) {
                    if (found != nullptr)
                        *found = window;
                    return true;
                }
            }
            return false;
        },
        deadlineMs);
}

// Move and click share one xdotool run. This helper and the ones below count only exit code 0 as
// success, so a timeout, reported as -1, is a failure too.
bool E2eRun::Click(const QPoint& screenPos)
{
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(screenPos.x()),
                                               QString::number(screenPos.y()), QStringLiteral("click"), QStringLiteral("1")}) == 0;
}

bool E2eRun::DoubleClick(const QPoint& screenPos)
{
    // Both clicks come from one xdotool run; a process start between them would widen the gap and
    // could turn them into two single clicks.
    return RunTool(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QString::number(screenPos.x()), QString::number(screenPos.y()),
                    QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")}) == 0;
}

bool E2eRun::RightClick(const QPoint& screenPos)
{
    // X numbers the right button 3.
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(screenPos.x()),
                                               QString::number(screenPos.y()), QStringLiteral("click"), QStringLiteral("3")}) == 0;
}

// The X server keeps the button down after xdotool exits, which lets Drag send MoveTo calls before
// Release.
bool E2eRun::Press(const QPoint& screenPos)
{
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(screenPos.x()),
                                               QString::number(screenPos.y()), QStringLiteral("mousedown"), QStringLiteral("1")}) == 0;
}

bool E2eRun::MoveTo(const QPoint& screenPos)
{
    return RunTool(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QString::number(screenPos.x()), QString::number(screenPos.y())}) == 0;
}

bool E2eRun::Release()
{
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")}) == 0;
}

bool E2eRun::Drag(const QPoint& from, const QPoint& to)
{
    if (!Press(from))
        return false;
    // In steps, so the widget under the pointer sees a move and not a jump.
    for (int step = 1; step <= 4; ++step) {
        // From (100, 50) to (140, 50) the stops are x = 110, 120, 130 and 140, so the last step
        // lands exactly on the target.
        if (!MoveTo(from + (to - from) * step / 4))
            return false;
    }
    return Release();
}

bool E2eRun::Type(const QString& text)
{
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}) == 0;
}

bool E2eRun::Key(const QString& key)
{
    // Takes xdotool's key names, with combinations joined by a plus sign, such as ctrl+a.
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), key}) == 0;
}

bool E2eRun::MoveWindow(const XWindow& window, const QPoint& topLeft)
{
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window.id, QString::number(topLeft.x()),
                                               QString::number(topLeft.y())}) == 0;
}

bool E2eRun::KillWindowOwner(const XWindow& window)
{
    QByteArray pidText;
    // Relies on the window carrying its owner's process id as a property; without it xdotool fails
    // and so does this call.
    if (RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), window.id}, &pidText) != 0)
        return false;
    const pid_t pid = static_cast<pid_t>(pidText.trimmed().toLongLong());
    // Text that is no number gives 0, and kill with 0 or a negative number would signal a whole
    // process group.
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0)
        return false;
    // Signal 0 delivers nothing and only tests whether the process exists. An ended process still
    // exists until its parent reaps it.
    return WaitUntil([pid] { return ::kill(pid, 0) != 0; }, kToolDeadlineMs);
}

std::vector<qint64> E2eRun::ProgramsInTree() const
{
    std::vector<qint64> pids;
    // With an empty path the prefix below would be "/" and would match the executable of any
    // process.
    if (m_runTree.isEmpty())
        return pids;
    // The links in /proc hold resolved paths, so the tree's path is resolved too. The closing
    // slash keeps a sibling such as run2 from matching run.
    const QString prefix = QFileInfo(m_runTree).canonicalFilePath() + QLatin1Char('/');
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        // The link names the path a program was started by, so a hard-linked one shows up under
        // the run tree and not under the stage. A link that cannot be read gives an empty string
        // and is passed over.
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        if (exe.startsWith(prefix))
            pids.push_back(pid);
    }
    return pids;
}

void E2eRun::EndProgramsInTree()
{
    for (qint64 pid : ProgramsInTree())
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    // A killed process loses its exe link even before it is reaped, so the list can empty without
    // waiting for parents.
    WaitUntil([this] { return ProgramsInTree().empty(); }, kToolDeadlineMs);
}

QImage E2eRun::Screenshot()
{
    const int width = m_screen.width();
    const int height = m_screen.height();
    // A failed read is recognised by its pixel count and becomes a null image, which the
    // comparisons below treat as no match.
    const std::vector<uint32_t> pixels = testsupport::ReadWindowPixels(RootWindow(), width, height);
    if (pixels.size() != static_cast<size_t>(width) * height)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    // Copied row by row at four bytes per pixel, so the image's own line stride does not matter.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), pixels.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
    return image;
}

QImage E2eRun::SaveScreenshot(const QString& name)
{
    const QImage image = Screenshot();
    image.save(m_outDir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

bool IsNonUniform(const QImage& image, const QRect& area)
{
    // Only the part within the picture counts; an area wholly outside it, or a null image, gives
    // false.
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty())
        return false;
    const QRgb first = image.pixel(inside.topLeft());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

double MatchingShare(const QImage& a, const QImage& b)
{
    // Two null images have equal sizes, so without the second test the division below would be 0
    // by 0.
    if (a.size() != b.size() || a.isNull())
        return 0.0;
    qint64 same = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            same += a.pixel(x, y) == b.pixel(x, y);
    // Pixels must be equal exactly, with no tolerance: 97 equal ones in a 10 by 10 picture give
    // 0.97.
    return double(same) / (double(a.width()) * a.height());
}

std::vector<Band> InkBands(const QImage& shot, const QRect& area)
{
    std::vector<Band> bands;
    // The bottom left pixel stands for the background, so that corner must be free of ink. The
    // area is not clipped and has to lie within the picture.
    const QRgb background = shot.pixel(area.left(), area.bottom());
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = shot.pixel(x, y) != background;
        if (ink && !inBand)
            bands.push_back({y, y});
        if (ink)
            bands.back().bottom = y;
        inBand = ink;
    }
    return bands;
}

std::vector<QRect> CaptionRuns(const QImage& image, const QRect& row, int gap)
{
    std::vector<QRect> runs;
    const QRect inside = row.intersected(image.rect());
    if (inside.isEmpty())
        return runs;
    // The row's own colour is its most common one; a pressed button is one caption of its own.
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    // If two colours are equally common, the hash's order decides, so the row should have one
    // clearly dominant colour.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // Far enough left that the first ink column always opens a run, so runs.back() is not reached
    // while the list is empty.
    int lastInk = -gap - 1;
    for (int x = inside.left(); x <= inside.right(); ++x) {
        bool ink = false;
        for (int y = inside.top(); y <= inside.bottom() && !ink; ++y)
            ink = image.pixel(x, y) != background;
        if (!ink)
            continue;
        // With a gap of 5 and ink at column 10, ink next at 15 extends the run, while ink next at
        // 16 starts a new one. Each run spans the full height of the row, not that of its ink.
        if (x - lastInk > gap)
            runs.emplace_back(x, inside.top(), 1, inside.height());
        else
            runs.back().setRight(x);
        lastInk = x;
    }
    return runs;
}

std::vector<int> CaptionMiddles(const QImage& image, const QRect& row, int gap)
{
    std::vector<int> middles;
    // The middle rounds down: columns 10 to 15 give 12. It is in picture coordinates, so on a full
    // screenshot it can serve as the x of a click.
    for (const QRect& run : CaptionRuns(image, row, gap))
        middles.push_back((run.left() + run.right()) / 2);
    return middles;
}

int CountCaptions(const QImage& image, const QRect& row, int gap)
{
    return static_cast<int>(CaptionRuns(image, row, gap).size());
}

}  // namespace e2e
