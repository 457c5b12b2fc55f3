/*
 * Covers small helpers that share no state: code tables, text splitting, time conversion, disk
 * queries, character sets, direction geometry and debug output. Most cases are tables of input and
 * expected result. Output variables are preset to a value the helper would not produce, so that
 * "left unchanged" can be told from "written". Two cases change process-wide state, the disk space
 * provider and the standard error stream, and set it back before they end.
 */
#include "app/core/util/AnsiText.h"
#include "app/core/util/CodeMaps.h"
#include "app/core/util/DebugPrint.h"
#include "app/core/util/DirectionGeometry.h"
#include "app/core/util/DiskQueries.h"
#include "app/core/util/TextSplit.h"
#include "app/core/util/TimeConvert.h"
#include "platform/DiskSpace.h"

#include <gtest/gtest.h>

#include <QTemporaryFile>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

TEST(CodeMaps, OpenVideoErrorsAndStreamEvents)
{
    // Known codes have their own result; an unlisted one such as -42 falls back to -1, which
    // -10009 gives as well.
    const int cases[][2] = {{0, 0}, {-11204, -13}, {-11202, -12}, {-11200, -11},
                            {-10005, -5}, {-10009, -1}, {-42, -1}};
    for (const auto& c : cases) {
        int result = 99;
        MapOpenVideoError(c[0], &result);
        EXPECT_EQ(result, c[1]) << c[0];
    }
    // Goes one step past each end of the range, so 0 and 7 show that anything outside 1 to 6 gives
    // -2.
    for (int event = 0; event <= 7; ++event) {
        int result = 0;
        StreamEventToResult(event, &result);
        EXPECT_EQ(result, (event >= 1 && event <= 6) ? -1 : -2) << event;
    }
}

TEST(CodeMaps, AlarmKindsAndCaptureReasons)
{
    // alarm kind, with-alarm reason, without-alarm reason (-9: unchanged)
    const int cases[][3] = {{0, 11, 1}, {1, 12, 2}, {2, 16, -9}, {3, 15, -9}, {4, -9, -9}};
    for (const auto& c : cases) {
        // Reset before each call: kinds 2 and 3 have a reason only with an alarm, and without one
        // the caller's value must stay as it was.
        int reason = -9;
        AlarmTypeToCaptureReason(c[0], &reason, true);
        EXPECT_EQ(reason, c[1]) << c[0];
        reason = -9;
        AlarmTypeToCaptureReason(c[0], &reason, false);
        EXPECT_EQ(reason, c[2]) << c[0];
    }
    // The reverse mapping joins both variants, so reasons 1 and 11 both give kind 0. Reason 3
    // belongs to no kind and leaves the output alone.
    const int back[][2] = {{1, 0}, {11, 0}, {2, 1}, {12, 1}, {16, 2}, {15, 3}, {3, -9}};
    for (const auto& c : back) {
        int kind = -9;
        CaptureReasonToAlarmType(c[0], &kind);
        EXPECT_EQ(kind, c[1]) << c[0];
    }
}

TEST(TextSplit, HostPortDriveAndPath)
{
    const struct {
        const char* text;
        int result;
        const char* first;
        const char* second;
    } cases[] = {
        {"host:8000", 0, "host", "8000"},
        {"host:", 0, "host", ""},
        {"a:b:c", 0, "a", "b:c"},
        {":80", -1, "old1", "old2"},
        {"noport", -1, "old1", "old2"},
        {"", -1, "old1", "old2"},
    };
    for (const auto& c : cases) {
        // Preset so that the failing rows can show that neither output is touched. The split is at
        // the first colon, so "a:b:c" gives a and b:c; an empty port is accepted, an empty host is
        // not.
        QString first = "old1", second = "old2";
        EXPECT_EQ(SplitHostPort(QString::fromUtf8(c.text), first, second), c.result) << c.text;
        EXPECT_EQ(first, QString::fromUtf8(c.first)) << c.text;
        EXPECT_EQ(second, QString::fromUtf8(c.second)) << c.text;
    }
    // The drive letter comes back in lower case without its colon, and a path without a drive
    // gives an empty string.
    EXPECT_EQ(GetDriveName("D:/Record/x.avi"), "d");
    EXPECT_EQ(GetDriveName("/home/x.avi"), "");

    QString folder, name;
    SplitPath("/a/b/c.avi", folder, name);
    // The folder keeps its last slash, so folder and name put together give the original path
    // again.
    EXPECT_EQ(folder, "/a/b/");
    EXPECT_EQ(name, "c.avi");
    SplitPath("c.avi", folder, name);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(name, "c.avi");

    // Four bytes hold three characters and the terminator; the return value counts characters
    // without the terminator.
    char buf[4];
    EXPECT_EQ(CopyToAscii("abcdef", buf, sizeof(buf)), 3);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(CopyToAscii("ab", buf, sizeof(buf)), 2);
    EXPECT_STREQ(buf, "ab");

    // From /opt/t/bin one step up is /opt/t, and User/a follows from there.
    EXPECT_EQ(ToParentRelativePath("/opt/t/User/a", "/opt/t/bin"), "../User/a");
}

