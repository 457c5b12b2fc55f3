/*
 * Tests a log database that keeps an alarm table and an operation table for each user, with the
 * user's name as the start of the table names. The fixture opens it in a scratch folder, stops the
 * purge thread and creates the tables; the tests then insert rows around one fixed noon and
 * search, count, delete or purge them. Searches write into arrays that the caller supplies. User,
 * storage days and time come from the fixture through callbacks, so a test switches user or moves
 * the clock by assigning a member.
 */
#include "app/store/LogDatabase.h"
#include "app/store/LogPurge.h"
#include "app/store/SqlSupport.h"
#include "app/store/StoreConstants.h"
#include "tests/app/store/SqlTestApp.h"
#include "tests/app/store/StoreTestUtil.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using storetest::ScratchDir;

namespace {

// A fixed local noon, away from daylight-saving changes.
const int64_t kBase = QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0)).toSecsSinceEpoch();

ALARM_NOTICE_ITEM Alarm(int32_t dev, uint8_t channel, uint8_t type, int64_t time)
{
    ALARM_NOTICE_ITEM item;
    item.nDevID = dev;
    item.byChannel = channel;
    item.byAlarmType = type;
    item.tTime = time;
    return item;
}

class LogDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings callback is read on use, so the user name set after construction still
        // counts. The sleep function ignores the length asked for and waits 1 ms, which lets the
        // purge thread look at the clock often.
        m_db = std::make_unique<CLogDatabase>([this] { return m_settings; }, QString::fromStdString(m_dir.Path("")),
                                              store::StoreClock{[this] { return m_now.load(); },
                                                                [](unsigned long) { QThread::msleep(1); }});
        m_settings.strUserName = "alice";
        ASSERT_TRUE(m_db->Open());
        m_db->StopPurgeThread();  // started again by the test that needs it
        m_db->CreateTables();
    }
    void TearDown() override
    {
        // The thread is stopped before the database closes, and before the members its clock reads
        // are destroyed. Tests may have stopped it already, and a second stop does no harm.
        m_db->StopPurgeThread();
        m_db->Close();
    }

    // Runs a search and turns each row into text: device 12, channel 3, type 1 at kBase + 10
    // becomes "12/3/1@10". A failed search gives "error", so it differs from one without matches.
    // The query carries only a pointer to the array, so the capacity must cover all rows that can
    // come back.
    std::vector<std::string> Alarms(ALARM_LOG_QUERY query, int capacity = 16)
    {
        std::vector<ALARM_NOTICE_ITEM> items(static_cast<size_t>(capacity));
        query.pResult = items.data();
        const int n = m_db->QueryAlarms(query);
        std::vector<std::string> out;
        if (n < 0)
            out.push_back("error");
        for (int i = 0; i < n; ++i)
            out.push_back(std::to_string(items[i].nDevID) + "/" + std::to_string(items[i].byChannel) + "/" +
                          std::to_string(items[i].byAlarmType) + "@" + std::to_string(items[i].tTime - kBase));
        return out;
    }

    int CountRows(const QString& table)
    {
        // The name goes into the SQL as it stands, so one with quotes or spaces must be passed
        // already quoted. The result is -1 when the table does not exist, which the tests use to
        // prove a drop.
        QSqlQuery query(QSqlDatabase::database(store::kLogDbConnection, false));
        if (!query.exec("SELECT COUNT(*) FROM " + table) || !query.next())
            return -1;
        return query.value(0).toInt();
    }

    ScratchDir m_dir;
    LOG_DB_SETTINGS m_settings;
    std::atomic<int64_t> m_now{0};  // the purge thread's clock: no purge is due at 0
    std::unique_ptr<CLogDatabase> m_db;
};

}  // namespace

