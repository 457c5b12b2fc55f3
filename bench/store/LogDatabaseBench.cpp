// Alarm inserts and a 200-row alarm search of the log database, each next to a reference measured
// in the same run on the same kind of file: raw prepared inserts into an identical table, and a
// full scan of the million rows. The file lies in /dev/shm where there is one, so the figures
// show the work per row rather than the disk's flush time.
#include "app/store/LogDatabase.h"
#include "app/store/SqlSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr int kInsertRows = 100000;
constexpr int kSearchTableRows = 1000000;
constexpr int kSearchLimit = 200;
constexpr int64_t kBase = 1767225600;  // 2026-01-01

QString ScratchRoot()
{
    return QDir("/dev/shm").exists() ? QString("/dev/shm") : QDir::tempPath();
}

ALARM_NOTICE_ITEM Alarm(int i)
{
    ALARM_NOTICE_ITEM item;
    item.nDevID = 1 + i % 50;
    item.byChannel = static_cast<uint8_t>(i % 16);
    item.byAlarmType = static_cast<uint8_t>(i % 4);
    item.tTime = kBase + i;
    return item;
}

// A log database of user "bench" in a fresh folder.
struct BenchDatabase {
    QTemporaryDir dir{ScratchRoot() + "/logbench-XXXXXX"};
    std::unique_ptr<CLogDatabase> db;

    BenchDatabase()
    {
        db = std::make_unique<CLogDatabase>([] { return LOG_DB_SETTINGS{"bench", 3650, 3650}; }, dir.path());
        db->Open();
        db->StopPurgeThread();  // the purge would compete with the measurement
        db->CreateTables();
    }
    ~BenchDatabase() { db->Close(); }
};

void BM_InsertAlarm(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchDatabase bench;
        state.ResumeTiming();
        for (int i = 0; i < kInsertRows; ++i)
            benchmark::DoNotOptimize(bench.db->InsertAlarm(Alarm(i)));
    }
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}

void BM_InsertReference(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchDatabase bench;
        QSqlQuery query(QSqlDatabase::database(store::kLogDbConnection, false));
        query.prepare("INSERT INTO benchalarm (devID, channelNo, alarmType, receiveTime) VALUES (?, ?, ?, ?)");
        state.ResumeTiming();
        for (int i = 0; i < kInsertRows; ++i) {
            const ALARM_NOTICE_ITEM item = Alarm(i);
            query.bindValue(0, item.nDevID);
            query.bindValue(1, item.byChannel);
            query.bindValue(2, item.byAlarmType);
            query.bindValue(3, store::LogTimeText(item.tTime));
            benchmark::DoNotOptimize(query.exec());
        }
    }
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}

// The million rows, written once in one transaction.
BenchDatabase& SearchDatabase()
{
    static BenchDatabase* bench = [] {
        auto* created = new BenchDatabase;
        QSqlDatabase db = QSqlDatabase::database(store::kLogDbConnection, false);
        db.transaction();
        QSqlQuery query(db);
        query.prepare("INSERT INTO benchalarm (devID, channelNo, alarmType, receiveTime) VALUES (?, ?, ?, ?)");
        for (int i = 0; i < kSearchTableRows; ++i) {
            const ALARM_NOTICE_ITEM item = Alarm(i);
            query.bindValue(0, item.nDevID);
            query.bindValue(1, item.byChannel);
            query.bindValue(2, item.byAlarmType);
            query.bindValue(3, store::LogTimeText(item.tTime));
            query.exec();
        }
        db.commit();
        return created;
    }();
    return *bench;
}

// Device 7 channel 6 motion alarms of the last tenth of the table: the search reads most rows.
void BM_Search200(benchmark::State& state)
{
    BenchDatabase& bench = SearchDatabase();
    std::vector<ALARM_NOTICE_ITEM> result(kSearchLimit);
    int found = 0;
    for (auto _ : state) {
        ALARM_LOG_QUERY query;
        query.nDevID = 7;
        query.nChannel = 6;
        query.nAlarmType = 2;
        query.tFrom = kBase + kSearchTableRows * 9 / 10;
        query.tTo = kBase + kSearchTableRows;
        query.nLimit = kSearchLimit;
        query.pResult = result.data();
        found = bench.db->QueryAlarms(query);
    }
    state.counters["rows"] = found;
}

void BM_FullScanReference(benchmark::State& state)
{
    SearchDatabase();
    for (auto _ : state) {
        QSqlQuery query(QSqlDatabase::database(store::kLogDbConnection, false));
        query.exec("SELECT COUNT(*) FROM benchalarm WHERE receiveTime >= ''");
        query.next();
        benchmark::DoNotOptimize(query.value(0).toInt());
    }
}

}  // namespace

BENCHMARK(BM_InsertReference)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InsertAlarm)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FullScanReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
