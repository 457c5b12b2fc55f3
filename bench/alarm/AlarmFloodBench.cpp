// An alarm storm: 1,000 device alarms a second for 10 seconds enter the GUI side of the bus as the
// login module sends them (the alarm handle, the GUI inbox, the dispatch thread), and each notice
// reaches the information dialog and the notice bar queued on the GUI thread, as the main window
// passes them on; the dialog's writer logs them into a log database in the build folder.
// Both widgets are shown, so their painting counts, as the reference's table's does.
// Reported: the GUI thread's CPU over the wall time of the storm, the GUI cost of one alarm
// against one row insert into a shown 500-row table, painted as often as the storm woke the GUI
// thread, measured in the same run (as a whole, and less the
// GUI thread's idle cost over the same time, measured right after the storm), the log rows against the
// alarms sent, and the longest hold of a list mutex by a trim of a full list. The notices reach the
// GUI thread in batches; its wakes are counted, and the GUI cost of a bare queued call per alarm at
// the same rate is reported beside them (what every alarm paid when each woke the thread alone).
#include "app/alarm/AlarmConstants.h"
#include "app/alarm/AlarmNoticeBar.h"
#include "app/alarm/AlarmNoticeWidget.h"
#include "app/alarm/NoticeTrim.h"
#include "app/bus/handles/AlarmHandle.h"
#include "app/bus/hub/CommandHub.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/records/BusRecords.h"
#include "app/mainwnd/mediator/NoticeBatch.h"
#include "app/mainwnd/mediator/Notices.h"
#include "app/store/LogDatabase.h"
#include "app/widgets/TipsDlg.h"
#include "bench/support/OffscreenBenchMain.h"
#include "tests/app/core/DataCenterTestUtil.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAlarmsPerSecond = 1000;
constexpr int kSeconds = 10;
constexpr int kAlarms = kAlarmsPerSecond * kSeconds;
constexpr int kTableRows = 500;
constexpr int kEndCheckMs = 100;
constexpr int kIdleSeconds = 3;
constexpr int kReferenceInserts = 5000;
constexpr int kTrimRounds = 200;
constexpr int kHandledInTrim = 100;
constexpr int64_t kBaseTime = 1700000000;
// The devices of the shared list the alarms come from, with their video channel counts.
constexpr int kDevices[] = {1, 2, 3, 4};
constexpr int kChannels[] = {4, 8, 1, 1};

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(Clock::duration spent)
{
    return std::chrono::duration<double>(spent).count();
}

// The device alarm the login module sends to the GUI: started, device, channel, type, time.
MODULE_MSG DeviceAlarm(int n)
{
    MODULE_MSG msg;
    std::memset(&msg, 0, sizeof msg);
    const size_t device = static_cast<size_t>(n) % std::size(kDevices);
    msg.Code = NOTIFY_DEVICE_ALARM;
    msg.Kind = MSG_KIND_NOTIFY;
    msg.SrcModule = MODULE_LOGIN;
    msg.DstModule = MODULE_GUI;
    msg.DeviceID = kDevices[device];
    msg.Channel = (n / 4) % kChannels[device];
    // Motion, sensor, video loss and disk full in turn.
    const int types[] = {alarms::kMotion, alarms::kAlarmSensor, alarms::kVideoLost, alarms::kDiskFull};
    msg.SubType = types[(n / 7) % 4];
    msg.Param1 = 1;
    msg.Param5 = static_cast<int32_t>(kBaseTime + n / kAlarmsPerSecond);
    return msg;
}

int LoggedAlarms(CLogDatabase& db)
{
    std::vector<ALARM_NOTICE_ITEM> rows(kAlarms + 1);
    int total = 0;
    for (int type = 0; type <= alarms::kDisconnect; ++type) {
        ALARM_LOG_QUERY query;
        query.nAlarmType = type;
        query.tFrom = 0;
        query.tTo = kBaseTime + 1000000;
        query.nLimit = static_cast<int32_t>(rows.size());
        query.pResult = rows.data();
        const int found = db.QueryAlarms(query);
        if (found > 0)
            total += found;
    }
    return total;
}

// One row insert into a shown table that stays at 500 rows, as a live alarm view takes a new
// alarm: a row on top with its three cells, red, and the oldest row dropped; the table is painted
// after every `batch` inserts. Seconds per insert.
double RowInsertSeconds(int batch)
{
    QTableWidget table(kTableRows, 3);
    for (int r = 0; r < kTableRows; ++r)
        for (int c = 0; c < 3; ++c)
            table.setItem(r, c, new QTableWidgetItem(QStringLiteral("cell %1").arg(r)));
    table.resize(600, 400);
    table.show();
    table.repaint();
    const auto start = Clock::now();
    for (int n = 0; n < kReferenceInserts; ++n) {
        table.insertRow(0);
        const QString texts[] = {QString::number(n), QStringLiteral("2023-11-14 22:13:20"),
                                 QStringLiteral("Alarm.Device[Gate].Alarm.Channel[3].Alarm.Motion")};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setForeground(Qt::red);
            table.setItem(0, c, item);
        }
        table.removeRow(kTableRows);
        if ((n + 1) % batch == 0)
            table.repaint();
    }
    return Seconds(Clock::now() - start) / kReferenceInserts;
}

