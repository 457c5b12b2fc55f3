/*
 * Checks how command records become notice items and text, and how the device links turn calls
 * into posted records. The notice tests fill a COMMAND_MSG by hand or through LoginLogRecord and
 * compare what FillNotice and NoticeText read from it. The link tests give CBusDeviceLinks a
 * callback that stores each posted record, so the calls can be checked afterwards in the order
 * they were made.
 */
#include "app/mainwnd/mediator/Notices.h"

#include "app/mainwnd/mediator/DeviceLinks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace mainwnd;

TEST(Notices, ItemTakesTypeDeviceChannelAndTimeOfTheRecord)
{
    COMMAND_MSG msg{};
    // Both values have bits above the low byte: 0x1203 must become 0x03 and 0x107 must become
    // 0x07.
    msg.SubType = 0x1203;   // only the low 8 bits are a type
    msg.Channel = 0x107;
    msg.DeviceID = 42;
    msg.Param5 = -1;        // a time past 2038 read as unsigned
    ALARM_NOTICE_ITEM item;
    // Starts at 1 so that the 0 expected below shows FillNotice resets it.
    item.bHandled = 1;
    FillNotice(item, msg, true);
    EXPECT_EQ(item.byAlarmType, 0x03);
    EXPECT_EQ(item.byChannel, 0x07);
    EXPECT_EQ(item.nDevID, 42);
    EXPECT_EQ(item.tTime, int64_t(0xFFFFFFFF));
    EXPECT_EQ(item.bHandled, 0);
    EXPECT_EQ(item.bAlarm, 1);
    FillNotice(item, msg, false);
    EXPECT_EQ(item.bAlarm, 0);
}

TEST(Notices, TextIsReadWithinItsBlock)
{
    COMMAND_MSG msg{};
    const char text[] = "Gerät 7";
    // The size of the array includes the terminating zero, which ends the text here.
    std::memcpy(msg.Text1, text, sizeof text);
    EXPECT_EQ(NoticeText(msg), QString::fromUtf8("Gerät 7"));

    // A block without its terminating zero ends at its last byte, never in the next field.
    std::memset(msg.Text1, 'a', sizeof msg.Text1);
    // A different letter in Text2 makes a read that runs past Text1 visible.
    std::memset(msg.Text2, 'b', sizeof msg.Text2);
    const QString full = NoticeText(msg);
    EXPECT_EQ(full.size(), qsizetype(sizeof msg.Text1));
    EXPECT_FALSE(full.contains(QLatin1Char('b')));
}

TEST(Notices, LoginLineIsAnOperationRecord)
{
    const COMMAND_MSG msg = LoginLogRecord(QStringLiteral("Login System"), QStringLiteral("admin"), 1700000000);
    EXPECT_EQ(msg.SubType, 10);
    EXPECT_EQ(msg.Param5, 1700000000);
    EXPECT_EQ(NoticeText(msg), QStringLiteral("Login System[admin]"));
}

TEST(DeviceLinks, BusFormPostsTheLoginModuleNotifications)
{
    std::vector<COMMAND_MSG> posted;
    CBusDeviceLinks links([&posted](COMMAND_MSG* msg) {
        // Copies the record, so the checks after the calls do not need the pointer to stay valid.
        posted.push_back(*msg);
        return 0;
    });
    links.AddAutoLogin(1);
    links.RemoveAutoLogin(2);
    links.SetDeviceDisconnected(3);
    links.CloseDeviceAndLogout(4, 17, 11);
    ASSERT_EQ(posted.size(), 4u);
    // Listed in the order of the calls above, which use the ids 1 to 4, so entry i belongs to
    // device i + 1.
    const int codes[] = {CMD_AUTO_LOGIN_ADD, CMD_AUTO_LOGIN_REMOVE, CMD_DEVICE_OFFLINE, CMD_LOGOUT_DEVICE};
    for (size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(posted[i].Code, codes[i]);
        EXPECT_EQ(posted[i].Kind, 2);
        EXPECT_EQ(posted[i].DeviceID, int(i + 1));
    }
    EXPECT_EQ(posted[3].Param5, 17);
    EXPECT_EQ(posted[3].SubType, 11);
}

TEST(DeviceLinks, ADeletedDeviceGoesThroughTheCloseFormWhenOneIsGiven)
{
    std::vector<COMMAND_MSG> posted;
    std::vector<std::vector<int>> closed;
    CBusDeviceLinks links(
        [&posted](COMMAND_MSG* msg) {
            posted.push_back(*msg);
            return 0;
        },
        [&closed](int id, int handle, int protocol) { closed.push_back({id, handle, protocol}); });
    links.CloseDeviceAndLogout(4, 17, 11);
    links.RemoveAutoLogin(4);
    // The close callback replaces the posted logout, so only the later removal reaches the bus.
    EXPECT_EQ(closed, (std::vector<std::vector<int>>{{4, 17, 11}}));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].Code, CMD_AUTO_LOGIN_REMOVE);
}

}  // namespace
