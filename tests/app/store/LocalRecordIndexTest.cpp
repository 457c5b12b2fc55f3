/*
 * Tests an index of local recordings with real files in a scratch folder, their rows in the
 * database and a made-up disk space report. Most tests add files with rows, then query or start
 * the recycler, and compare the files left on disk with the rows left in the tables. The index
 * reads its settings through a callback into the fixture, and the disk report counts its calls
 * there, so a test steers a run by setting members before it starts one.
 */
#include "app/store/LocalRecordIndex.h"
#include "app/store/StoreConstants.h"
#include "platform/DiskSpace.h"
#include "tests/app/store/SqlTestApp.h"
#include "tests/app/store/StoreTestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using storetest::ScratchDir;

namespace {

constexpr uint64_t kMiB = 1ull << 20;

class LocalRecordIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(Folder("rec")));
        m_settings.strHandleRecordPath = Folder("rec");
        m_settings.nMiniLimitSpace = 100;
        m_settings.recordFolders = QStringList{Folder("rec")};
        // The callback captures the fixture, so the index sees the members as they are when it
        // asks, and the fixture has to outlive it.
        m_index = std::make_unique<CLocalRecordIndex>(QString::fromStdString(m_dir.Path("")), [this] { return m_settings; });
        // Free space as the test says: below the minimum until `m_spaceAfterChecks` checks were made.
        platform::SetDiskSpaceProvider([this](const std::string&, platform::DiskSpaceInfo& out) {
            out.totalBytes = 1000 * kMiB;
            // With m_spaceAfterChecks at 1, the first check reports 50 MiB, which is short, and
            // the second 500 MiB, which is enough. The count goes up with every check, whichever
            // thread makes it.
            out.freeBytes = ++m_checks > m_spaceAfterChecks ? 500 * kMiB : 50 * kMiB;
            out.availableBytes = out.freeBytes;
            return true;
        });
    }
    void TearDown() override
    {
        // The index goes first, so none is left to call the provider while it is being replaced.
        // The provider captures this fixture and must not stay installed after it.
        m_index.reset();
        platform::SetDiskSpaceProvider(nullptr);
    }

    QString Folder(const char* name) const { return QString::fromStdString(m_dir.Path(name)); }

    // A file on disk and its index row.
    QString AddFile(const QString& path, int32_t start, int32_t end, uint8_t type = store::kManualRecordType,
                    bool picture = false, int32_t dev = 1, uint8_t channel = 0)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Four bytes, the same as the FileSize that AddRow stores.
        file.write("data");
        file.close();
        EXPECT_TRUE(AddRow(path, start, end, type, picture, dev, channel));
        return path;
    }
    bool AddRow(const QString& path, int32_t start, int32_t end, uint8_t type = store::kManualRecordType,
                bool picture = false, int32_t dev = 1, uint8_t channel = 0)
    {
        KD_Record_Result_Info entry;
        // Fields not set below stay 0, and the file name, copied without a terminator and cut to
        // 255 bytes, ends at a zero byte.
        std::memset(&entry, 0, sizeof entry);
        entry.DeviceId = dev;
        entry.bPicture = picture ? 1 : 0;
        entry.RecordType = type;
        entry.Channel = channel;
        entry.StartTime = start;
        entry.EndTime = end;
        entry.FileSize = 4;
        std::strcpy(entry.DeviceAddress, "10.0.0.9");
        const QByteArray bytes = path.toUtf8();
        std::memcpy(entry.FileName, bytes.constData(), std::min<size_t>(bytes.size(), 255));
        return m_index->InsertRecord(entry);
    }
    // Gives only the start times of the entries found, in the order returned, and always asks for
    // device 1, the default device of AddFile and AddRow.
    std::vector<int32_t> Query(int32_t start, int32_t end, int maxCount, uint8_t type = store::kManualRecordType,
                               bool picture = false)
    {
        KD_Record_Query_Info query;
        std::memset(&query, 0, sizeof query);
        query.bPicture = picture ? 1 : 0;
        query.DeviceId = 1;
        query.StartTime = start;
        query.EndTime = end;
        query.RecordType = type;
        query.MaxCount = maxCount;
        // A limit of -3 cast to size_t would ask for a huge array, so at least one slot is made.
        // The limit itself is passed on unchanged.
        std::vector<KD_Record_Result_Info> out(static_cast<size_t>(std::max(maxCount, 1)));
        const int n = m_index->QueryRecords(query, out.data(), maxCount);
        std::vector<int32_t> starts;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(out[i].bLocal, 1);
            EXPECT_EQ(out[i].bPicture, query.bPicture);
            starts.push_back(out[i].StartTime);
        }
        return starts;
    }
    int Rows(const char* table)
    {
        // Borrows the connection the index uses, without opening it. Qt allows a connection only
        // on the thread that created it, so this must be called from the test's own thread. A
        // failed statement gives -1, which cannot be mistaken for an empty table.
        QSqlQuery query(QSqlDatabase::database(store::kIndexDbConnection, false));
        if (!query.exec(QString("SELECT COUNT(*) FROM %1").arg(table)) || !query.next())
            return -1;
        return query.value(0).toInt();
    }

    ScratchDir m_dir;
    RECYCLE_SETTINGS m_settings;
    // Atomic because the recycler can check the disk on its own thread while the test runs on.
    std::atomic<int> m_checks{0};
    // The large default keeps space short for a whole run, unless the test lowers it.
    std::atomic<int> m_spaceAfterChecks{1000000};
    std::unique_ptr<CLocalRecordIndex> m_index;
};

}  // namespace