// Runs the GUI thread's event loop, idle between events, until `delivered` reaches `count` or
// `limitSeconds` have passed.
void RunEventLoopUntil(const std::atomic<int>& delivered, int count, int limitSeconds)
{
    QEventLoop loop;
    // The end check is the harness's own: it wakes the loop seldom, so that its cost stays small
    // beside the program's.
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (delivered.load() >= count)
            loop.quit();
    });
    check.start(kEndCheckMs);
    QTimer::singleShot(limitSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

// The GUI thread's CPU for one bare queued call at the storm's rate: the event loop's own cost of
// waking for a delivery, which every alarm pays before the dialog and the bar do anything.
double BareDeliverySeconds()
{
    constexpr int kCalls = kAlarmsPerSecond * 3;
    QObject receiver;
    std::atomic<int> delivered{0};
    const auto start = Clock::now();
    const double cpuBefore = ThreadCpuSeconds();
    std::thread sender([&] {
        for (int n = 0; n < kCalls; ++n) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(n * 1000000LL / kAlarmsPerSecond));
            QMetaObject::invokeMethod(&receiver, [&delivered] { ++delivered; }, Qt::QueuedConnection);
        }
    });
    RunEventLoopUntil(delivered, kCalls, 60);
    const double cpu = ThreadCpuSeconds() - cpuBefore;
    sender.join();
    return cpu / kCalls;
}

// Trims of a full list of pool items, 100 of them handled, as the trim thread does under the
// list's mutex (copies and releases through the pool). The longest and the mean hold, seconds.
void TrimHolds(CAppContext& context, double* longest, double* mean)
{
    QMutex listMutex;
    *longest = 0;
    double total = 0;
    for (int round = 0; round < kTrimRounds; ++round) {
        QList<int32_t> list;
        for (int n = 0; n < alarms::kListBound; ++n) {
            ALARM_NOTICE_ITEM* item = context.AllocAlarmNotice();
            item->bAlarm = 1;
            item->byAlarmType = alarms::kMotion;
            list.append(item->nID);
            if (n % (alarms::kListBound / kHandledInTrim) == 0)
                context.SetAlarmNoticeHandled(item->nID);
        }
        auto handled = [&context](int32_t id) {
            ALARM_NOTICE_ITEM item;
            return !context.CopyAlarmNotice(id, &item) || item.bHandled != 0;
        };
        auto release = [&context](int32_t id) { context.FreeAlarmNotice(id); };
        const auto start = Clock::now();
        {
            QMutexLocker lock(&listMutex);
            alarms::TrimNoticeList(list, handled, release);
        }
        const double held = Seconds(Clock::now() - start);
        total += held;
        if (held > *longest)
            *longest = held;
        for (int32_t id : list)
            context.FreeAlarmNotice(id);
    }
    *mean = total / kTrimRounds;
}

