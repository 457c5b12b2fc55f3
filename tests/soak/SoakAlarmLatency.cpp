#include "tests/soak/SoakAlarmLatency.h"

#include "tests/soak/RowSignature.h"

#include <QImage>
#include <QSettings>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <utility>

namespace soak {

namespace {

using Clock = std::chrono::steady_clock;

// Places in the information dialog, from its top-left corner: the alarm-input view's button, the
// first row of the table and the start of its event column.
const QPoint kInputViewButton(135, 33);
constexpr int kRowsTop = 64;
constexpr int kRowHeight = 18;
// The event column begins about here; it moves right by a few pixels once the row-number header
// widens, so the top row is read from a little before it.
constexpr int kEventColumnLeft = 157;
// The width read of the top row, and of its text compared from the first ink on: the probe's
// row's text and no more, clear of the scroll bar that comes once the table holds more rows than
// it shows.
constexpr int kEventTextWidth = 300;
constexpr int kSignatureWidth = 250;
// Tables of this many raises that did not show the own row are kept as pictures.
constexpr int kUnseenPictures = 3;
constexpr int kCloseFromRight = 11;
constexpr int kCloseFromTop = 9;
// The notice bar's caption, from the main window's bottom-left corner.
constexpr int kBarCaptionX = 40;
constexpr int kBarCaptionFromBottom = 14;
const QSize kDialogLeast(660, 350);
constexpr int kDialogDeadlineMs = 15000;
constexpr int kSettleMs = 800;
constexpr int kOffAfterMs = 300;
// Raises that may go to learning the probe's own row, and the pause after each.
constexpr int kLearnTries = 5;
constexpr int kLearnGapMs = 1000;

// The pixels of `area` of the screen, through a connection of the calling thread's own.
QByteArray Grab(xcb_connection_t* connection, uint32_t root, const QRect& area)
{
    xcb_get_image_cookie_t cookie =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(area.x()),
                      static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                      static_cast<uint16_t>(area.height()), ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return QByteArray();
    const QByteArray pixels(reinterpret_cast<const char*>(xcb_get_image_data(reply)), xcb_get_image_data_length(reply));
    std::free(reply);
    return pixels;
}

// Pixels as Grab reads them (32 bits a pixel on the test's server) saved beside the screenshots.
void SavePicture(const QByteArray& pixels, const QSize& size, const QString& name)
{
    if (pixels.size() != size.width() * size.height() * 4)
        return;
    const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), size.width(), size.height(), size.width() * 4,
                       QImage::Format_RGB32);
    image.save(QString::fromLocal8Bit(qgetenv("TAVREN_E2E_OUT")) + QStringLiteral("/soak/") + name + QStringLiteral(".png"));
}

double MsSince(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

}  // namespace

bool AcceptAllAlarms(const QString& userConfig)
{
    QSettings config(userConfig, QSettings::IniFormat);
    config.setValue(QStringLiteral("Alarm/AcceptAll"), 1);
    config.sync();
    return config.status() == QSettings::NoError;
}

AlarmLatency::AlarmLatency(e2e::E2eRun& run, const e2e::XWindow& main, QString device,
                           std::function<bool(const QString&)> underFault)
    : m_run(run), m_main(main), m_device(std::move(device)), m_underFault(std::move(underFault))
{
}

AlarmLatency::~AlarmLatency()
{
    Stop();
}

bool AlarmLatency::Start(QString* error)
{
    m_stop = false;
    if (m_origin == Clock::time_point())
        m_origin = Clock::now();
    const QRect main = m_main.geometry;
    if (!m_run.Click(QPoint(main.left() + kBarCaptionX, main.bottom() - kBarCaptionFromBottom))) {
        *error = QStringLiteral("the notice bar could not be clicked");
        return false;
    }
    const bool shown = m_run.WaitUntil(
        [&] {
            for (const e2e::XWindow& w : m_run.VisibleWindows()) {
                if (w.id != m_main.id && w.geometry.width() >= kDialogLeast.width() &&
                    w.geometry.height() >= kDialogLeast.height()) {
                    m_dialog = w;
                    return true;
                }
            }
            return false;
        },
        kDialogDeadlineMs);
    if (!shown) {
        *error = QStringLiteral("no information dialog after a click on the notice bar");
        return false;
    }
    // To the screen's right edge, away from the device tree, whose menus (the talk step's) would
    // cover the table's rows and hide what changes in them.
    const QPoint place(e2e::kScreenWidth - m_dialog.geometry.width(), m_dialog.geometry.top());
    if (m_dialog.geometry.topLeft() != place) {
        m_run.MoveWindow(m_dialog, place);
        const bool moved = m_run.WaitUntil(
            [&] {
                for (const e2e::XWindow& w : m_run.VisibleWindows())
                    if (w.id == m_dialog.id && w.geometry.topLeft() == place)
                        return true;
                return false;
            },
            kDialogDeadlineMs);
        if (!moved) {
            *error = QStringLiteral("the information dialog did not move aside");
            return false;
        }
        m_dialog.geometry.moveTopLeft(place);
    }
    m_run.Pause(kSettleMs);
    const QRect dialog = m_dialog.geometry;
    m_run.Click(dialog.topLeft() + kInputViewButton);
    m_run.Pause(kSettleMs);
    m_table = QRect(dialog.left() + 2, dialog.top() + kRowsTop, dialog.width() - 4, dialog.height() - kRowsTop - 3);
    m_topText = QRect(dialog.left() + kEventColumnLeft, dialog.top() + kRowsTop,
                      std::min(kEventTextWidth, dialog.width() - kEventColumnLeft - 3), kRowHeight);
    m_run.SaveScreenshot(QStringLiteral("alarm-latency-dialog"));
    const simtest::Endpoint control = m_run.DevsimControl();
    m_thread = std::thread([this, ip = QString::fromStdString(control.ip), port = control.port] { Run(ip, port); });
    return true;
}