TEST_F(LocalRecordIndexTest, QueriesReturnOverlappingEntriesOldestFirstUpToTheirLimit)
{
    EXPECT_EQ(Query(0, 1000, 5, 1), std::vector<int32_t>{});
    for (int i = 0; i < 8; ++i)
        AddFile(Folder("rec") + QString("/m%1.avi").arg(i), 100 + i, 200 + i);
    // The searches below cover 90 to 300 with both ends included: a recording of 50 to 90 and one
    // of 300 to 400 each touch the range, while 10 to 89 misses it by one.
    AddFile(Folder("rec") + "/ends-at-start.avi", 50, 90);
    AddFile(Folder("rec") + "/starts-at-end.avi", 300, 400);
    AddFile(Folder("rec") + "/before.avi", 10, 89);
    AddFile(Folder("rec") + "/timed.avi", 100, 200, 1);

    EXPECT_EQ(Query(90, 300, 5), (std::vector<int32_t>{100, 101, 102, 103, 104}));
    // Rows come in the order they were inserted: 50 follows 107 because its file was added later.
    EXPECT_EQ(Query(90, 300, 20), (std::vector<int32_t>{100, 101, 102, 103, 104, 105, 106, 107, 50, 300}));
    // The type is part of the search, so timed.avi appears here and in neither of the searches
    // above.
    EXPECT_EQ(Query(90, 300, 20, 1), std::vector<int32_t>{100});
    EXPECT_EQ(Query(90, 300, 0), std::vector<int32_t>{});
    EXPECT_EQ(Query(90, 300, -3), std::vector<int32_t>{});
}

TEST_F(LocalRecordIndexTest, RowsOfMissingFilesDropOutOfTheirTable)
{
    const QString kept = AddFile(Folder("rec") + "/kept.jpg", 100, 100, 11, true);
    const QString gone = AddFile(Folder("rec") + "/gone.jpg", 100, 100, 11, true);
    AddFile(Folder("rec") + "/gone.avi", 100, 200);
    ASSERT_TRUE(QFile::remove(gone));
    ASSERT_TRUE(QFile::remove(Folder("rec") + "/gone.avi"));
    // Deleting a file leaves its row in place. The row goes only when a query meets it and finds
    // no file, as the next two lines show.
    EXPECT_EQ(Rows("Picture"), 2);
    EXPECT_EQ(Query(0, 1000, 10, 11, true), std::vector<int32_t>{100});
    EXPECT_EQ(Rows("Picture"), 1);
    EXPECT_EQ(Query(0, 1000, 10), std::vector<int32_t>{});
    EXPECT_EQ(Rows("ManualRecord"), 0);
}

