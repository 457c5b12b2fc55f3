// The decoder tour block's text fields, the tour list's and settings form's rules, the remote
// editor's code mapping, and the page's outstanding requests.
#include "app/core/records/DeviceRecords.h"
#include "app/tvwall/DecoderTourBlock.h"
#include "app/tvwall/RemoteEntryRules.h"
#include "app/tvwall/TourRequests.h"
#include "app/tvwall/TourRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace tvwall;

// Clearing with memset zeroes the whole block, so counts, flags and text fields start at zero or
// empty and a test sets just what it checks. The block lives on the heap and belongs to the caller
// through the returned pointer.
std::unique_ptr<DECODER_TOUR_CFG> ZeroBlock()
{
    auto block = std::make_unique<DECODER_TOUR_CFG>();
    std::memset(block.get(), 0, sizeof(DECODER_TOUR_CFG));
    return block;
}

// The record has no defined contents until the memset. It is returned by value, so a loop can take
// a fresh one for each row without values left over from the row before.
DECODER_OUTPUT_TOUR ZeroRecord()
{
    DECODER_OUTPUT_TOUR r;
    std::memset(&r, 0, sizeof r);
    return r;
}

TEST(DecoderTourBlockTest, TextsAreReadWithinAndWrittenCutToTheirFields)
{
    DECODER_TOUR_ENTRY e;
    // With no zero byte anywhere in the entry, a reader that looked for a terminator would run on
    // into the next field. The sizes below show that reading stops at the field's own length.
    std::memset(&e, 'x', sizeof e);  // nothing terminated
    EXPECT_EQ(EntryName(e).size(), 32);
    EXPECT_EQ(EntryAddress(e).size(), 64);
    EXPECT_EQ(EntryPassword(e).size(), 32);

    // 11 three-byte characters are 33 bytes: ten fit before the terminator.
    SetEntryName(e, QString(11, QChar(0x5927)));
    EXPECT_EQ(std::strlen(e.name), 30u);
    // Of the 32 bytes, 31 are usable, so a plain byte cut would keep one stray byte of the
    // eleventh character. Reading back ten whole characters shows that the cut falls between
    // characters.
    EXPECT_EQ(EntryName(e), QString(10, QChar(0x5927)));
    SetEntryAddress(e, QString(70, QLatin1Char('1')));
    // The writers keep one byte for the terminator, so the longest stored text is one less than
    // the field: 63 of 64 here and 31 of 32 for the user name.
    EXPECT_EQ(std::strlen(e.address), 63u);
    SetEntryUserName(e, QString(40, QLatin1Char('u')));
    EXPECT_EQ(std::strlen(e.userName), 31u);
    // The password is encoded differently from the name: written the name's way, this character
    // would take two bytes and the comparison below would not match.
    SetEntryPassword(e, QStringLiteral("p\xe9"));  // Latin-1 é is one byte
    EXPECT_STREQ(e.password, "p\xe9");
    // The filler byte survives, so the setters touch their own text fields and leave the reserved
    // bytes as they were.
    EXPECT_EQ(e.reserved1[0], 'x');
}

TEST(DecoderTourBlockTest, EntryCountIsClamped)
{
    DECODER_OUTPUT_TOUR r = ZeroRecord();
    // The stored count comes from the record and may be anything. Negative values become 0 and
    // values above 32 become 32, so the result can bound a loop over the entries: 1000 gives 32
    // and -5 gives none.
    for (auto [stored, walked] : {std::pair{-5, 0}, {0, 0}, {8, 8}, {32, 32}, {1000, 32}}) {
        r.entryCount = stored;
        EXPECT_EQ(EntryCount(r), walked) << stored;
    }
}

