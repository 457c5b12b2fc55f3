// The log searches on a real log database: input checks, the 200-row bound, rows of deleted
// devices, names with quotes, and who appears in the user combo.
#include "app/alarm/AlarmConstants.h"
#include "app/alarm/AlarmLogSearch.h"
#include "app/alarm/AlarmTexts.h"
#include "app/alarm/AlarmLogWriter.h"
#include "app/store/LogDatabase.h"
#include "tests/app/store/SqlTestApp.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <memory>

using namespace alarms;

namespace {

// Alarms and operations go through the log writer into a database in a temporary folder and come
// back through the search functions, while the page line and the user combo are checked on plain
// values without a database. The writer's calls may return before the row is stored, so Flush has
// to stand between the last write and a search. Log times are offsets from this moment, which also
// serves as the database's clock, so results don't depend on when the tests run.
const int64_t kBase = QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0)).toSecsSinceEpoch();

class AlarmLogSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The apostrophe would end a quoted SQL string too early if the name were pasted into a
        // statement as it is.
        settings.strUserName = QStringLiteral("o'neil");
        // The clock stands still at kBase, and its sleep function ignores the requested time and
        // waits one millisecond, which keeps waits short.
        db = std::make_unique<CLogDatabase>([this] { return settings; }, dir.path(),
                                            store::StoreClock{[] { return kBase; }, [](unsigned long) { QThread::msleep(1); }});
        ASSERT_TRUE(db->Open());
        // With the purge thread stopped, it can't work on the tables while a test fills and counts
        // them.
        db->StopPurgeThread();
        db->CreateTables();
    }
    void TearDown() override
    {
        db->StopPurgeThread();
        db->Close();
    }

    // Device, channel and type are what the searches filter by; the channel counts from zero. The
    // call doesn't flush, so a test can queue many alarms and wait once.
    void LogAlarm(int devId, int channel, int type, int64_t time)
    {
        ALARM_NOTICE_ITEM item;
        item.nDevID = devId;
        item.byChannel = static_cast<uint8_t>(channel);
        item.byAlarmType = static_cast<uint8_t>(type);
        item.tTime = time;
        writer.WriteAlarm(item);
    }

    // Builds a valid search that tests then change in one point. A channel of -1 leaves the
    // channel open, and the hour on either side of kBase covers the times logged here, the latest
    // being kBase + 249. The type text goes into the row text as given.
    ALARM_SEARCH_INPUT Input(int devId, int type, int channel = -1)
    {
        ALARM_SEARCH_INPUT input;
        input.devId = devId;
        input.type = type;
        input.channel = channel;
        input.typeText = QStringLiteral("Motion");
        input.from = kBase - 3600;
        input.to = kBase + 3600;
        return input;
    }

    QTemporaryDir dir;
    LOG_DB_SETTINGS settings;
    std::unique_ptr<CLogDatabase> db;
    // Declared after db and so destroyed before it: the database object that the getter returns
    // still exists while the writer goes.
    CAlarmLogWriter writer{[this] { return db.get(); }};
    // An empty result stands for a device that is no longer there; only device 1 has a name.
    DeviceNameOf names = [](int devId) -> std::optional<QString> {
        if (devId == 1)
            return QStringLiteral("O'Neil's door");
        return std::nullopt;
    };
};

TEST_F(AlarmLogSearchTest, ChecksComeBeforeTheQuery)
{
    struct Row {
        const char* what;
        std::function<void(ALARM_SEARCH_INPUT&)> change;
        const char* message;
    };
    // The first row lacks both device and type and expects the device message, which fixes the
    // order of the two checks. Equal start and end times count as a wrong range.
    const Row rows[] = {
        {"no device", [](ALARM_SEARCH_INPUT& i) { i.devId.reset(); i.type.reset(); }, "Tip.Please select one device!"},
        {"no type", [](ALARM_SEARCH_INPUT& i) { i.type.reset(); }, "Tip.Please select the search alarm type!"},
        {"equal times", [](ALARM_SEARCH_INPUT& i) { i.to = i.from; }, "Tip.Please make sure the search time is right!"},
    };
    for (const Row& row : rows) {
        ALARM_SEARCH_INPUT input = Input(1, kMotion);
        row.change(input);
        const SEARCH_RESULT result = SearchAlarms(*db, input, names);
        // A count of -1 marks a refused search, as distinct from 0 for a search that found
        // nothing.
        EXPECT_EQ(-1, result.count) << row.what;
        EXPECT_EQ(QString::fromUtf8(row.message), result.messageKey) << row.what;
    }
    EXPECT_EQ(QStringLiteral("Tip.Please make sure the search time is right!"),
              SearchOperations(*db, QString(), kBase, kBase).messageKey);
}