TEST_F(LogDatabaseTest, AlarmSearchesCoverHalfOpenRangesAndTheirDeviceForms)
{
    for (const auto& a : {Alarm(12, 3, 1, kBase), Alarm(12, 4, 1, kBase + 1), Alarm(12, 3, 5, kBase + 2),
                          Alarm(12, 4, 5, kBase + 3), Alarm(13, 3, 1, kBase + 4), Alarm(12, 3, 1, kBase + 10)})
        ASSERT_TRUE(m_db->InsertAlarm(a));

    // Rows come newest first; the count is every match, whatever the limit and offset.
    const struct {
        // Device 0 matches every device and the channel is then ignored: 0/3 also returns the row
        // of 12/4. Channel -1 matches every channel of the device. Device -1 makes both the search
        // and the count answer -1.
        int32_t dev, channel, type;
        // Both are seconds after kBase. From 1 to 11 with type 1 matches the rows at 10, 4 and 1:
        // limit 2 gives the first two, offset 2 the last one and offset 3 nothing, while the count
        // stays 3.
        int64_t from, to;
        int32_t limit, offset;
        std::vector<std::string> rows;
        int count;
    } cases[] = {
        {12, 3, 1, 0, 10, 16, 0, {"12/3/1@0"}, 1},                  // a row at "to" is left out
        {12, 3, 1, 0, 11, 16, 0, {"12/3/1@10", "12/3/1@0"}, 2},
        {12, 3, 1, 0, 0, 16, 0, {}, 0},                             // from == to
        {12, -1, 1, 0, 11, 16, 0, {"12/3/1@10", "12/4/1@1", "12/3/1@0"}, 3},
        {12, 3, 5, 0, 11, 16, 0, {"12/4/5@3", "12/3/5@2"}, 2},      // device-wide type: every channel
        {0, 3, 1, 0, 11, 16, 0, {"12/3/1@10", "13/3/1@4", "12/4/1@1", "12/3/1@0"}, 4},
        {0, -1, 1, 1, 11, 2, 0, {"12/3/1@10", "13/3/1@4"}, 3},       // limit keeps the newest rows
        {0, -1, 1, 1, 11, 2, 2, {"12/4/1@1"}, 3},                    // the next page: the older rest
        {0, -1, 1, 1, 11, 2, 3, {}, 3},
        {0, -1, 1, 1, 11, 2, -4, {"12/3/1@10", "13/3/1@4"}, 3},      // a negative offset is none
        {0, -1, 1, 0, 11, 0, 0, {}, 4},
        {0, -1, 1, 0, 11, -5, 0, {}, 4},
        {-1, -1, 1, 0, 11, 16, 0, {"error"}, -1},
    };
    for (const auto& c : cases) {
        ALARM_LOG_QUERY query;
        query.nDevID = c.dev;
        query.nChannel = c.channel;
        query.nAlarmType = c.type;
        query.tFrom = kBase + c.from;
        query.tTo = kBase + c.to;
        query.nLimit = c.limit;
        query.nOffset = c.offset;
        EXPECT_EQ(Alarms(query), c.rows) << c.dev << "/" << c.channel << "/" << c.type << " [" << c.from << ","
                                         << c.to << ") limit " << c.limit << " offset " << c.offset;
        EXPECT_EQ(m_db->CountAlarms(query), c.count) << c.dev << "/" << c.channel << "/" << c.type;
    }
    ALARM_LOG_QUERY noArray;
    noArray.nLimit = 5;
    // Without a result array a positive limit cannot be served, so the search fails instead of
    // writing through a null pointer.
    EXPECT_EQ(m_db->QueryAlarms(noArray), -1);
}

// The newest matches come first, so a full page shows the latest alarms.
TEST_F(LogDatabaseTest, ASearchNeverReturnsMoreThanItsLimit)
{
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(m_db->InsertAlarm(Alarm(1, 0, 1, kBase + i)));
    ALARM_LOG_QUERY query;
    query.nAlarmType = 1;
    query.tFrom = kBase;
    query.tTo = kBase + 1000;
    query.nLimit = 200;
    const std::vector<std::string> rows = Alarms(query, 200);
    ASSERT_EQ(rows.size(), 200u);
    // The rows lie at seconds 0 to 299, so the newest 200 run from 299 down to 100.
    EXPECT_EQ(rows.front(), "1/0/1@299");
    EXPECT_EQ(rows.back(), "1/0/1@100");
    // Skipping those 200 leaves 100 rows, from 99 down to 0, so this page is shorter than its
    // limit.
    query.nOffset = 200;
    const std::vector<std::string> rest = Alarms(query, 200);
    ASSERT_EQ(rest.size(), 100u);
    EXPECT_EQ(rest.front(), "1/0/1@99");
    EXPECT_EQ(rest.back(), "1/0/1@0");
    EXPECT_EQ(m_db->CountAlarms(query), 300);
}

