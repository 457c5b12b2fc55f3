/*
 * Checks how log records are formatted, filtered, numbered and written to files, and how a logger
 * spreads them over its handlers. The file handler tests publish records directly and read the
 * file back while the handler still has it open, so they also prove that nothing waits in the
 * buffer. A fake clock fixes the time that goes into file names and logged times. The logger tests
 * go through CLogger, whose slot 0 holds its own file handler, and add recording handlers to see
 * what is passed on.
 */
#include "app/core/logger/FileLogHandler.h"
#include "app/core/logger/LogRecord.h"
#include "app/core/logger/Logger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// 9 April 2013 17:05:02 UTC; the test runs with TZ=UTC.
constexpr int64_t kT0 = 1365527102;

// A clock that moves only when told to, starting at kT0, so that file names and record times can
// be predicted to the second.
struct FakeClock {
    std::chrono::system_clock::time_point now = std::chrono::system_clock::from_time_t(kT0);
    LogClock Get()
    {
        // The function holds a pointer to this object, so the clock must outlive the handler or
        // logger using it; the tests declare it first for that reason. Later calls to Advance are
        // seen through the same pointer.
        return [this] { return now; };
    }
    void Advance(int seconds) { now += std::chrono::seconds(seconds); }
};

// A handler that keeps what it is given, for the logger's dispatch.
class RecordingHandler : public CLogHandler {
public:
    explicit RecordingHandler(int threshold = logger::kLevelAll) : CLogHandler(threshold, false) {}
    // Keeps the message without comparing the threshold, so a test can see exactly what the logger
    // hands over.
    bool Publish(CLogRecord& record) override
    {
        messages.push_back(record.Message());
        return true;
    }
    std::vector<std::string> messages;
};