AlarmLatency::Probe AlarmLatency::RaiseOnce(ControlLine& line, xcb_connection_t* connection, uint32_t root,
                                            const QString& raise, const QByteArray& own)
{
    Probe probe;
    QByteArray before = Grab(connection, root, m_table);
    const Clock::time_point sent = Clock::now();
    line.Send(raise + QStringLiteral("on"));
    while (!m_stop && MsSince(sent) < kLatencyDeadlineMs) {
        const QByteArray table = Grab(connection, root, m_table);
        if (table != before) {
            const double ms = MsSince(sent);
            const QByteArray top =
                RowSignature(Grab(connection, root, m_topText), m_topText.width(), m_topText.height(), kSignatureWidth);
            if (own.isEmpty() || top == own) {
                probe.seen = true;
                probe.ms = ms;
                probe.top = top;
                break;
            }
            // Another device's row came first: the probe's own is still to come above it.
            probe.otherFirst = true;
            before = table;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLatencyPollMs));
    }
    if (!probe.seen && !m_stop && m_unseenPictures < kUnseenPictures)
        SavePicture(Grab(connection, root, m_table), m_table.size(), QStringLiteral("alarm-unseen-%1").arg(++m_unseenPictures));
    std::this_thread::sleep_for(std::chrono::milliseconds(kOffAfterMs));
    line.Send(raise + QStringLiteral("off"));
    return probe;
}

void AlarmLatency::LearnOwnRow(ControlLine& line, xcb_connection_t* connection, uint32_t root, const QString& raise)
{
    // The probe's row reads the same every time; other devices' rows name other devices. A row
    // that two raises in turn brought to the top is the probe's own.
    QByteArray last;
    for (int i = 0; i < kLearnTries && !m_stop && m_own.isEmpty(); ++i) {
        if (m_underFault(m_device)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kLatencyEveryMs));
            continue;
        }
        const Probe probe = RaiseOnce(line, connection, root, raise, QByteArray());
        if (probe.seen && probe.top == last)
            m_own = probe.top;
        last = probe.top;
        std::this_thread::sleep_for(std::chrono::milliseconds(kLearnGapMs));
    }
}

void AlarmLatency::Run(QString ip, quint16 port)
{
    ControlLine line;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) || !line.Connect(ip, port)) {
        xcb_disconnect(connection);
        return;
    }
    const uint32_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const QString raise = QStringLiteral("alarm %1 sensor %2 ").arg(m_device).arg(kLatencyInput);
    LearnOwnRow(line, connection, root, raise);
    auto next = Clock::now() + std::chrono::milliseconds(kLatencyEveryMs);
    while (!m_stop) {
        if (Clock::now() < next) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kLatencyPollMs));
            continue;
        }
        next = Clock::now() + std::chrono::milliseconds(kLatencyEveryMs);
        if (m_underFault(m_device)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_skipped;
            continue;
        }
        const double at = std::chrono::duration<double>(Clock::now() - m_origin).count();
        const Probe probe = RaiseOnce(line, connection, root, raise, m_own);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_log << QStringLiteral("%1,%2,%3,%4")
                     .arg(at, 0, 'f', 1)
                     .arg(probe.seen ? QStringLiteral("seen") : QStringLiteral("unseen"))
                     .arg(probe.seen ? QString::number(probe.ms, 'f', 0) : QString())
                     .arg(probe.otherFirst ? 1 : 0);
        m_otherFirst += probe.otherFirst;
        if (probe.seen)
            m_changes.emplace_back(probe.ms, probe.top);
        else if (!m_stop)
            ++m_missed;
    }
    xcb_disconnect(connection);
}

void AlarmLatency::Stop()
{
    m_stop = true;
    if (!m_thread.joinable())
        return;
    m_thread.join();
    // The dialog's close button hides it again.
    const QRect dialog = m_dialog.geometry;
    m_run.Click(QPoint(dialog.right() - kCloseFromRight, dialog.top() + kCloseFromTop));
    m_run.Pause(kSettleMs);
}

QStringList AlarmLatency::Log() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

LatencyFigures AlarmLatency::Figures() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    LatencyFigures figures;
    figures.missed = m_missed;
    figures.skipped = m_skipped;
    figures.otherFirst = m_otherFirst;
    // Without a learnt row, the row seen most often is the probe's own.
    QByteArray own = m_own;
    if (own.isEmpty()) {
        std::map<QByteArray, int> seen;
        for (const auto& change : m_changes)
            ++seen[change.second];
        int most = 0;
        for (const auto& [row, count] : seen)
            if (count > most) {
                most = count;
                own = row;
            }
    }
    for (const auto& change : m_changes) {
        if (change.second == own)
            figures.ms.push_back(change.first);
        else
            ++figures.foreign;
    }
    return figures;
}

}  // namespace soak