TEST_F(LogDatabaseTest, OperationSearchesComeNewestFirstPageByPage)
{
    for (int i = 0; i < 5; ++i) {
        ALARM_NOTICE_ITEM notice;
        notice.tTime = kBase + i;
        OPERATE_LOG_ITEM entry;
        // The entry only points to the notice that holds its time, so the notice must live until
        // the insert returns.
        entry.pNotice = &notice;
        std::snprintf(entry.szDescription, sizeof entry.szDescription, "event %d", i);
        ASSERT_TRUE(m_db->InsertOperation(entry));
    }
    auto page = [this](int limit, int offset) {
        std::vector<ALARM_NOTICE_ITEM> times(4);
        std::vector<OPERATE_LOG_ITEM> found(4);
        for (size_t n = 0; n < found.size(); ++n)
            found[n].pNotice = &times[n];
        // Each result slot already points to a notice of its own, as the search delivers the time
        // through that pointer.
        OPERATE_LOG_QUERY query;
        query.tFrom = kBase;
        query.tTo = kBase + 10;
        query.pResult = found.data();
        query.nLimit = limit;
        query.nOffset = offset;
        std::vector<std::string> texts;
        // The search runs once, in the loop's start part, and its result limits the loop.
        for (int n = 0, count = m_db->QueryOperations(query); n < count; ++n)
            texts.push_back(found[static_cast<size_t>(n)].szDescription);
        // The count ignores limit and offset, so it is 5 for each page.
        EXPECT_EQ(m_db->CountOperations(query), 5);
        return texts;
    };
    EXPECT_EQ(page(2, 0), (std::vector<std::string>{"event 4", "event 3"}));
    EXPECT_EQ(page(2, 2), (std::vector<std::string>{"event 2", "event 1"}));
    EXPECT_EQ(page(2, 4), (std::vector<std::string>{"event 0"}));
}

TEST_F(LogDatabaseTest, UserNamesWithQuotesNameTheirOwnTables)
{
    ASSERT_TRUE(m_db->InsertAlarm(Alarm(1, 0, 1, kBase)));
    // The first name has a quote and a space. The second closes the quoted name and goes on with a
    // statement that would drop alice's table if the name reached the SQL unescaped.
    for (const char* name : {"a\"b c", "x\"alarm; DROP TABLE \"alicealarm"}) {
        m_settings.strUserName = QString::fromUtf8(name);
        // The new name has no tables yet, so they must exist before the first insert for this
        // user.
        m_db->CreateTables();
        ASSERT_TRUE(m_db->InsertAlarm(Alarm(2, 0, 1, kBase))) << name;
        ALARM_NOTICE_ITEM notice;
        notice.tTime = kBase;
        OPERATE_LOG_ITEM entry;
        entry.pNotice = &notice;
        std::strcpy(entry.szDescription, "it's a \"quoted\"; text");
        ASSERT_TRUE(m_db->InsertOperation(entry)) << name;

        OPERATE_LOG_ITEM found[2];
        ALARM_NOTICE_ITEM times[2];
        found[0].pNotice = &times[0];
        found[1].pNotice = &times[1];
        OPERATE_LOG_QUERY query;
        query.tFrom = kBase;
        query.tTo = kBase + 1;
        query.pResult = found;
        // There is room for two rows but one was inserted, so a row from another user's table
        // would show in the result.
        query.nLimit = 2;
        ASSERT_EQ(m_db->QueryOperations(query), 1) << name;
        EXPECT_STREQ(found[0].szDescription, "it's a \"quoted\"; text");
        EXPECT_EQ(times[0].tTime, kBase);
    }
    // Inside a quoted SQL name a quote is written twice, so the user a"b c owns the table "a""b
    // calarm".
    EXPECT_EQ(CountRows("\"a\"\"b calarm\""), 1);
    EXPECT_EQ(CountRows("alicealarm"), 1);

    ALARM_LOG_QUERY other;
    // A name in the query picks that user's table, although the settings still hold the last name
    // from the loop.
    other.strUserName = "alice";
    other.nAlarmType = 1;
    other.tFrom = kBase;
    other.tTo = kBase + 1;
    other.nLimit = 5;
    EXPECT_EQ(Alarms(other), std::vector<std::string>{"1/0/1@0"});

    // Drops only the tables of the user named; alice's row is still counted below.
    m_db->DropTables("a\"b c");
    EXPECT_EQ(CountRows("\"a\"\"b calarm\""), -1);
    EXPECT_EQ(CountRows("alicealarm"), 1);
}

