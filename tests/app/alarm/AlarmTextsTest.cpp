// Row, search and notice texts; without a language file every key stands for its text.
#include "app/alarm/AlarmConstants.h"
#include "app/alarm/AlarmTexts.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <optional>

using namespace alarms;

namespace {

// The text functions are called directly with hand-made notices and compared with complete
// strings, so separators and spaces count as well. This helper fills the fields those functions
// are given to work on: type, channel and time. Since keys come back untranslated, an expected
// text shows which key was chosen and whether a channel part is present. Channel indexes count
// from zero and appear one higher in the texts.
ALARM_NOTICE_ITEM Item(int type, int channel, int64_t time = 0)
{
    ALARM_NOTICE_ITEM item;
    item.byAlarmType = static_cast<uint8_t>(type);
    item.byChannel = static_cast<uint8_t>(channel);
    item.tTime = time;
    return item;
}

TEST(AlarmTextsTest, RowTextsHaveAChannelPartForTypesZeroToThree)
{
    struct Row {
        int type;
        const char* expected;
    };
    // A type without a text of its own, such as 9, still gives the device part and its closing
    // dot.
    const Row rows[] = {
        {kAlarmSensor, "Alarm.Device[Gate].Alarm.Channel[3].Alarm.AlarmSensor"},
        {kMotion, "Alarm.Device[Gate].Alarm.Channel[3].Alarm.Motion"},
        {kShelter, "Alarm.Device[Gate].Alarm.Channel[3].Alarm.Shelter"},
        {kVideoLost, "Alarm.Device[Gate].Alarm.Channel[3].Alarm.Lost"},
        {kDiskFull, "Alarm.Device[Gate].Alarm.DiskFul"},
        {kSoundDetect, "Alarm.Device[Gate].Alarm.SoundDetect"},
        {kDisconnect, "Alarm.Device[Gate].Alarm.Disconnect"},
        {9, "Alarm.Device[Gate]."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QString::fromUtf8(row.expected), AlarmRowText(Item(row.type, 2), QStringLiteral("Gate"))) << row.type;
    EXPECT_EQ(QString(), AlarmRowText(Item(kMotion, 2), std::nullopt));
}

TEST(AlarmTextsTest, ViewsListTheirFamilies)
{
    struct Row {
        int view;
        int kind;
        bool shown;
    };
    // Kind 8 belongs to no family, not even the view for the others. The operation and search
    // views take no live alarms, so motion is refused there.
    const Row rows[] = {
        {kViewMotion, kMotion, true},      {kViewMotion, kAlarmSensor, false}, {kViewSensor, kAlarmSensor, true},
        {kViewVideoLost, kVideoLost, true}, {kViewOther, kShelter, true},       {kViewOther, kDiskFull, true},
        {kViewOther, kSoundDetect, true},   {kViewOther, kDisconnect, true},    {kViewOther, kMotion, false},
        {kViewOther, 8, false},             {kViewOperations, kMotion, false},  {kViewSearch, kMotion, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.shown, ViewShowsKind(row.view, row.kind)) << row.view << " " << row.kind;
}

TEST(AlarmTextsTest, NoticeTexts)
{
    // The time is made from local time and printed as local time, so the expected 14:05:09 holds
    // in any time zone.
    const int64_t time = QDateTime(QDate(2026, 3, 10), QTime(14, 5, 9)).toSecsSinceEpoch();
    struct Row {
        int type;
        const char* expected;
    };
    // A sensor alarm names an alarm channel and the camera alarms a numbered channel, while disk
    // errors and disconnections end with the device. The unknown type 12 loses its bracketed part
    // but keeps the space before the time.
    const Row rows[] = {
        {kAlarmSensor, "[Alarm.AlarmSensor] 14:05:09 Gate_Alarm.Alarm Channel1"},
        {kMotion, "[Alarm.Motion] 14:05:09 Gate_Alarm.ChannelNo1"},
        {kVideoLost, "[Alarm.Lost] 14:05:09 Gate_Alarm.ChannelNo1"},
        {kDiskError, "[Alarm.DiskError] 14:05:09 Gate"},
        // The disconnection rolls with its type like every other alarm.
        {kDisconnect, "[Alarm.Disconnect] 14:05:09 Gate"},
        {12, " 14:05:09 Gate"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QString::fromUtf8(row.expected), NoticeText(Item(row.type, 0, time), QStringLiteral("Gate"))) << row.type;
    // Without a device name the type goes too, although motion has a text; only the time is left
    // between its spaces.
    EXPECT_EQ(QStringLiteral(" 14:05:09 "), NoticeText(Item(kMotion, 0, time), std::nullopt));
}

TEST(AlarmTextsTest, SearchRowsLeaveTheChannelOutForDeviceWideTypes)
{
    EXPECT_EQ(QStringLiteral("Alarm.Device[Gate].Alarm.Channel[4].Motion"),
              SearchRowText(kMotion, 3, QStringLiteral("Gate"), QStringLiteral("Motion")));
    // Channel 3 is passed in for these types as well, and must not show.
    for (int type : {kDiskFull, kDiskError, kDisconnect})
        EXPECT_EQ(QStringLiteral("Alarm.Device[Gate].T"), SearchRowText(type, 3, QStringLiteral("Gate"), QStringLiteral("T")));
}

}  // namespace

namespace {

// The time of day of one second is kept for the next alarm of that second, never for another.
TEST(AlarmTextsTest, TimeOfDayFollowsEverySecond)
{
    // The second value repeats the first and may use the kept text. The fourth returns to an
    // earlier second after another came between, and the fifth is exactly 3600 seconds later, so
    // minutes and seconds agree and only the hour tells them apart.
    const int64_t times[] = {1700000000, 1700000000, 1700000001, 1700000000, 1700003600, 0};
    for (int64_t t : times)
        EXPECT_EQ(TimeOfDay(t), QDateTime::fromSecsSinceEpoch(t).toString(QStringLiteral("hh:mm:ss"))) << t;
}

}  // namespace
