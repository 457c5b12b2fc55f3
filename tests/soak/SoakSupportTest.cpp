// The parts of the soak run that decide things: the world it plays, the faults it draws, the
// answers it reads from the simulator and the sums it reports.
#include "sim/devsim/config/SimConfig.h"
#include "tests/soak/ControlLine.h"
#include "tests/soak/FaultPlan.h"
#include "tests/soak/FaultRunner.h"
#include "tests/soak/RowSignature.h"
#include "tests/soak/SanitizerReports.h"
#include "tests/soak/SoakFigures.h"
#include "tests/soak/SoakUserActions.h"
#include "tests/soak/SoakWorld.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <map>
#include <set>

namespace soak {
namespace {

// The expected sizes follow from dropping the remainder by four and then applying the floor of
// four: 66 loses 2 and gives 64, 3 gives 0 and is raised to 4, and -5 has remainder -1, gives -4
// and is raised too.
TEST(SoakWorld, SizesRoundToWholeFamiliesAboveTheDemoWorld)
{
    const struct {
        int requested;
        int played;
    } rows[] = {{64, 64}, {16, 16}, {66, 64}, {3, 4}, {0, 4}, {-5, 4}};
    for (const auto& row : rows)
        EXPECT_EQ(row.played, WorldSize(row.requested)) << row.requested;
    // Four devices are the demo world itself, so nothing is added: 4 / 4 - 1 is zero devices per
    // family.
    EXPECT_TRUE(WorldDevices(4).isEmpty());
}

TEST(SoakWorld, AddsAQuarterOfEachFamilyThatTheSimulatorAccepts)
{
    // The generated elements go through the simulator's own parser, so an attribute it refuses
    // fails here and not at the start of a long run. WorldDevices returns bare elements, hence the
    // root element put around them.
    devsim::SimConfig config;
    std::string error;
    ASSERT_TRUE(devsim::ParseSimConfig("<DevSim>" + WorldDevices(64).toStdString() + "</DevSim>", &config, &error))
        << error;
    // 64 devices less the demo world's four, which are not in the generated text. This has to be
    // an ASSERT, since the counts below all assume 60 devices.
    ASSERT_EQ(60u, config.devices.size());
    std::map<simproto::Family, int> perFamily;
    // Sets drop duplicates, so a set that ends with 60 entries proves that no two devices share
    // that value.
    std::set<std::string> names, addresses, serials, macs;
    std::set<int> recorderChannels, widths;
    for (const devsim::DeviceConfig& device : config.devices) {
        ++perFamily[device.family];
        names.insert(device.name);
        addresses.insert(device.ip);
        serials.insert(device.serial);
        macs.insert(device.mac);
        // Stops the test before channels[0] is read below, which would be out of bounds on an
        // empty list.
        ASSERT_FALSE(device.channels.empty());
        const bool camera = device.family == simproto::Family::kGt || device.family == simproto::Family::kYoko;
        // Cameras must have exactly one channel. Only recorders feed the set of channel counts, so
        // the check for variety below cannot be met with the help of the cameras' 1.
        if (camera)
            EXPECT_EQ(1u, device.channels.size()) << device.name;
        else
            recorderChannels.insert(static_cast<int>(device.channels.size()));
        widths.insert(device.channels[0].width);
        EXPECT_GT(device.channels[0].subWidth, 0);
        EXPECT_GT(device.record.days, 0) << device.name;
        EXPECT_FALSE(device.alarms.empty()) << device.name;
    }
    // 60 added devices over four families make 15 each; the demo world's own device would be the
    // sixteenth.
    for (const auto& family : perFamily)
        EXPECT_EQ(15, family.second);
    EXPECT_EQ(4u, perFamily.size());
    EXPECT_EQ(60u, names.size());
    EXPECT_EQ(60u, addresses.size());
    EXPECT_EQ(60u, serials.size());
    EXPECT_EQ(60u, macs.size());
    // With 15 recorders in a family the index passes through the whole list of 4, 8 and 16
    // channels, so fewer than three different counts means the mixing is gone.
    EXPECT_GE(recorderChannels.size(), 3u);
    // The four picture entries hold three different widths, 704, 352 and 1280, as 704 appears
    // twice.
    EXPECT_GE(widths.size(), 3u);
    EXPECT_TRUE(widths.count(704));
}

// A drop and a reboot are over by themselves and have an empty end command; the reboot carries its
// length in the start command instead. The other four last until an "off" is sent, so their
// seconds appear in neither command.
TEST(FaultPlan, CommandsStartAndEndEachFault)
{
    const struct {
        FaultKind kind;
        int seconds;
        const char* start;
        const char* end;
    } rows[] = {
        {FaultKind::Drop, 0, "drop Cam", ""},
        {FaultKind::Reboot, 7, "reboot Cam 7", ""},
        {FaultKind::Stall, 4, "stall Cam on", "stall Cam off"},
        {FaultKind::Corrupt, 4, "corrupt Cam on", "corrupt Cam off"},
        {FaultKind::Freeze, 4, "freeze Cam on", "freeze Cam off"},
        {FaultKind::Refuse, 4, "refuse Cam on", "refuse Cam off"},
    };
    for (const auto& row : rows) {
        const Fault fault{QStringLiteral("Cam"), row.kind, row.seconds};
        EXPECT_EQ(QLatin1String(row.start), StartCommand(fault));
        EXPECT_EQ(QLatin1String(row.end), EndCommand(fault));
    }
}

TEST(FaultPlan, NeverPutsASecondFaultOnABusyDevice)
{
    const QStringList devices{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    FaultPlan plan(devices, 7);
    std::set<QString> faulted;
    Fault fault;
    // Three draws without a release must use up all three devices. The insert returns false in
    // `second` when a device comes twice, which is how an overlap shows.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(plan.Next(&fault));
        EXPECT_TRUE(faulted.insert(fault.device).second) << fault.device.toStdString();
        // A drop is a single moment and has no length; the other kinds must stay within the plan's
        // limits, both ends included.
        if (fault.kind == FaultKind::Drop)
            EXPECT_EQ(0, fault.seconds);
        else
            EXPECT_TRUE(fault.seconds >= kFaultMinSeconds && fault.seconds <= kFaultMaxSeconds) << fault.seconds;
    }
    // With every device busy, Next reports false. Once B is released it is the only free device,
    // so the next draw must name it whatever the random numbers say.
    EXPECT_FALSE(plan.Next(&fault));
    plan.Release(QStringLiteral("B"));
    ASSERT_TRUE(plan.Next(&fault));
    EXPECT_EQ(QStringLiteral("B"), fault.device);
}

// A run can be repeated from its seed only if the draws depend on nothing but the seed, the device
// list and the order of calls. Two plans driven in step show this.
TEST(FaultPlan, TheSameSeedDrawsTheSameFaults)
{
    const QStringList devices{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    FaultPlan first(devices, 34), second(devices, 34);
    std::set<FaultKind> kinds;
    for (int i = 0; i < 200; ++i) {
        Fault a, b;
        ASSERT_TRUE(first.Next(&a));
        ASSERT_TRUE(second.Next(&b));
        // Comparing the commands covers device and kind together, and for a reboot the seconds as
        // well.
        EXPECT_EQ(StartCommand(a), StartCommand(b));
        kinds.insert(a.kind);
        // Each device is freed at once, so four devices last for 200 draws. Both plans must
        // release alike, or their sets of free devices would drift apart and the draws with them.
        first.Release(a.device);
        second.Release(b.device);
    }
    // Six is the number of kinds in the command table above: over 200 draws none may be left out.
    EXPECT_EQ(6u, kinds.size());
}

TEST(ControlLine, StatsAnswersGiveTheirCounters)
{
    // `at` throws when a key is absent, so a counter lost in parsing fails the test instead of
    // reading as zero.
    const auto stats = ParseStats(QStringLiteral(
        "OK logins=3 failed=1 frames=1200 bytes=99999 talk=0 ptz=0 sessions=1 streams=2 starts=5 out1=127.0.0.3:37000/ch2/right"));
    EXPECT_EQ(3, stats.at(QStringLiteral("logins")));
    EXPECT_EQ(1200, stats.at(QStringLiteral("frames")));
    EXPECT_EQ(2, stats.at(QStringLiteral("streams")));
    // The value of out1 is an address and a path, not a number, so it gets no entry; the counters
    // before it must still be read. An ERR answer gives an empty map, which a caller can tell from
    // counters that are zero.
    EXPECT_EQ(0u, stats.count(QStringLiteral("out1")));
    EXPECT_TRUE(ParseStats(QStringLiteral("ERR no device X")).empty());
    EXPECT_TRUE(ParseStats(QStringLiteral("ERR no answer")).empty());
}

// The argument of Due is the time since the start in milliseconds, not since the last call. At 100
// commands a second, 40 ms owe 4; asking again at 40 owes none; at 1000 ms the total owed is 100,
// so 96 are left.
TEST(AlarmFlood, RaisesAndClearsAtItsRateAcrossTheDevices)
{
    AlarmFlood flood({QStringLiteral("A"), QStringLiteral("B")}, 100);
    const QStringList first = flood.Due(40);
    ASSERT_EQ(4, first.size());
    // The flood raises the alarm on every device before it clears the first, so alarms on
    // different devices overlap.
    EXPECT_EQ(QStringLiteral("alarm A motion 1 on"), first[0]);
    EXPECT_EQ(QStringLiteral("alarm B motion 1 on"), first[1]);
    EXPECT_EQ(QStringLiteral("alarm A motion 1 off"), first[2]);
    EXPECT_EQ(QStringLiteral("alarm B motion 1 off"), first[3]);
    EXPECT_TRUE(flood.Due(40).isEmpty());
    EXPECT_EQ(96, flood.Due(1000).size());
    EXPECT_EQ(100, flood.Sent());
}

// The rank is share times count, rounded up, and at least 1. Of ten values, 0.5 gives rank 5 while
// 0.51 gives 5.1 and so rank 6. The input is unsorted on purpose: callers need not sort it.
TEST(SoakFigures, PercentilesByNearestRank)
{
    const std::vector<double> values{5, 1, 4, 2, 3, 6, 7, 8, 9, 10};
    const struct {
        double share;
        double expected;
    } rows[] = {{0.0, 1}, {0.1, 1}, {0.5, 5}, {0.51, 6}, {0.99, 10}, {1.0, 10}};
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, Percentile(values, row.share)) << row.share;
    // No values give -1 as a mark for "nothing measured"; a single value is every percentile.
    EXPECT_EQ(-1.0, Percentile({}, 0.5));
    EXPECT_EQ(7.0, Percentile({7}, 0.99));
}

// The difference is divided by the start: (105 - 100) / 100 is 0.05, and a fall is negative. A
// start of zero gives 0, as no share of it exists.
TEST(SoakFigures, GrowthIsAShareOfTheStart)
{
    EXPECT_DOUBLE_EQ(0.05, Growth(100, 105));
    EXPECT_DOUBLE_EQ(-0.5, Growth(100, 50));
    EXPECT_DOUBLE_EQ(0.0, Growth(0, 50));
}

// A quarter holds at least one value, so a series of two compares its two samples. Twelve values
// give quarters of three: 5, 4, 6 has median 5 and 8, 7, 90 has median 8. In a quarter of two the
// lower value is taken, as 100 from 100 and 300.
TEST(SoakFigures, SeriesEndsAreMediansOfTheirQuarters)
{
    const struct {
        std::vector<double> series;
        double first;
        double last;
    } rows[] = {
        {{}, 0, 0},
        {{7}, 7, 7},
        {{1, 9}, 1, 9},
        // One high sample at either end moves neither end.
        {{100, 300, 101, 102, 110, 111, 400, 112}, 100, 112},
        {{5, 4, 6, 50, 50, 50, 50, 50, 9, 8, 7, 90}, 5, 8},
    };
    for (const auto& row : rows) {
        const SeriesEnds ends = EndsOf(row.series);
        EXPECT_EQ(row.first, ends.first) << row.series.size();
        EXPECT_EQ(row.last, ends.last) << row.series.size();
    }
}

// The data race row names the race again in its SUMMARY line and must still count once. The row
// with two reports mixes a runtime error and a race, so both forms are found in one output.
TEST(SanitizerReports, EachReportIsFoundByItsFirstLine)
{
    const struct {
        const char* output;
        int reports;
    } rows[] = {
        {"", 0},
        {"qt.qpa.xcb: could not connect to display\nlogin ok\n", 0},
        {"==12==ERROR: AddressSanitizer: heap-use-after-free on address 0x6\n    #0 0x1 in f\n", 1},
        {"==12==ERROR: LeakSanitizer: detected memory leaks\n", 1},
        {"WARNING: ThreadSanitizer: data race (pid=3)\n  Write of size 8\nSUMMARY: ThreadSanitizer: data race\n", 1},
        {"../app/x.cpp:12:7: runtime error: signed integer overflow\nWARNING: ThreadSanitizer: data race\n", 2},
        // The sanitizer's closing count is not a report of its own.
        {"ThreadSanitizer: reported 1 warnings\n", 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.reports, SanitizerReports(QByteArray(row.output)).size()) << row.output;
}

TEST(ActionTally, OnlyAStartAndStopWithoutAFaultCountsAsSuccess)
{
    const struct {
        ActionOutcome outcome;
        bool underFault;
        bool succeeded;
    } rows[] = {{ActionOutcome::Started, false, false},
                {ActionOutcome::Failed, false, false},
                {ActionOutcome::Stopped, true, false},
                {ActionOutcome::Stopped, false, true}};
    for (const auto& row : rows) {
        // A new tally for each row, so that no row's result rests on an earlier one.
        ActionTally tally;
        tally.Count(UserAction::Talk, row.outcome, row.underFault, QStringLiteral("x"));
        EXPECT_EQ(row.succeeded, tally.SucceededClean(UserAction::Talk)) << static_cast<int>(row.outcome) << row.underFault;
        // The other actions never ran, so none of them succeeded.
        EXPECT_FALSE(tally.SucceededClean(UserAction::Playback));
        EXPECT_FALSE(tally.SucceededClean(UserAction::Download));
    }
}

TEST(ActionTally, CountsEachActionApartAndKeepsTheReasons)
{
    ActionTally tally;
    tally.Count(UserAction::Playback, ActionOutcome::Started, false);
    tally.Count(UserAction::Playback, ActionOutcome::Stopped, false);
    tally.Count(UserAction::Playback, ActionOutcome::Failed, true, QStringLiteral("no result list"));
    tally.Count(UserAction::Download, ActionOutcome::Failed, false, QStringLiteral("no file"));
    EXPECT_EQ(1, tally.Started(UserAction::Playback));
    EXPECT_EQ(1, tally.Stopped(UserAction::Playback));
    EXPECT_EQ(1, tally.Failed(UserAction::Playback));
    // The playback failed under a fault: it counts as failed and keeps its reason, but is not held
    // against the program.
    EXPECT_EQ(0, tally.CleanFailures(UserAction::Playback));
    EXPECT_EQ(1, tally.CleanFailures(UserAction::Download));
    EXPECT_EQ(0, tally.Started(UserAction::Talk));
    // Reasons come in the order they were counted, across all actions, and say when a fault was
    // on.
    EXPECT_EQ((QStringList{QStringLiteral("playback (under a fault): no result list"), QStringLiteral("download: no file")}),
              tally.FailureReasons());
    const QStringList lines = tally.ReportLines();
    // Every action gets a line, even the talk that never ran.
    ASSERT_EQ(kUserActions, lines.size());
    EXPECT_EQ(QStringLiteral("playback: 1 started, 1 stopped, 1 failed (0 on a device without a fault)"), lines[0]);
    EXPECT_EQ(QStringLiteral("download: 0 started, 0 stopped, 1 failed (1 on a device without a fault)"), lines[1]);
}

// A row 40 pixels wide, 2 high: white, a light grey grid line at `grid`, and the text's ink (one
// pixel a letter: 'r' red, 'k' black, 'p' pale red of a smoothed edge) from `at` on in both lines.
QByteArray Row(int grid, int at, const char* ink)
{
    constexpr int kWidth = 40, kHeight = 2;
    // Four bytes a pixel, all 0xff, make the row white; the fourth byte of each pixel stays 0xff.
    QByteArray pixels(kWidth * kHeight * 4, '\xff');
    auto put = [&](int x, int y, uint8_t red, uint8_t green, uint8_t blue) {
        // Rows follow each other without padding, and the bytes of a pixel run blue, green, red.
        // Pixel (8, 1) begins at (40 + 8) * 4 = 192.
        char* pixel = pixels.data() + (y * kWidth + x) * 4;
        pixel[0] = static_cast<char>(blue);
        pixel[1] = static_cast<char>(green);
        pixel[2] = static_cast<char>(red);
    };
    for (int y = 0; y < kHeight; ++y) {
        put(grid, y, 208, 208, 208);
        // A letter not listed, such as a space, leaves the pixel white and still takes up its
        // column, so gaps in the text can be drawn.
        for (int i = 0; ink[i] != '\0'; ++i) {
            if (ink[i] == 'r') put(at + i, y, 255, 0, 0);
            else if (ink[i] == 'k') put(at + i, y, 20, 20, 20);
            else if (ink[i] == 'p') put(at + i, y, 255, 150, 150);
        }
    }
    return pixels;
}

TEST(RowSignature, TheSameTextReadsTheSameWhereverItsColumnBegins)
{
    const QByteArray text = RowSignature(Row(3, 8, "rkp rr"), 40, 2, 10);
    ASSERT_FALSE(text.isEmpty());
    // The second row moves grid line and text right by six pixels and must read the same. The last
    // one only widens the gap between the words, which shows that distances inside the text count.
    const struct {
        QByteArray row;
        bool same;
    } rows[] = {
        {Row(3, 8, "rkp rr"), true},
        {Row(9, 14, "rkp rr"), true},    // the columns moved right: a wider row-number header
        {Row(3, 8, "rkp rk"), false},    // another device's name
        {Row(3, 8, "rkp  rr"), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.same, RowSignature(row.row, 40, 2, 10) == text) << row.row.toHex().left(80).toStdString();
}

TEST(RowSignature, NoInkOrAPictureOfTheWrongSizeGivesNothing)
{
    // The first row holds only its grid line, which must not pass for ink. The second claims 41
    // pixels of width, 328 bytes, for a picture of 320, and is refused before its pixels are read.
    EXPECT_TRUE(RowSignature(Row(5, 0, ""), 40, 2, 10).isEmpty());
    EXPECT_TRUE(RowSignature(Row(5, 8, "rr"), 41, 2, 10).isEmpty());
    EXPECT_TRUE(RowSignature(QByteArray(), 0, 0, 10).isEmpty());
}

}  // namespace
}  // namespace soak