// Opens the file anew, so it sees only what has been written out, not what a handler still
// buffers. A file that cannot be opened reads as empty.
QByteArray ReadAll(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

CLogRecord Record(int level, const std::string& message, int64_t seconds = kT0, int ms = 0)
{
    return CLogRecord(level, "L", message, "src.cpp", 12, seconds, ms);
}

TEST(LogRecordTest, Formats)
{
    struct Case { int level; int ms; std::string expected; };
    // Milliseconds are printed as a plain number without leading zeros: 45 gives ".45" and 7 gives
    // ".7", not ".045" and ".007".
    const Case cases[] = {
        {5, 45, "Logger name: L\nLevel: INFO\nTime: 09/04/2013 17:05:02.45\nSequence: 3\nSource file: src.cpp\n"
                "Source line: 12\nMessage: hello\n\n"},
        {7, 7, "Logger name: L\nLevel: SEVERE\nTime: 09/04/2013 17:05:02.7\nSequence: 3\nSource file: src.cpp\n"
               "Source line: 12\nMessage: hello\n\n"},
        {0, 999, "Logger name: L\nLevel: ALL\nTime: 09/04/2013 17:05:02.999\nSequence: 3\nSource file: src.cpp\n"
                 "Source line: 12\nMessage: hello\n\n"},
    };
    for (const Case& row : cases) {
        CLogRecord record = Record(row.level, "hello", kT0, row.ms);
        // Set by hand because no handler publishes this record; the file handler is what assigns
        // the number otherwise.
        record.SetSequence(3);
        EXPECT_EQ(record.Format(true), row.expected);
        // The short form is only the message and a line break, whatever the level or time.
        EXPECT_EQ(record.Format(false), "hello\n");
    }
    EXPECT_STREQ(logger::LevelName(8), "OFF");
    EXPECT_STREQ(logger::LevelName(9), "UNKNOWN");
}

TEST(FileLogHandlerTest, MakesFoldersAndNamesFileByOpeningTime)
{
    QTemporaryDir dir;
    FakeClock clock;
    const std::string base = dir.path().toStdString() + "/a/b/ClienetLog";
    // Neither a nor b exists yet, so the handler has to make both folders before it can open its
    // file.
    CFileLogHandler handler(logger::kLevelAll, base, 1024, false, false, clock.Get());
    EXPECT_EQ(handler.CurrentFileName(), base + "_2013_04_09_17_05_02.log");
    EXPECT_GE(handler.Descriptor(), 0);
    EXPECT_EQ(handler.BufferCapacity(), logger::kFileBufferSize);
    CLogRecord record = Record(5, "one");
    EXPECT_TRUE(handler.Publish(record));
    // Written at once, not held in the buffer.
    EXPECT_EQ(ReadAll(handler.CurrentFileName()), "one\n");
}

TEST(FileLogHandlerTest, ThresholdAndSequence)
{
    QTemporaryDir dir;
    FakeClock clock;
    CFileLogHandler handler(logger::kLevelWarning, dir.path().toStdString() + "/log", 1 << 20, false, true,
                            clock.Get());
    CLogRecord below = Record(logger::kLevelInfo, "skipped");
    CLogRecord first = Record(logger::kLevelWarning, "first");
    CLogRecord second = Record(logger::kLevelSevere, "second");
    // A record below the threshold is skipped, yet Publish returns true: false is for a failed
    // write, not for filtering.
    EXPECT_TRUE(handler.Publish(below));
    EXPECT_TRUE(handler.Publish(first));
    EXPECT_TRUE(handler.Publish(second));
    // The number is written into the caller's record and counts only records that pass the
    // threshold, so the skipped one leaves no gap and the first written gets 0.
    EXPECT_EQ(first.Sequence(), 0u);
    EXPECT_EQ(second.Sequence(), 1u);
    const QByteArray text = ReadAll(handler.CurrentFileName());
    EXPECT_FALSE(text.contains("skipped"));
    EXPECT_TRUE(text.contains("Sequence: 0\nSource file: src.cpp\nSource line: 12\nMessage: first"));
}

TEST(FileLogHandlerTest, RotatesAfterTheRecordThatFillsTheFile)
{
    QTemporaryDir dir;
    FakeClock clock;
    // The limit is 20 bytes. After the first record the file has 11 and stays; the second brings
    // it to 22, so it is finished whole in the old file and a new one is opened after it.
    CFileLogHandler handler(logger::kLevelAll, dir.path().toStdString() + "/log", 20, false, false, clock.Get());
    const std::string firstFile = handler.CurrentFileName();
    CLogRecord a = Record(5, "0123456789");  // 11 bytes
    CLogRecord b = Record(5, "abcdefghij");  // 22 bytes in all: the file is full after it
    handler.Publish(a);
    // File names are exact to the second, so without this step the new file would get the same
    // name as the old one.
    clock.Advance(1);
    handler.Publish(b);
    EXPECT_EQ(ReadAll(firstFile), "0123456789\nabcdefghij\n");
    const std::string secondFile = handler.CurrentFileName();
    EXPECT_NE(secondFile, firstFile);
    CLogRecord c = Record(5, "next");
    handler.Publish(c);
    EXPECT_EQ(ReadAll(secondFile), "next\n");
}

TEST(FileLogHandlerTest, RecordLargerThanTheBufferStaysWhole)
{
    QTemporaryDir dir;
    FakeClock clock;
    CFileLogHandler handler(logger::kLevelAll, dir.path().toStdString() + "/log", 1 << 20, false, false, clock.Get());
    // More than twice the buffer, so it cannot be written in one buffer load. The file must hold
    // every byte plus the closing line break.
    const std::string big(logger::kFileBufferSize * 2 + 17, 'x');
    CLogRecord record = Record(5, big);
    EXPECT_TRUE(handler.Publish(record));
    EXPECT_EQ(ReadAll(handler.CurrentFileName()).size(), big.size() + 1);
}

TEST(FileLogHandlerTest, DiskFullClosesTheFileAndDropsLaterRecords)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    QTemporaryDir dir;
    FakeClock clock;
    const std::string base = dir.path().toStdString() + "/log";
    // The file the handler opens is the full device.
    ASSERT_EQ(symlink("/dev/full", (base + "_2013_04_09_17_05_02.log").c_str()), 0);
    CFileLogHandler handler(logger::kLevelAll, base, 1 << 20, false, false, clock.Get());
    ASSERT_GE(handler.Descriptor(), 0);
    CLogRecord record = Record(5, "lost");
    // The failed write is reported once, by false, and closes the file. From then on there is no
    // file, and later records are dropped with true.
    EXPECT_FALSE(handler.Publish(record));
    EXPECT_EQ(handler.Descriptor(), -1);
    EXPECT_EQ(handler.Flush(), logger::kFlushNoFile);
    CLogRecord later = Record(5, "dropped");
    EXPECT_TRUE(handler.Publish(later));
}