TEST_F(AlarmLogSearchTest, PagesOfTwoHundredNewestFirstWithQuotedNamesIntact)
{
    for (int n = 0; n < 250; ++n)
        LogAlarm(1, 2, kMotion, kBase + n);
    writer.Flush();
    const SEARCH_RESULT result = SearchAlarms(*db, Input(1, kMotion), names);
    // count is the size of this page and total the number of matches: 250 alarms give a first page
    // of 200 and leave 50 for the second.
    EXPECT_EQ(kSearchLimit, result.count);
    EXPECT_EQ(250, result.total);
    EXPECT_EQ(0, result.first);
    ASSERT_EQ(kSearchLimit, result.rows.size());
    EXPECT_TRUE(result.messageKey.isEmpty());
    // Channel index 2 is shown as 3, and the apostrophe in the device name comes through
    // unchanged.
    EXPECT_EQ(QStringLiteral("Alarm.Device[O'Neil's door].Alarm.Channel[3].Motion"), result.rows[0].text);
    EXPECT_EQ(DateAndTime(kBase + 249), result.rows[0].time);
    EXPECT_TRUE(result.rows[0].red);

    ALARM_SEARCH_INPUT older = Input(1, kMotion);
    // Pages count from zero, so page 1 starts at match 200. With the newest first, it runs from
    // kBase + 49 down to kBase.
    older.page = 1;
    const SEARCH_RESULT rest = SearchAlarms(*db, older, names);
    EXPECT_EQ(50, rest.count);
    EXPECT_EQ(250, rest.total);
    EXPECT_EQ(kSearchLimit, rest.first);
    ASSERT_EQ(50, rest.rows.size());
    EXPECT_EQ(DateAndTime(kBase + 49), rest.rows.front().time);
    EXPECT_EQ(DateAndTime(kBase), rest.rows.back().time);
}

TEST(PageLineTest, SaysWhichMatchesAreShownAndWhereMoreAre)
{
    struct Row {
        const char* what;
        int count, total, first;
        const char* text;
        bool newer, older;
    };
    // The line runs from first + 1 to first + count. For first 200 and count 200 of 650 that is
    // 201-400; there are newer matches because first is above 0, and older ones because 400 is
    // below 650. Counts of 0 and -1 both give an empty line.
    const Row rows[] = {
        {"all on one page", 3, 3, 0, "1-3 of 3", false, false},
        {"the newest page of more", 200, 250, 0, "1-200 of 250", false, true},
        {"the last page", 50, 250, 200, "201-250 of 250", true, false},
        {"a middle page", 200, 650, 200, "201-400 of 650", true, true},
        {"nothing found", 0, 0, 0, "", false, false},
        {"a refused search", -1, 0, 0, "", false, false},
    };
    for (const Row& row : rows) {
        SEARCH_RESULT result;
        result.count = row.count;
        result.total = row.total;
        result.first = row.first;
        const PAGE_LINE line = PageLine(result, QStringLiteral("%1-%2 of %3"));
        EXPECT_EQ(QString::fromUtf8(row.text), line.text) << row.what;
        EXPECT_EQ(row.newer, line.newer) << row.what;
        EXPECT_EQ(row.older, line.older) << row.what;
    }
}

