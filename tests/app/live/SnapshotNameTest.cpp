// Snapshot file names: device text, channel text, time and extension, names made safe as one
// part of a path, and paths that would not fit the bus's text block refused.
#include "app/live/SnapshotName.h"

#include <gtest/gtest.h>

namespace {

// Month, day, hour, minute and second include single digits, so the expected 20260304_150607 also
// proves the zero padding.
const QDateTime kTime(QDate(2026, 3, 4), QTime(15, 6, 7));

live::SNAPSHOT_SOURCE Source(const QString& name, const QString& address, int channel, bool bmp)
{
    live::SNAPSHOT_SOURCE source;
    source.folder = QStringLiteral("/pics");
    source.deviceName = name;
    source.address = address;
    source.channel = channel;
    source.channelWord = QStringLiteral("Channel");
    source.time = kTime;
    source.bmp = bmp;
    return source;
}

// Channels count from 0 but are written from 1, so channel 2 gives Channel_3. An empty device name
// is replaced by the address. Each forbidden character becomes one underscore: the eight after x,
// plus the joining one, make nine. The name ".." shrinks to a single underscore, and a percent
// sign stays as it is.
TEST(SnapshotName, JoinsDeviceChannelTimeAndExtension)
{
    struct Row {
        const char* name;
        const char* address;
        int channel;
        bool bmp;
        const char* path;
    } rows[] = {
        {"Gate", "10.0.0.1", 2, false, "/pics/Gate_Channel_3-20260304_150607.jpg"},
        {"Gate", "10.0.0.1", 2, true, "/pics/Gate_Channel_3-20260304_150607.bmp"},
        {"", "10.0.0.2", 0, false, "/pics/10.0.0.2_Channel_1-20260304_150607.jpg"},
        {"a/b:c", "", 0, false, "/pics/a_b_c_Channel_1-20260304_150607.jpg"},
        {"..", "", 1, false, "/pics/__Channel_2-20260304_150607.jpg"},
        {"x*?\"<>|\\\t", "", 0, false, "/pics/x_________Channel_1-20260304_150607.jpg"},
        {"100%d", "", 0, false, "/pics/100%d_Channel_1-20260304_150607.jpg"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(QString::fromUtf8(r.path),
                  live::SnapshotName(Source(QString::fromUtf8(r.name), QString::fromUtf8(r.address), r.channel, r.bmp)))
            << r.name;
}

TEST(SnapshotName, APathBeyondTheTextBlockIsRefusedNotCut)
{
    live::SNAPSHOT_SOURCE source = Source(QStringLiteral("Gate"), QString(), 0, false);
    // Bytes of the path other than the folder. The folder is plain ASCII here, so its character
    // count equals its byte count. The slash and the filling letters then bring the path to
    // exactly the limit, which is still accepted.
    const int fixed = live::SnapshotName(source).toUtf8().size() - source.folder.size();
    source.folder = QLatin1Char('/') + QString(live::kMaxSnapshotPathBytes - fixed - 1, QLatin1Char('p'));
    EXPECT_EQ(live::kMaxSnapshotPathBytes, live::SnapshotName(source).toUtf8().size());
    source.folder += QLatin1Char('p');
    EXPECT_TRUE(live::SnapshotName(source).isEmpty());
    // Bytes count, not characters.
    source.folder.chop(2);
    // Removing two letters leaves the path one byte below the limit. The accented letter is one
    // character but two bytes in UTF-8, so the path has as many characters as the limit and one
    // byte more.
    source.folder += QChar(0x00e9);
    EXPECT_TRUE(live::SnapshotName(source).isEmpty());
}

}  // namespace
