#pragma once
// How long a single device alarm takes to reach the operator's eyes while the soak's faults and
// alarm flood run: the alarm information dialog is opened from the notice bar and turned to its
// alarm-input view, which the motion flood never touches; a thread of its own then raises one
// alarm input on a device every few seconds through the simulator's control port and watches
// the dialog's table on the screen every 20 ms until its own row comes to the top. Other devices'
// inputs (the world's scripts, states sent again after a reconnect) also bring rows: the probe
// learns what its own row looks like first and passes over the others. The dialog can be closed
// and opened again between two runs of the probe (a user action needs the screen meanwhile).
#include "tests/e2e/E2eRun.h"
#include "tests/soak/ControlLine.h"

#include <xcb/xcb.h>

#include <QRect>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace soak {

// The alarm input the probe raises on its device (no script of the demo world uses it), and how often.
inline constexpr int kLatencyInput = 4;
inline constexpr int kLatencyEveryMs = 3000;
// A change later than this counts as a miss.
inline constexpr int kLatencyDeadlineMs = 5000;
inline constexpr int kLatencyPollMs = 20;

// Every alarm of every kind becomes a notice, as a site that wants them all sets it.
bool AcceptAllAlarms(const QString& userConfig);

struct LatencyFigures {
    std::vector<double> ms;  // the probes whose own row showed
    int otherFirst = 0;      // of them and the missed, those where other devices' rows came first
    int foreign = 0;         // changes taken for the probe's own that showed another row
    int missed = 0;          // no change within the deadline
    int skipped = 0;         // rounds left out while the device was under a fault
};

class AlarmLatency {
public:
    // `underFault` tells, from the probe's thread, whether a device is under a fault now (its
    // alarms may not come).
    AlarmLatency(e2e::E2eRun& run, const e2e::XWindow& main, QString device,
                 std::function<bool(const QString&)> underFault);
    ~AlarmLatency();
    AlarmLatency(const AlarmLatency&) = delete;
    AlarmLatency& operator=(const AlarmLatency&) = delete;

    // Opens the dialog from the bar, turns it to the alarm-input view and starts the probe
    // thread; false with `error` when the dialog did not show. Again after Stop, the figures
    // go on adding up.
    bool Start(QString* error);
    // Stops the thread and closes the dialog again, so that the grid is seen whole.
    void Stop();
    LatencyFigures Figures() const;
    // One line a measured raise: "<seconds since the first start>,<seen|unseen>,<ms>,<other rows first 0|1>".
    QStringList Log() const;

private:
    struct Probe {
        bool seen = false;
        double ms = 0.0;
        QByteArray top;
        bool otherFirst = false;
    };
    // One raise of the probe's input: the first change of the table that brings `own` to the top
    // (any change while `own` is empty), passing over other devices' rows.
    Probe RaiseOnce(ControlLine& line, xcb_connection_t* connection, uint32_t root, const QString& raise,
                    const QByteArray& own);
    // Learns what the probe's own top row looks like, before the measured raises.
    void LearnOwnRow(ControlLine& line, xcb_connection_t* connection, uint32_t root, const QString& raise);
    void Run(QString ip, quint16 port);

    e2e::E2eRun& m_run;
    e2e::XWindow m_main;
    QString m_device;
    e2e::XWindow m_dialog;
    QRect m_table;    // the rows of the dialog's table, on the screen
    QRect m_topText;  // the event text of its top row
    std::atomic<bool> m_stop{false};
    std::function<bool(const QString&)> m_underFault;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    // Per probe that changed the table: its time, and the top row's text pixels after it.
    std::vector<std::pair<double, QByteArray>> m_changes;
    int m_missed = 0;
    int m_skipped = 0;
    int m_otherFirst = 0;
    int m_unseenPictures = 0;  // the probe thread's own
    // The probe's own top row once learnt; kept from one start to the next.
    QByteArray m_own;
    std::chrono::steady_clock::time_point m_origin{};
    QStringList m_log;
};

}  // namespace soak