TEST(TimeConvert, RoundTripThroughLocalTime)
{
    // Goes out and back through local time, so the result does not depend on the machine's time
    // zone.
    BrokenDownTime t{2015, 3, 4, 5, 6, 7};
    const uint64_t seconds = DateTimeToTime(t);
    BrokenDownTime back;
    TimeToDateTime(back, int64_t(seconds));
    EXPECT_EQ(back.year, 2015);
    EXPECT_EQ(back.month, 3);
    EXPECT_EQ(back.day, 4);
    EXPECT_EQ(back.hour, 5);
    EXPECT_EQ(back.minute, 6);
    EXPECT_EQ(back.second, 7);
    // Only the low 32 bits count.
    BrokenDownTime wrapped;
    // Adding 2 to the power of 32 leaves the low 32 bits as they were, so the same date must come
    // out.
    TimeToDateTime(wrapped, int64_t(seconds) + (int64_t(1) << 32));
    EXPECT_EQ(wrapped.year, 2015);
}

TEST(DiskQueries, UnitsFailureAndTheMinimumBoundary)
{
    // Replaces the real disk query with fixed figures: 5 GiB in total and 300 MiB free for /rec,
    // failure for any other path.
    platform::SetDiskSpaceProvider([](const std::string& path, platform::DiskSpaceInfo& out) {
        if (path != "/rec")
            return false;
        out.totalBytes = 5ull << 30;
        out.freeBytes = 300ull << 20;
        return true;
    });
    unsigned long long value = 7;
    EXPECT_TRUE(GetDiskSpace(&value, "/rec", DISK_TOTAL_GIB));
    EXPECT_EQ(value, 5u);
    EXPECT_TRUE(GetDiskSpace(&value, "/rec", DISK_FREE_MIB));
    EXPECT_EQ(value, 300u);
    // An unknown unit still counts as success but stores 0, overwriting the 300 from the call
    // before.
    EXPECT_TRUE(GetDiskSpace(&value, "/rec", 2));
    EXPECT_EQ(value, 0u);
    EXPECT_FALSE(GetDiskSpace(&value, "/missing", DISK_FREE_MIB));

    EXPECT_EQ(CheckDiskSpace("/rec", 299), 0);
    EXPECT_EQ(CheckDiskSpace("/rec", 300), -2);  // equal is not above
    EXPECT_EQ(CheckDiskSpace("/missing", 1), -1);
    // The provider is global, so the stub is taken out again before other tests run.
    platform::SetDiskSpaceProvider({});
}

// "中文" in UTF-8 and GBK.
const char kChineseUtf8[] = "\xE4\xB8\xAD\xE6\x96\x87";
// Each character takes two bytes in GBK but three in UTF-8, which is why the size limits below
// count output bytes, not input bytes.
const char kChineseGbk[] = "\xD6\xD0\xCE\xC4";