TEST_F(LocalRecordIndexTest, LongPathsComeBackCutButTheirRowsStay)
{
    // 300 bytes of path in three folders; the index holds the whole path, the entry 255 bytes.
    QString path = Folder("rec");
    while (path.size() < 240)
        path += "/" + QString(60, 'd');
    ASSERT_TRUE(QDir().mkpath(path));
    // The slash and the name fill the path up to exactly 300 bytes: after 250, for example, the
    // name gets 49 letters. The folders above are short pieces because file systems limit the
    // length of a single name.
    path += "/" + QString(300 - path.size() - 1, 'f');
    ASSERT_EQ(path.toUtf8().size(), 300);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The row is inserted by SQL because AddRow cuts the path to 255 bytes, and the row would then
    // name a file that does not exist.
    QSqlQuery insert(QSqlDatabase::database(store::kIndexDbConnection, false));
    ASSERT_TRUE(insert.prepare("INSERT INTO ManualRecord (devID, ip, channelNo, startTime, endTime, recordType, "
                               "filesize, fileDriver, filePath) VALUES (1, '', 0, 100, 200, 4, 1, '', ?)"));
    insert.addBindValue(path);
    ASSERT_TRUE(insert.exec());

    KD_Record_Query_Info query;
    std::memset(&query, 0, sizeof query);
    query.DeviceId = 1;
    query.EndTime = 1000;
    query.RecordType = store::kManualRecordType;
    query.MaxCount = 1;
    KD_Record_Result_Info out;
    ASSERT_EQ(m_index->QueryRecords(query, &out, 1), 1);
    // No file exists under the cut name. The check for missing files has to use the whole path
    // from the row, or this row would be dropped.
    EXPECT_EQ(std::string(out.FileName), path.toStdString().substr(0, 255));
    EXPECT_EQ(Rows("ManualRecord"), 1);
}

TEST_F(LocalRecordIndexTest, RecyclerFreesTheOldestRecordingsFirstUntilSpaceIsFree)
{
    std::vector<QString> files;
    for (int i = 0; i < 25; ++i)
        files.push_back(AddFile(Folder("rec") + QString("/r%1.avi").arg(i, 2, 10, QChar('0')), 1000 + i, 2000 + i));
    m_spaceAfterChecks = 1;  // short after the first pass, enough after the second
    // With true the call comes back only when the run is over, so the results can be checked at
    // once.
    m_index->StartRecycle(kRecycleSmall, true);
    // Two passes of ten files each remove r00 to r19, the oldest. The five files from r20 on stay,
    // and so do their rows.
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(QFile::exists(files[static_cast<size_t>(i)]), i >= 20) << i;
    EXPECT_EQ(Rows("ManualRecord"), 5);
}