TEST_F(AlarmLogSearchTest, ChannelAndDeviceFilterAndDeletedDevicesGiveNoRow)
{
    LogAlarm(1, 2, kMotion, kBase);
    LogAlarm(1, 5, kMotion, kBase + 1);
    LogAlarm(7, 2, kMotion, kBase + 2);
    writer.Flush();
    EXPECT_EQ(1, SearchAlarms(*db, Input(1, kMotion, 2), names).rows.size());
    // The match is counted although its device has no name and therefore gives no row, so count
    // and the number of rows may differ.
    const SEARCH_RESULT ghost = SearchAlarms(*db, Input(7, kMotion), names);
    EXPECT_EQ(1, ghost.count);
    EXPECT_TRUE(ghost.rows.isEmpty());
    // The deletion is handed to the writer like any alarm and needs its own Flush before the
    // search.
    writer.DeleteDeviceAlarms(1);
    writer.Flush();
    const SEARCH_RESULT gone = SearchAlarms(*db, Input(1, kMotion), names);
    EXPECT_EQ(0, gone.count);
    EXPECT_EQ(QStringLiteral("Tip.No log info!"), gone.messageKey);
}

TEST_F(AlarmLogSearchTest, OnlyLoggedOperationsAreWrittenAndFound)
{
    ALARM_NOTICE_ITEM item;
    item.tTime = kBase;
    item.byAlarmType = kLoggedOperation;
    writer.WriteOperation(item, QByteArray("O'Neil's door opened"));
    // Both operations carry the same time, well inside the range searched, so the second is
    // missing because of its type and not its time.
    item.byAlarmType = 3;
    writer.WriteOperation(item, QByteArray("not logged"));
    writer.Flush();
    const SEARCH_RESULT result = SearchOperations(*db, QString(), kBase - 10, kBase + 10);
    ASSERT_EQ(1, result.count);
    EXPECT_EQ(QStringLiteral("O'Neil's door opened"), result.rows[0].text);
    EXPECT_FALSE(result.rows[0].red);
}

TEST_F(AlarmLogSearchTest, WritesWaitForALockedDatabaseAndKeepTheirOrder)
{
    // A second connection needs its own name; it opens the same file and plays another user of the
    // database.
    QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
    locker.setDatabaseName(dir.path() + QStringLiteral("/ProcessInfo.db"));
    ASSERT_TRUE(locker.open());
    // The transaction belongs to the connection, not to the temporary query, so the lock holds
    // until the COMMIT below. Ten alarms, a deletion and one more alarm are handed over meanwhile,
    // on the very thread that has to release the lock.
    QSqlQuery(locker).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    for (int n = 0; n < 10; ++n)
        LogAlarm(1, 2, kMotion, kBase + n);
    writer.DeleteDeviceAlarms(1);
    LogAlarm(1, 2, kMotion, kBase + 20);
    // Gives the writer time to run into the lock before it is released.
    QThread::msleep(300);
    QSqlQuery(locker).exec(QStringLiteral("COMMIT"));
    writer.Flush();
    // The deletion took the ten rows before it, not the one after it.
    EXPECT_EQ(1, SearchAlarms(*db, Input(1, kMotion), names).count);
    locker.close();
    // The handle must let go of the connection before removeDatabase, or Qt warns that the
    // connection is still in use.
    locker = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
}

TEST(UserComboTest, AdministratorSeesEveryUserOnce)
{
    struct Row {
        const char* what;
        bool rootExists;
        const char* current;
        bool visible;
        QStringList names;
        const char* message;
    };
    const QStringList listed{QStringLiteral("Admin"), QStringLiteral("o'neil"), QStringLiteral("bob")};
    // "Admin" counts as the administrator "admin" whatever the case, and the listed "Admin" isn't
    // added a second time. A missing user folder is reported even when the current user is the
    // administrator.
    const Row rows[] = {
        {"administrator", true, "Admin", true, {"admin", "o'neil", "bob"}, ""},
        {"other user", true, "bob", false, {}, ""},
        {"no user folder", false, "admin", false, {}, "Tip.Can't find the user!"},
    };
    for (const Row& row : rows) {
        const USER_COMBO combo = UserComboEntries(row.rootExists, QString::fromUtf8(row.current), QStringLiteral("admin"), listed);
        EXPECT_EQ(row.visible, combo.visible) << row.what;
        EXPECT_EQ(row.names, combo.names) << row.what;
        EXPECT_EQ(QString::fromUtf8(row.message), combo.messageKey) << row.what;
    }
}

}  // namespace