TEST_F(LogDatabaseTest, TablesSurviveASecondCreateAndDeletesRemoveTheirRows)
{
    ASSERT_TRUE(m_db->InsertAlarm(Alarm(1, 0, 1, kBase)));
    ASSERT_TRUE(m_db->InsertAlarm(Alarm(2, 0, 1, kBase)));
    ASSERT_TRUE(m_db->InsertAlarm(Alarm(2, 1, 3, kBase + 5)));
    m_db->CreateTables();
    EXPECT_EQ(CountRows("alicealarm"), 3);
    // This names a single alarm by device, channel, type and time. The next call removes what is
    // left of device 2, so of three rows only that of device 1 remains.
    EXPECT_TRUE(m_db->DeleteAlarm(Alarm(2, 1, 3, kBase + 5)));
    EXPECT_TRUE(m_db->DeleteDeviceAlarms(2));
    EXPECT_EQ(CountRows("alicealarm"), 1);

    ALARM_NOTICE_ITEM notice;
    notice.tTime = kBase;
    OPERATE_LOG_ITEM entry;
    entry.pNotice = &notice;
    ASSERT_TRUE(m_db->InsertOperation(entry));
    // An operation is deleted by its time alone.
    EXPECT_TRUE(m_db->DeleteOperation(kBase));
    EXPECT_EQ(CountRows("aliceoperater"), 0);
    // The time of an entry comes from its notice, so an entry without one is refused.
    entry.pNotice = nullptr;
    EXPECT_FALSE(m_db->InsertOperation(entry));
}

TEST_F(LogDatabaseTest, AlarmSearchesUseTheirIndexAlsoInOlderFiles)
{
    QSqlQuery query(QSqlDatabase::database(store::kLogDbConnection, false));
    // A file from before the index: the next creation adds it and keeps the rows.
    ASSERT_TRUE(query.exec("DROP INDEX \"alicealarm_search\""));
    ASSERT_TRUE(m_db->InsertAlarm(Alarm(7, 2, 1, kBase)));
    m_db->CreateTables();
    EXPECT_EQ(CountRows("alicealarm"), 1);
    // SQLite only explains the statement and does not run it, so the two time bounds need not
    // match a row.
    ASSERT_TRUE(query.exec("EXPLAIN QUERY PLAN SELECT devID FROM \"alicealarm\" WHERE receiveTime >= '1' AND "
                           "receiveTime < '2' AND alarmType = 1 AND devID = 7 AND channelNo = 2 ORDER BY id DESC LIMIT 200 OFFSET 0"));
    // Column 3 of each plan row holds the text that names the index in use.
    QString plan;
    while (query.next())
        plan += query.value(3).toString() + QLatin1Char('\n');
    EXPECT_TRUE(plan.contains(QStringLiteral("alicealarm_search"))) << plan.toStdString();
    EXPECT_EQ(Alarms([] {
                  ALARM_LOG_QUERY q;
                  q.nDevID = 7;
                  q.nChannel = 2;
                  q.nAlarmType = 1;
                  q.tFrom = kBase;
                  q.tTo = kBase + 1;
                  q.nLimit = 200;
                  return q;
              }()),
              std::vector<std::string>{"7/2/1@0"});
}

TEST_F(LogDatabaseTest, LongDescriptionsComeBackCutAndTerminated)
{
    QSqlQuery insert(QSqlDatabase::database(store::kLogDbConnection, false));
    // The text goes in by SQL because it is longer than the description field of the entry.
    ASSERT_TRUE(insert.prepare("INSERT INTO aliceoperater (receiveTime, description) VALUES (?, ?)"));
    insert.addBindValue(store::LogTimeText(kBase));
    insert.addBindValue(QString(299, 'd') + QString::fromUtf8("\xc3\xa9"));  // 301 bytes
    ASSERT_TRUE(insert.exec());
    OPERATE_LOG_ITEM found[1];
    // Filled with x so that a missing terminator would show up as extra characters after the
    // 255th.
    std::memset(found[0].szDescription, 'x', sizeof found[0].szDescription);
    OPERATE_LOG_QUERY query;
    query.tFrom = kBase;
    query.tTo = kBase + 1;
    query.pResult = found;
    query.nLimit = 1;
    ASSERT_EQ(m_db->QueryOperations(query), 1);
    EXPECT_EQ(std::string(found[0].szDescription), std::string(255, 'd'));
}