TEST(TourRulesTest, RowsFreeEntriesAndDrops)
{
    DECODER_OUTPUT_TOUR r = ZeroRecord();
    r.entryCount = 3;
    // Entries 0 and 2 are in use and entry 1 is a gap. A free entry therefore has to be found by
    // its enabled flag; taking the number of used entries would give 2, which is occupied.
    r.entries[0].enabled = 1;
    r.entries[2].enabled = 1;
    SetEntryName(r.entries[0], QStringLiteral("Gate"));
    SetEntryAddress(r.entries[2], QStringLiteral("10.0.0.9"));
    r.entries[2].remoteChannel = 1;
    EXPECT_EQ(TourRowText(r.entries[0]), QStringLiteral("Gate"));
    // This entry has no name, so the row text falls back to the address and the channel. Channels
    // are stored from zero and shown from one: stored 1 becomes ":2".
    EXPECT_EQ(TourRowText(r.entries[2]), QStringLiteral("10.0.0.9:2"));
    EXPECT_EQ(FirstFreeEntry(r), 1);

    DEVICE_INFO camera;
    std::strcpy(camera.Adress, "192.168.1.20");
    std::strcpy(camera.UserName, "admin");
    std::strcpy(camera.PassWord, "secret");
    camera.Port = 8000;
    // The channel argument counts from zero. It is stored unchanged as 3, while the name made from
    // it shows 4.
    FillEntryFromDevice(r.entries[1], camera, 3);
    const DECODER_TOUR_ENTRY& filled = r.entries[1];
    EXPECT_EQ(filled.enabled, 1);
    EXPECT_EQ(EntryName(filled), QStringLiteral("192.168.1.20:4"));
    EXPECT_EQ(EntryAddress(filled), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(filled.port, 8000);
    EXPECT_EQ(filled.remoteChannel, 3);
    EXPECT_EQ(filled.deviceType, 0);
    EXPECT_STREQ(filled.password, "secret");
    // The drop took the gap, so all three counted entries are enabled and -1 reports that none is
    // left.
    EXPECT_EQ(FirstFreeEntry(r), -1);

    // Entries beyond the count are never offered.
    r.entryCount = 2;
    r.entries[1].enabled = 1;
    EXPECT_EQ(FirstFreeEntry(r), -1);
}

TEST(TourRulesTest, ScreenTexts)
{
    DECODER_OUTPUT_TOUR r = ZeroRecord();
    SetEntryAddress(r.entries[2], QStringLiteral("10.0.0.5"));
    r.entries[2].remoteChannel = 0;
    struct Row {
        int linkMode;
        int current;
        const char* text;
    };
    // Link mode 1 returns the caller's text whatever the current entry is. In mode 0 the current
    // entry decides: 32 and -1 lie just outside the range 0 to 31 and give an empty text, while
    // entry 0 is valid but blank and still gives ":1", an empty address followed by channel 0 plus
    // one.
    const Row rows[] = {{1, 2, "multiple"}, {0, 2, "10.0.0.5:1"}, {0, 32, ""}, {0, -1, ""}, {0, 0, ":1"}};
    for (const Row& row : rows) {
        r.linkMode = row.linkMode;
        r.currentEntry = row.current;
        EXPECT_EQ(ScreenText(r, QStringLiteral("multiple")), QLatin1String(row.text)) << row.current;
    }
}

TEST(TourRulesTest, FormRoundTripKeepsValuesOutsideTheCombos)
{
    struct Row {
        int policy, audioVideo, linkMode, current;
        const char* typed;
        int policyIndex, writtenCurrent;
    };
    const Row rows[] = {
        {-2, 2, 0, 4, nullptr, 0, 4},     // unchanged form writes everything back
        {7, 9, 5, 0, nullptr, -1, 0},     // outside the combos: kept
        {0, 0, 1, 3, "", 2, 0},           // empty entry number: entry 0
        {1, 1, 0, 3, "0", 3, 0},          // below 1: entry 0
    };
    for (const Row& row : rows) {
        DECODER_OUTPUT_TOUR r = ZeroRecord();
        r.decodePolicy = row.policy;
        r.audioVideo = row.audioVideo;
        r.linkMode = row.linkMode;
        r.currentEntry = row.current;
        r.stayTime = 15;
        TourForm form = FormOfRecord(r);
        // The combo position is the policy plus two, so -2 opens at 0 and 1 opens at 3. Policy 7
        // has no position and gives -1, which tells ApplyForm to leave the stored value alone.
        EXPECT_EQ(form.decodePolicy, row.policyIndex) << row.policy;
        // A null pointer means the user typed nothing and the form's own text stands. An empty
        // string is a separate case: the user cleared the box, and entry 0 is written.
        if (row.typed != nullptr)
            form.entryNumber = QLatin1String(row.typed);
        // The form is applied over a copy of the full record, because it cannot carry values that
        // its combos lack. Applied to a blank record, policy 7 would be lost.
        DECODER_OUTPUT_TOUR written = r;
        ApplyForm(written, form);
        EXPECT_EQ(written.decodePolicy, row.policy);
        EXPECT_EQ(written.audioVideo, row.audioVideo);
        EXPECT_EQ(written.linkMode, row.linkMode);
        EXPECT_EQ(written.currentEntry, row.writtenCurrent);
        EXPECT_EQ(written.stayTime, 15);
    }
}

TEST(RemoteEntryRulesTest, CodesOpenAtTheirPositions)
{
    // The index is the stored code and the value is its position in the type list. Several codes
    // share a position, such as 1 and 3 at position 1 or 5 and 6 at position 3, so a position does
    // not lead back to a single code. Codes 10 and 15 have none.
    const int expected[] = {0, 1, 2, 1, 4, 3, 3, 5, 4, 9, -1, 6, 7, 8, 9, -1};
    for (int code = 0; code <= 15; ++code)
        EXPECT_EQ(DeviceTypePosition(code), expected[code]) << code;
    EXPECT_EQ(DeviceTypePosition(-1), -1);
    EXPECT_EQ(DeviceTypeKeys().value(3), QStringLiteral("RtspSony"));
}

TEST(RemoteEntryRulesTest, OpeningAnEntry)
{
    DECODER_TOUR_ENTRY e;
    std::memset(&e, 0, sizeof e);
    SetEntryName(e, QStringLiteral("Lobby"));
    SetEntryAddress(e, QStringLiteral("10.1.1.2"));
    e.port = 8000;
    e.remoteChannel = 5;
    e.streamType = 1;
    e.transport = 1;
    e.presetEnabled = 1;
    e.preset = 12;
    SetEntryUserName(e, QStringLiteral("admin"));
    SetEntryPassword(e, QStringLiteral("pw"));

    // The second argument is the device's channel count. The list is labelled from "1", so the
    // zero-based channel 5 is also its index, and the user sees 6.
    RemoteForm known = OpenEntry(e, 16);
    EXPECT_EQ(known.deviceType, 0);
    EXPECT_EQ(known.channels.size(), 16);
    EXPECT_EQ(known.channels.first(), QStringLiteral("1"));
    EXPECT_EQ(known.channelIndex, 5);
    EXPECT_EQ(known.name, QStringLiteral("Lobby"));
    EXPECT_EQ(known.port, QStringLiteral("8000"));
    EXPECT_TRUE(known.presetEnabled);
    EXPECT_EQ(known.password, QStringLiteral("pw"));

    // With -1 there is no list to choose from, so the channel is given as text instead, counted
    // from one: 5 becomes "6".
    RemoteForm unknown = OpenEntry(e, -1);
    EXPECT_TRUE(unknown.channels.isEmpty());
    EXPECT_EQ(unknown.channelText, QStringLiteral("6"));

    e.deviceType = 3;
    EXPECT_EQ(OpenEntry(e, -1).deviceType, 1);
    e.deviceType = 5;
    RemoteForm sony = OpenEntry(e, -1);
    EXPECT_EQ(sony.deviceType, 3);
    // Opening code 5 leaves the address and name blank although the entry holds both. Code 8 below
    // keeps its address, so the blanking depends on the type.
    EXPECT_TRUE(sony.ip.isEmpty());
    EXPECT_TRUE(sony.name.isEmpty());
    e.deviceType = 8;
    RemoteForm huanghe = OpenEntry(e, -1);
    EXPECT_EQ(huanghe.deviceType, 4);
    EXPECT_EQ(huanghe.ip, QStringLiteral("10.1.1.2"));
    EXPECT_EQ(huanghe.channelText, QStringLiteral("6"));
}

TEST(RemoteEntryRulesTest, DetermineWritesTheFormBack)
{
    DECODER_TOUR_ENTRY e;
    std::memset(&e, 0, sizeof e);
    e.enabled = 1;
    e.deviceType = 5;
    // The form starts from the entry, so fields the test does not set carry the entry's own values
    // into the save.
    RemoteForm form = OpenEntry(e, -1);
    form.name = QStringLiteral("Door");
    form.ip = QStringLiteral("10.0.0.7");
    form.port = QStringLiteral("554");
    form.channelIndex = -1;  // typed into the empty channel box
    form.preset = QString();
    form.userName = QStringLiteral("u");
    form.password = QStringLiteral("p");
    SaveRemoteForm(e, form);
    // The entry receives the list position, not the code it was opened with: code 5 opened at
    // position 3, and 3 is stored.
    EXPECT_EQ(e.deviceType, 3);
    EXPECT_EQ(e.enabled, 1);
    EXPECT_EQ(e.port, 554);
    // Neither a channel index of -1 nor an empty preset text holds a number, and both are written
    // as 0.
    EXPECT_EQ(e.remoteChannel, 0);
    EXPECT_EQ(e.preset, 0);
    EXPECT_EQ(EntryName(e), QStringLiteral("Door"));
    EXPECT_EQ(EntryAddress(e), QStringLiteral("10.0.0.7"));

    // A code the list cannot show stays as it was.
    e.deviceType = 10;
    SaveRemoteForm(e, OpenEntry(e, -1));
    EXPECT_EQ(e.deviceType, 10);
}

TEST(TourRequestsTest, AnswersMoveOnlyTheirRecordIntoTheEditedBlock)
{
    auto edited = ZeroBlock();
    TourRequests requests;
    // Each StartRead hands out a separate block for the worker to fill. The edited block changes
    // only when FinishRead copies the requested record into it.
    DECODER_TOUR_CFG* a = requests.StartRead({11, 1});
    DECODER_TOUR_CFG* b = requests.StartRead({22, 0});
    EXPECT_NE(a, edited.get());
    // The worker fills the request blocks (here: both whole).
    a->outputs[1].stayTime = 11;
    // The values of 99 sit in outputs that were not asked for. If FinishRead copied whole blocks,
    // they would overwrite the other decoder's record in the edited block.
    a->outputs[0].stayTime = 99;
    a->outputs[1].reserved4[3] = 0x5a;
    b->outputs[0].stayTime = 22;
    b->outputs[1].stayTime = 99;
    // FinishRead is not told which request was answered; it takes the oldest one. Answers must
    // therefore arrive in the order the reads were started.
    EXPECT_EQ(requests.FinishRead(true, *edited), (TourTarget{11, 1}));
    EXPECT_EQ(requests.FinishRead(true, *edited), (TourTarget{22, 0}));
    EXPECT_EQ(edited->outputs[1].stayTime, 11);
    EXPECT_EQ(edited->outputs[0].stayTime, 22);
    EXPECT_EQ(edited->outputs[1].reserved4[3], 0x5a);
    EXPECT_FALSE(requests.Pending());
    // An answer with nothing outstanding gives an empty result and no target.
    EXPECT_FALSE(requests.FinishRead(true, *edited).has_value());

    // A failed read leaves the edited record alone.
    DECODER_TOUR_CFG* c = requests.StartRead({11, 1});
    c->outputs[1].stayTime = 77;
    // The failed request is still taken off the queue. Left there, it would be matched with the
    // next answer and keep Pending true at the end of this test.
    requests.FinishRead(false, *edited);
    EXPECT_EQ(edited->outputs[1].stayTime, 11);

    // A write carries a copy: later edits do not reach it.
    DECODER_TOUR_CFG* w = requests.StartWrite({11, 1}, *edited);
    edited->outputs[1].stayTime = 5;
    EXPECT_EQ(w->outputs[1].stayTime, 11);
    // Pending counts writes as well as reads, so the page can stay locked until either is
    // answered.
    EXPECT_TRUE(requests.Pending());
    EXPECT_EQ(requests.FinishWrite(), (TourTarget{11, 1}));
    EXPECT_FALSE(requests.Pending());
}

}  // namespace