TEST(AnsiText, Utf8ToAnsiCases)
{
    // The size includes the terminator. With size 4 there is room for three bytes: the first GBK
    // character takes two, the second would need four, so it is left out whole and one byte stays
    // unused.
    const struct {
        const char* name;
        const char* in;
        size_t size;
        const char* expected;
    } cases[] = {
        {"ascii", "Camera 01", 64, "Camera 01"},
        {"chinese", kChineseUtf8, 64, kChineseGbk},
        {"invalid_lead_byte_dropped", "a\x80" "b", 64, "ab"},
        {"missing_character_becomes_question_mark", "a\xE2\x98\x83" "b", 64, "a?b"},
        {"cut_to_size", "abcdef", 4, "abc"},
        {"never_half_a_character", kChineseUtf8, 4, "\xD6\xD0"},
        {"sequence_cut_by_terminator", "ab\xE4\xB8", 64, "ab"},
    };
    for (const auto& c : cases) {
        char out[64];
        // Filled with a letter, so a missing terminator would make the text too long and fail the
        // comparison.
        std::memset(out, 'x', sizeof(out));
        EXPECT_EQ(Utf8ToAnsi(c.in, out, c.size), 0);
        EXPECT_STREQ(out, c.expected) << c.name;
    }
}

TEST(AnsiText, AnsiToUtf8AndCharacterCodecs)
{
    EXPECT_EQ(AnsiToUtf8(kChineseGbk), QString::fromUtf8(kChineseUtf8));
    EXPECT_EQ(AnsiToUtf8("abc"), "abc");
    EXPECT_EQ(AnsiToUtf8("ab\xD6"), "ab");  // a lone lead byte at the end

    // The first three need one, two and three bytes in UTF-8, and 0xFFFF is the largest 16-bit
    // value. The decoder must consume as many bytes as the encoder wrote.
    const uint16_t units[] = {0x41, 0xE9, 0x4E2D, 0xFFFF};
    for (uint16_t unit : units) {
        char encoded[4] = {};
        const int n = Utf8EncodeChar(unit, encoded);
        uint16_t decoded = 0;
        EXPECT_EQ(Utf8DecodeChar(encoded, &decoded), n);
        EXPECT_EQ(decoded, unit);
    }
    uint16_t unit = 0;
    // The byte 0xFF cannot start a UTF-8 sequence, so decoding reports -1.
    EXPECT_EQ(Utf8DecodeChar("\xFF", &unit), -1);
}

TEST(DirectionGeometry, PointsAndSectors)
{
    QPoint points[8];
    // The points run clockwise on the screen from the upper left, since y grows downwards.
    GetDirectionPoints(30, points);
    // b = 30 / 1.5 = 20, f = sqrt(900 - 400) = 22.36 -> 22
    const QPoint expected[8] = {{-20, -22}, {0, -30}, {20, -22}, {30, 0},
                                {20, 22},   {0, 30},  {-20, 22}, {-30, 0}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(points[i], expected[i]) << i;
    // Entry 0 is the centre and the following ones are points on the rim, shifted by the centre.
    // The left sector runs from point 6, lower left, to point 0, upper left, so it passes the end
    // of the array.
    QPoint sector[4];
    GetLeftSector(5, points, sector);
    EXPECT_EQ(sector[0], QPoint(5, 5));
    EXPECT_EQ(sector[1], points[6] + QPoint(5, 5));
    EXPECT_EQ(sector[3], points[0] + QPoint(5, 5));
    GetRightSector(0, points, sector);
    EXPECT_EQ(sector[1], points[2]);
}

// Runs with the debug output on (TAVREN_DEBUG=1 in the test's environment).
TEST(DebugPrint, CutsTextsTo255BytesAndEndsTheLine)
{
    QTemporaryFile capture;
    ASSERT_TRUE(capture.open());
    fflush(stderr);
    // Keeps a copy of the real error stream, because dup2 closes the descriptor it replaces.
    const int saved = dup(STDERR_FILENO);
    ASSERT_GE(dup2(capture.handle(), STDERR_FILENO), 0);
    const std::string longText(400, 'z');
    EXPECT_EQ(DebugPrint("Tavren3.0----%s", longText.c_str()), 0);
    // Put back before the checks, so that a failure message reaches the real stream and not the
    // capture file.
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The duplicated descriptor shares its file position, which now stands at the end of the
    // written text.
    capture.seek(0);
    const QByteArray written = capture.readAll();
    // The full text would be 13 + 400 bytes. It is cut to 255, leaving 242 of the z letters, and
    // the line end makes 256.
    EXPECT_EQ(written.size(), 256);
    EXPECT_TRUE(written.startsWith("Tavren3.0----zzz"));
    EXPECT_TRUE(written.endsWith("zzz\n"));
}

}  // namespace
