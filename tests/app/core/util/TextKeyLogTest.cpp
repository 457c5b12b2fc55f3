// The record of text keys asked: each key once, in the order first asked, from any thread.
#include "app/core/util/TextKeyLog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <thread>
#include <vector>

namespace {

// A file that can't be opened gives an empty list. SkipEmptyParts drops the empty piece that split
// leaves after the final line end.
QStringList Lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(TextKeyLog, RecordsEachKeyOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keys.txt"));
    // The file is read while the log still exists, so Note must have put its line on disk by the
    // time it returns.
    CTextKeyLog log(path);
    for (const char* key : {"Tip.Success!", "OK", "Tip.Success!", "", "Dev.Name", "OK"})
        log.Note(QString::fromUtf8(key));
    EXPECT_EQ((QStringList{QStringLiteral("Tip.Success!"), QStringLiteral("OK"), QStringLiteral("Dev.Name")}), Lines(path));
}

TEST(TextKeyLog, ThreadsAskingTheSameKeysRecordThemOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keys.txt"));
    CTextKeyLog log(path);
    std::vector<std::thread> threads;
    // i % 50 makes each thread ask the same 50 keys four times, so 800 calls from four threads
    // must end in 50 lines. Looking a key up and recording it has to be one step for that, or two
    // threads could both find it new.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log] {
            for (int i = 0; i < 200; ++i)
                log.Note(QStringLiteral("Key.%1").arg(i % 50));
        });
    }
    // All threads must have ended before the file is counted and before the log they refer to goes
    // away.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(50, Lines(path).size());
}

}  // namespace