TEST_F(LogDatabaseTest, PurgeRemovesRowsAtAndBeforeEachCutOff)
{
    m_settings.nAlarmLogSaveDays = 30;
    m_settings.nSystemLogSaveDays = 10;
    const int64_t day = store::kSecondsPerDay;
    // The ages lie one second either side of each limit and exactly on it. For alarms, 30 days and
    // anything older goes, which takes two of the five rows. For operations the limit is 10 days,
    // and only the row one second younger stays.
    for (int64_t age : {30 * day + 1, 30 * day, 30 * day - 1, 10 * day, 10 * day - 1}) {
        ASSERT_TRUE(m_db->InsertAlarm(Alarm(1, 0, 1, kBase - age)));
        ALARM_NOTICE_ITEM notice;
        notice.tTime = kBase - age;
        OPERATE_LOG_ITEM entry;
        entry.pNotice = &notice;
        ASSERT_TRUE(m_db->InsertOperation(entry));
    }
    // The purge is called directly, with the path of the database file and a clock fixed at kBase,
    // so no thread or waiting is involved.
    store::PurgeLogTables(store::DatabaseFile(QString::fromStdString(m_dir.Path("")), store::kLogDbFile), m_settings,
                          store::StoreClock{[] { return kBase; }, [](unsigned long) {}});
    EXPECT_EQ(CountRows("alicealarm"), 3);     // 30 days - 1 s, 10 days, 10 days - 1 s
    EXPECT_EQ(CountRows("aliceoperater"), 1);  // 10 days - 1 s
}

TEST_F(LogDatabaseTest, PurgeThreadRunsOnceADayAndStops)
{
    // Set before the thread starts, because it reads these settings through the callback and they
    // are not atomic.
    m_settings.nAlarmLogSaveDays = 1;
    ASSERT_TRUE(m_db->InsertAlarm(Alarm(1, 0, 1, kBase - 2 * store::kSecondsPerDay)));
    m_db->StartPurgeThread();
    // Polls for at least four seconds at most and returns the final count, so a failure shows how
    // many rows were there.
    auto waitForRows = [this](int rows) {
        for (int i = 0; i < 2000 && CountRows("alicealarm") != rows; ++i)
            QThread::msleep(2);
        return CountRows("alicealarm");
    };
    // The clock stood at 0 until now, so the row, already two days old, was not yet due for a
    // purge.
    m_now = kBase;
    EXPECT_EQ(waitForRows(0), 0) << "the first purge is due once the clock is read";

    // Within a day of the last purge nothing more goes; a day and a second later it does.
    ASSERT_TRUE(m_db->InsertAlarm(Alarm(1, 0, 1, kBase - 2 * store::kSecondsPerDay)));
    // Exactly one day after the last purge is still too early: the next one needs more than a day.
    m_now = kBase + store::kSecondsPerDay;
    // The thread sleeps about 1 ms between looks at the clock, so this gives it many chances to
    // purge too early.
    QThread::msleep(100);
    EXPECT_EQ(CountRows("alicealarm"), 1);
    m_now = kBase + store::kSecondsPerDay + 1;
    EXPECT_EQ(waitForRows(0), 0);
    m_db->StopPurgeThread();
}

TEST(LogDatabase, WithoutTheUserFolderTheDatabaseIsTemporaryAndStatementsStillAnswer)
{
    // The folder does not exist, yet Open succeeds and inserts work, because the data goes to a
    // temporary database.
    CLogDatabase db([] { return LOG_DB_SETTINGS{"bob", 10, 10}; }, "/nonexistent/folder",
                    store::StoreClock{[] { return kBase; }, [](unsigned long) { QThread::msleep(1); }});
    EXPECT_TRUE(db.Open());
    db.CreateTables();
    EXPECT_TRUE(db.InsertAlarm(Alarm(1, 0, 1, kBase)));
    db.StopPurgeThread();
    db.Close();
    // After Close the calls report failure through their results: false for an insert and -1 for a
    // search.
    EXPECT_FALSE(db.InsertAlarm(Alarm(1, 0, 1, kBase)));
    ALARM_NOTICE_ITEM items[1];
    ALARM_LOG_QUERY query;
    query.pResult = items;
    query.nLimit = 1;
    EXPECT_EQ(db.QueryAlarms(query), -1);
}