TEST(FileLogHandlerTest, WithoutFile)
{
    QTemporaryDir dir;
    FakeClock clock;
    // A plain file stands where the first case needs a folder, so making the folders below it must
    // fail.
    QFile blocker(dir.path() + "/plain");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    struct Case { std::string name; int threshold; std::string base; bool toStderr; int fd; size_t capacity; };
    // A blocked folder leaves the handler without a descriptor but with its buffer, while
    // threshold OFF and standard error never reserve one. Standard error reports descriptor 2, yet
    // Flush still answers that there is no file.
    const Case cases[] = {
        {"folder blocked by a file", 0, dir.path().toStdString() + "/plain/sub/log", false, -1, logger::kFileBufferSize},
        {"threshold OFF", logger::kLevelOff, dir.path().toStdString() + "/off/log", false, -1, 0},
        {"standard error", 0, dir.path().toStdString() + "/err/log", true, 2, 0},
    };
    for (const Case& row : cases) {
        CFileLogHandler handler(row.threshold, row.base, 1024, row.toStderr, false, clock.Get());
        EXPECT_EQ(handler.Descriptor(), row.fd) << row.name;
        EXPECT_EQ(handler.BufferCapacity(), row.capacity) << row.name;
        EXPECT_EQ(handler.Flush(), logger::kFlushNoFile) << row.name;
        CLogRecord record = Record(5, "x");
        EXPECT_TRUE(handler.Publish(record)) << row.name;
    }
    // With threshold OFF or standard error as the target, not even the folders are made.
    EXPECT_FALSE(QDir(dir.path() + "/off").exists());
    EXPECT_FALSE(QDir(dir.path() + "/err").exists());
}

TEST(FileLogHandlerTest, ReserveBuffer)
{
    QTemporaryDir dir;
    CFileLogHandler handler(0, dir.path().toStdString() + "/log", 1024, false, false);
    // Asking for the present capacity returns the same memory, so a pointer already held stays
    // good in that case.
    char* same = handler.ReserveBuffer(logger::kFileBufferSize);
    EXPECT_EQ(handler.ReserveBuffer(logger::kFileBufferSize), same);
    // A request of 10 is raised to kMinReserveSize, while the 5000 asked for next is granted as it
    // is.
    handler.ReserveBuffer(10);
    EXPECT_EQ(handler.BufferCapacity(), logger::kMinReserveSize);
    handler.ReserveBuffer(5000);
    EXPECT_EQ(handler.BufferCapacity(), 5000u);
}

TEST(LoggerTest, HandlerSlots)
{
    QTemporaryDir dir;
    CLogger log("T", dir.path().toStdString() + "/log");
    ASSERT_NE(log.GetHandler(0), nullptr);
    std::vector<std::unique_ptr<RecordingHandler>> handlers;
    // Starts at 1 because the logger's own file handler holds slot 0. The element handlers[i]
    // therefore sits in slot i + 1, which is why handlers[5] is looked for in slot 6.
    for (int i = 1; i < logger::kMaxHandlers; ++i) {
        handlers.push_back(std::make_unique<RecordingHandler>());
        EXPECT_EQ(log.AddHandler(handlers.back().get()), 1);
    }
    RecordingHandler extra;
    EXPECT_EQ(log.AddHandler(&extra), -1);
    // Adding a handler that is already there succeeds even with all slots taken, and it keeps its
    // slot.
    EXPECT_EQ(log.AddHandler(handlers[5].get()), 1);
    EXPECT_EQ(log.GetHandler(6), handlers[5].get());
    EXPECT_EQ(log.GetHandler(128), nullptr);
    EXPECT_EQ(log.RemoveHandler(6), handlers[5].get());
    EXPECT_EQ(log.GetHandler(6), nullptr);
    EXPECT_EQ(log.RemoveHandler(128), nullptr);
    // The slot freed by the removal is used again, so the handler refused before now gets slot 6.
    EXPECT_EQ(log.AddHandler(&extra), 1);
    EXPECT_EQ(log.GetHandler(6), &extra);
}