TEST_F(LocalRecordIndexTest, RecyclerEndsWhenNothingIsLeftEvenIfSpaceIsShort)
{
    for (int i = 0; i < 3; ++i)
        AddFile(Folder("rec") + QString("/r%1.avi").arg(i), 1000 + i, 2000 + i);
    // Space stays short for the whole run here, so running out of rows is the only thing that can
    // end it.
    m_index->StartRecycle(kRecycleLarge, true);
    EXPECT_EQ(Rows("ManualRecord"), 0);
    EXPECT_TRUE(QDir(Folder("rec")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(m_index->isRunning());
}

TEST_F(LocalRecordIndexTest, RecyclerSkipsFilesItMustNotOrCannotDelete)
{
    ASSERT_TRUE(QDir().mkpath(Folder("other")));
    // The folder "other" is not among the record folders, so a row alone does not allow the
    // recycler to delete a file there.
    const QString outside = AddFile(Folder("other") + "/keep.avi", 1, 2);
    const QString viaLink = Folder("rec") + "/link.avi";
    // The link lies inside the record folder but leads outside it. It is made before its target
    // exists, and AddFile creates the target next.
    ASSERT_TRUE(QFile::link(Folder("other") + "/linked.avi", viaLink));
    const QString linked = AddFile(Folder("other") + "/linked.avi", 2, 3);
    ASSERT_TRUE(AddRow(viaLink, 3, 4));
    const QString busy = Folder("rec") + "/busy.avi";  // a folder cannot be removed as a file
    ASSERT_TRUE(QDir().mkpath(busy + "/x"));
    ASSERT_TRUE(AddRow(busy, 4, 5));
    std::vector<QString> deletable;
    // The four rows that must stay start at 1 to 4 and these twelve at 10 and later. Going by age,
    // the run meets the blocked rows first and has to get past them.
    for (int i = 0; i < 12; ++i)
        deletable.push_back(AddFile(Folder("rec") + QString("/r%1.avi").arg(i), 10 + i, 20 + i));

    m_index->StartRecycle(kRecycleSmall, true);
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(linked));
    EXPECT_TRUE(QFileInfo::exists(busy));
    for (const QString& file : deletable)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    // These are the rows for the outside file, the link's target, the link itself and the folder.
    // A file that is not deleted keeps its row.
    EXPECT_EQ(Rows("ManualRecord"), 4);
}

TEST_F(LocalRecordIndexTest, RecyclerEndsWhenTheDatabaseRefusesToDeleteRows)
{
    // There are no files behind these rows, so deleting the rows is all the recycler could do
    // here.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(AddRow(Folder("rec") + QString("/missing%1.avi").arg(i), i, i + 1));
    QSqlQuery trigger(QSqlDatabase::database(store::kIndexDbConnection, false));
    // The trigger aborts each DELETE on this table, so no pass can shrink it.
    ASSERT_TRUE(trigger.exec("CREATE TRIGGER refuse BEFORE DELETE ON ManualRecord BEGIN SELECT RAISE(ABORT, 'full'); END"));
    m_index->StartRecycle(kRecycleLarge, false);
    // Waits at least five seconds before giving up, so a run that never ends fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 5000 && m_index->isRunning(); ++i)
        QThread::msleep(1);
    EXPECT_FALSE(m_index->isRunning()) << "the recycler kept retrying rows it cannot delete";
    m_index->StopRecycle();
    EXPECT_EQ(Rows("ManualRecord"), 30);
}

TEST_F(LocalRecordIndexTest, StopEndsARunAfterThePassUnderWay)
{
    std::vector<QString> files;
    for (int i = 0; i < 60; ++i)
        files.push_back(AddFile(Folder("rec") + QString("/r%1.avi").arg(i, 2, 10, QChar('0')), i, i + 1));
    // Replaces the provider from SetUp and reports no free space each time, so this run never has
    // a reason of its own to stop early.
    platform::SetDiskSpaceProvider([](const std::string&, platform::DiskSpaceInfo& out) {
        QThread::msleep(50);  // a slow disk check keeps each pass long
        out.freeBytes = 0;
        return true;
    });
    m_index->StartRecycle(kRecycleLarge, false);
    // A second start follows at once. One StopRecycle must still leave nothing running.
    m_index->StartRecycle(kRecycleSmall, false);
    // Once the oldest file is gone, a pass has begun its work, and stopping now tests a run in
    // progress.
    for (int i = 0; i < 5000 && QFile::exists(files.front()); ++i)
        QThread::msleep(1);
    m_index->StopRecycle();
    EXPECT_FALSE(m_index->isRunning());
    const int left = Rows("ManualRecord");
    // The exact number depends on timing, so only the limits are checked: something was deleted,
    // but not everything.
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 60);
    EXPECT_TRUE(QFile::exists(files.back()));
}

TEST_F(LocalRecordIndexTest, InsertsFromAnotherThreadUseTheirOwnConnection)
{
    std::atomic<int> inserted{0};
    // Qt ties a database connection to the thread that made it, so these inserts cannot share the
    // one used by the test's thread.
    std::thread writer([&] {
        for (int i = 0; i < 20; ++i)
            inserted += AddRow(Folder("rec") + QString("/t%1.avi").arg(i), i, i + 1) ? 1 : 0;
    });
    for (int i = 0; i < 20; ++i)
        AddFile(Folder("rec") + QString("/g%1.avi").arg(i), i, i + 1);
    // The recycler can now work while the writer is still inserting. It may remove rows, so the
    // test counts successful inserts and not the rows left.
    m_index->StartRecycle(kRecycleSmall, false);
    writer.join();
    m_index->StopRecycle();
    EXPECT_EQ(inserted, 20);
}