void BM_AlarmStorm(benchmark::State& state)
{
    for (auto _ : state) {
        CDataCenter center;
        coretest::LoadedDataCenter loaded(center);
        center.GetConfig().Modify([](CONFIG_INFO& c) { c.alarm.bAcceptAll = true; });
        coretest::TempTree tree;
        CAppContext context(tree.ProgramFolder());

        // The log lives on the build disk, beside the benchmark.
        QTemporaryDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/alarm-storm-XXXXXX"));
        LOG_DB_SETTINGS settings;
        settings.strUserName = QStringLiteral("admin");
        CLogDatabase db([settings] { return settings; }, folder.path());
        if (!db.Open()) {
            state.SkipWithError("the log database did not open");
            return;
        }
        db.StopPurgeThread();
        db.CreateTables();

        // The benchmark has no user list, so the dialog's user combo says so; nobody answers.
        int prompts = 0;
        TipsDlg::SetAnswerer([&prompts](TipsDlg&) {
            ++prompts;
            return 1;
        });
        std::atomic<int> delivered{0};
        double guiCpu = 0;
        double wall = 0;
        int dialogRows = 0;
        int guiWakes = 0;
        double idleCpuPerSecond = 0;
        {
            CAlarmNoticeWidget dialog(nullptr, context, center, [&db] { return &db; });
            CAlarmNoticeBar bar(nullptr, context, center, [] { return static_cast<int64_t>(std::time(nullptr)); });
            bar.StartRolling();
            dialog.show();
            bar.show();

            CCommandHub hub(context);
            CAlarmHandle handle(context, center);
            hub.SetReceiver(hub::Receiver::AlarmHandle,
                            [&handle](const COMMAND_MSG& msg, const COMMAND_MSG*) { handle.PushAlarm(msg); });
            // The main window's part on its dispatch thread: a pooled item, filled, and its id to
            // both widgets on the GUI thread, in batches that each widget takes in one call.
            mainwnd::CNoticeBatch batch([&dialog, &bar, &delivered](const alarms::NOTICE_BATCH& notices) {
                bar.slot_InsertNotices(notices);
                dialog.slot_InsertNotices(notices);
                delivered += static_cast<int>(notices.size());
            });
            hub.SetReceiver(hub::Receiver::AlarmNotice, [&](const COMMAND_MSG& msg, const COMMAND_MSG*) {
                ALARM_NOTICE_ITEM* item = context.AllocAlarmNotice();
                if (item == nullptr)
                    return;
                mainwnd::FillNotice(*item, msg, true);
                batch.Post({item->nID, true, QString()});
            });
            handle.StartThread(QThread::InheritPriority);
            hub.StartDispatchThread();

            const auto start = Clock::now();
            const double cpuBefore = ThreadCpuSeconds();
            std::thread sender([&hub, start] {
                for (int n = 0; n < kAlarms; ++n) {
                    std::this_thread::sleep_until(start + std::chrono::microseconds(n * 1000000LL / kAlarmsPerSecond));
                    MODULE_MSG msg = DeviceAlarm(n);
                    CCommandHub::OnLogicMessage(&msg, &hub);
                }
            });
            // The GUI thread runs its event loop, idle between deliveries, until every alarm is shown.
            RunEventLoopUntil(delivered, kAlarms, kSeconds + 60);
            guiCpu = ThreadCpuSeconds() - cpuBefore;
            wall = Seconds(Clock::now() - start);
            sender.join();
            // The same GUI thread once the storm is over: the bar scrolls its text all the time,
            // and that cost is not the alarms'.
            const double idleBefore = ThreadCpuSeconds();
            RunEventLoopUntil(delivered, kAlarms + 1, kIdleSeconds);
            idleCpuPerSecond = (ThreadCpuSeconds() - idleBefore) / kIdleSeconds;
            hub.StopDispatchThread();
            handle.StopThread();
            dialogRows = dialog.Form() != nullptr ? dialog.Lists().AlarmCount() : 0;
            guiWakes = batch.Wakes();
            dialog.FlushLog();
        }
        TipsDlg::SetAnswerer(TipsDlg::Answerer());
        const int logged = LoggedAlarms(db);
        db.Close();

        // The table is painted as often as the storm woke the GUI thread.
        const double insert = RowInsertSeconds(std::max(1, kAlarms / std::max(1, guiWakes)));
        const double bare = BareDeliverySeconds();
        double longestTrim = 0;
        double meanTrim = 0;
        TrimHolds(context, &longestTrim, &meanTrim);

        state.counters["alarms_sent"] = kAlarms;
        state.counters["alarms_shown"] = delivered.load();
        state.counters["db_rows"] = logged;
        state.counters["listed_after"] = dialogRows;
        state.counters["wall_s"] = wall;
        state.counters["gui_cpu_s"] = guiCpu;
        state.counters["gui_cpu_over_wall"] = guiCpu / wall;
        state.counters["us_gui_per_alarm"] = guiCpu / kAlarms * 1e6;
        state.counters["us_row_insert_500"] = insert * 1e6;
        state.counters["x_row_insert"] = guiCpu / kAlarms / insert;
        // Less what the GUI thread spends idle over the same wall time.
        const double alarmCpu = guiCpu - idleCpuPerSecond * wall;
        state.counters["gui_idle_cpu_per_s"] = idleCpuPerSecond;
        state.counters["us_gui_per_alarm_over_idle"] = alarmCpu / kAlarms * 1e6;
        state.counters["x_row_insert_over_idle"] = alarmCpu / kAlarms / insert;
        state.counters["gui_wakes"] = guiWakes;
        state.counters["us_bare_delivery"] = bare * 1e6;
        state.counters["x_bare_delivery"] = guiCpu / kAlarms / bare;
        state.counters["us_trim_hold_max"] = longestTrim * 1e6;
        state.counters["us_trim_hold_mean"] = meanTrim * 1e6;
    }
}

}  // namespace

BENCHMARK(BM_AlarmStorm)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv);
}