TEST(LoggerTest, EveryHandlerGetsEveryRecordInOrder)
{
    QTemporaryDir dir;
    FakeClock clock;
    CLogger log("T", dir.path().toStdString() + "/log", clock.Get());
    RecordingHandler all;
    RecordingHandler severeOnly(logger::kLevelSevere);
    log.AddHandler(&all);
    log.AddHandler(&severeOnly);
    EXPECT_TRUE(log.Log(5, "f.cpp", 1, "plain"));
    EXPECT_TRUE(log.LogFormat(6, "f.cpp", 2, "n=%d s=%s", 42, "x"));
    // Longer than a formatted message may be: the text is cut to kMaxFormattedMessage, and
    // LogFormat still returns true.
    const std::string longText(3000, 'y');
    EXPECT_TRUE(log.LogFormat(7, "f.cpp", 3, "%s", longText.c_str()));
    ASSERT_EQ(all.messages.size(), 3u);
    EXPECT_EQ(all.messages[0], "plain");
    EXPECT_EQ(all.messages[1], "n=42 s=x");
    EXPECT_EQ(all.messages[2].size(), logger::kMaxFormattedMessage);
    // The logger passes every record on; thresholds are the handlers' own business.
    EXPECT_EQ(severeOnly.messages.size(), 3u);

    // The cast is unchecked and holds only because slot 0 is the logger's own file handler; a
    // handler added by a test must not be cast this way.
    auto* file = static_cast<CFileLogHandler*>(log.GetHandler(0));
    const QByteArray text = ReadAll(file->CurrentFileName());
    // The fake clock stands on a whole second, hence the ".0". The numbers start at 0, so the
    // third record has 2.
    EXPECT_TRUE(text.contains("Logger name: T\nLevel: INFO\nTime: 09/04/2013 17:05:02.0\nSequence: 0\n"
                              "Source file: f.cpp\nSource line: 1\nMessage: plain\n\n"));
    EXPECT_TRUE(text.contains("Sequence: 2\n"));
}

// Records from several threads reach the file one at a time, with gapless sequence numbers.
TEST(LoggerTest, ThreadsLogThroughOneLock)
{
    QTemporaryDir dir;
    FakeClock clock;
    CLogger log("T", dir.path().toStdString() + "/log", clock.Get());
    constexpr int kThreads = 4;
    constexpr int kRecords = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kRecords; ++i)
                log.LogFormat(5, "t.cpp", static_cast<unsigned>(t), "thread %d record %d", t, i);
        });
    }
    for (std::thread& t : threads)
        t.join();
    const QByteArray text = ReadAll(static_cast<CFileLogHandler*>(log.GetHandler(0))->CurrentFileName());
    EXPECT_EQ(text.count("Logger name: T\n"), kThreads * kRecords);
    // All numbers from 0 to 199 must occur. The line break after the number keeps "Sequence: 1"
    // from being satisfied by "Sequence: 10", and the source line after it shows that the records
    // were not mixed.
    for (int seq = 0; seq < kThreads * kRecords; ++seq)
        EXPECT_TRUE(text.contains(QByteArray("Sequence: ") + QByteArray::number(seq) + "\nSource file: t.cpp"))
            << seq;
}

TEST(LoggerTest, ProcessLoggerWritesBelowTheWorkingFolder)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // Must come before the first GetInstance, because the process logger opens its file below the
    // folder that is current when it is made.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    CLogger* log = CLogger::GetInstance();
    EXPECT_EQ(log, CLogger::GetInstance());
    log->Log(5, "f.cpp", 1, "started");
    // Releases the logger before its file is read and the old working folder restored, so it does
    // not outlive the temporary folder.
    CLogger::ReleaseInstance();
    QDir::setCurrent(previous);
    const QStringList files = QDir(dir.path() + "/log").entryList({"ClienetLog_*.log"}, QDir::Files);
    // Exactly one file also shows that the two GetInstance calls opened one log between them.
    ASSERT_EQ(files.size(), 1);
    QFile f(dir.path() + "/log/" + files.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Logger name: MulitCLog\n"));
}

}  // namespace
