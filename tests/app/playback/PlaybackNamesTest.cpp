// Snapshot, clip and download names, and the texts of result and download rows.
#include <gtest/gtest.h>

#include "app/playback/PlaybackConstants.h"
#include "app/playback/PlaybackNames.h"

namespace {

using namespace playback;

// The hour, minute and second are all below ten, so the expected names also prove the zero
// padding: 9:5:7 must read 090507.
const QDateTime kMarch3(QDate(2015, 3, 3), QTime(9, 5, 7));

// Builds the source that the rows then vary. The expected names print channel 1 as 2, because
// channels count from 0 inside and from 1 in names, while cell 4 is printed unchanged.
CAPTURE_SOURCE Capture(int kind, bool local)
{
    CAPTURE_SOURCE s;
    s.kind = kind;
    s.localFile = local;
    s.deviceName = QStringLiteral("Gate");
    s.channel = 1;
    s.cell = 4;
    s.time = kMarch3;
    s.folder = QStringLiteral("/pics");
    return s;
}

TEST(PlaybackNames, CaptureNames)
{
    struct Row {
        CAPTURE_SOURCE source;
        const char* expected;
    };
    // Format stays at its default here and gives .h264, while netClip below sets format 1 and gets
    // .avi. For snapshots the same switch turns .jpg into .bmp.
    CAPTURE_SOURCE localClip = Capture(kCaptureClip, true);
    localClip.cell = 0;
    localClip.byFile = true;
    localClip.playerIndex = 3;
    CAPTURE_SOURCE bmp = Capture(kCaptureSnapshot, false);
    bmp.format = 1;
    CAPTURE_SOURCE netClip = Capture(kCaptureClip, false);
    netClip.format = 1;
    CAPTURE_SOURCE localShot = Capture(kCaptureSnapshot, true);
    CAPTURE_SOURCE slash = Capture(kCaptureSnapshot, false);
    // Each slash in a device name must become an underscore. Otherwise "../a/b" would be read as
    // folders and the picture would land outside /pics.
    slash.deviceName = QStringLiteral("../a/b");
    const Row rows[] = {
        {Capture(kCaptureSnapshot, false), "/pics/Gate_2_4CapTime_20150303_090507.jpg"},
        {bmp, "/pics/Gate_2_4CapTime_20150303_090507.bmp"},
        {localShot, "/pics/WndNo_4CapTime_20150303_090507.jpg"},
        {localClip, "/pics/3_Local_WndNo_0_StartTime_20150303_090507.h264"},
        {netClip, "/pics/Net_Gate_2_4_StartTime_20150303_090507.avi"},
        {slash, "/pics/.._a_b_2_4CapTime_20150303_090507.jpg"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CaptureFileName(row.source), QLatin1String(row.expected));
}

TEST(PlaybackNames, OtherKindsAndLongPathsGiveNoName)
{
    // A kind that is neither snapshot nor clip gives an empty name, so callers have to check for
    // empty before they write a file.
    EXPECT_TRUE(CaptureFileName(Capture(5, false)).isEmpty());
    CAPTURE_SOURCE longName = Capture(kCaptureSnapshot, false);
    // With the folder in front and the cell, time and extension behind, the path comes to 287
    // characters. It is refused whole rather than cut.
    longName.deviceName = QString(250, QLatin1Char('x'));
    EXPECT_TRUE(CaptureFileName(longName).isEmpty());
    DOWNLOAD_NAME_SOURCE download;
    // Here the folder is the long part and the device name is short, so the limit applies to the
    // whole path and not just to the file name.
    download.folder = QString(250, QLatin1Char('d'));
    download.deviceName = QStringLiteral("Gate");
    download.begin = kMarch3;
    EXPECT_TRUE(DownloadFileName(download).isEmpty());
}

TEST(PlaybackNames, DownloadNamesAndExtensions)
{
    DOWNLOAD_NAME_SOURCE s;
    s.folder = QStringLiteral("/rec");
    s.deviceName = QStringLiteral("Gate");
    s.channel = 1;
    s.begin = QDateTime(QDate(2013, 5, 7), QTime(8, 9, 10));
    EXPECT_EQ(DownloadFileName(s), QStringLiteral("/rec/00_Gate_2_20130507_080910.h264"));
    // The same source is reused, so folder and time carry over. The protocol fills the two-digit
    // prefix (00 before, 11 now), and record type 1 turns the extension into .avi.
    s.protocolId = 11;
    s.deviceName = QStringLiteral("SK-NVR-Hall");
    s.channel = 0;
    s.recordType = 1;
    EXPECT_EQ(DownloadFileName(s), QStringLiteral("/rec/11_SK-NVR-Hall_1_20130507_080910.avi"));

    struct Row {
        bool picture;
        int recordType;
        int protocol;
        const char* ext;
    };
    // A picture is .jpg whatever the other two values are. For video, type 1 gives .avi, except
    // that protocol 4 still gives .h264.
    const Row rows[] = {{true, 1, 0, ".jpg"}, {true, 0, 4, ".jpg"}, {false, 1, 0, ".avi"},
                        {false, 1, 4, ".h264"}, {false, 0, 0, ".h264"}};
    for (const Row& row : rows)
        EXPECT_EQ(DownloadExtension(row.picture, row.recordType, row.protocol), QLatin1String(row.ext));
}

TEST(PlaybackNames, RowTexts)
{
    EXPECT_EQ(CameraText(QStringLiteral("Gate"), 1), QStringLiteral("Gate:2"));
    // Download rows show the time without zero padding, unlike the result rows below, which print
    // 08:09:10 for the same moment.
    EXPECT_EQ(DownloadTimeText(QDateTime(QDate(2013, 5, 7), QTime(8, 9, 10))), QStringLiteral("2013.5.7 8:9:10"));
    const struct {
        int perMille;
        // The tenth is shown just when it is not zero: 453 gives 45.3%, 5 gives 0.5%, but 1000
        // gives 100% and not 100.0%.
        const char* text;
    } percents[] = {{453, "45.3%"}, {1000, "100%"}, {0, "0%"}, {5, "0.5%"}};
    for (const auto& row : percents)
        EXPECT_EQ(PercentText(row.perMille), QLatin1String(row.text));
    EXPECT_EQ(ResultRowText(QDateTime(QDate(2013, 5, 7), QTime(8, 9, 10)), QDateTime(QDate(2013, 5, 7), QTime(8, 19, 10)),
                            1024),
              QStringLiteral("08:09:10---08:19:10(1024)"));
    EXPECT_EQ(RangeText(QDateTime(QDate(2013, 5, 7), QTime(0, 0)), QDateTime(QDate(2013, 5, 7), QTime(23, 59, 59))),
              QStringLiteral("2013.05.07 00:00:00-2013.05.07 23:59:59"));
}

}  // namespace
