// The device tree's context menu: a row per node type, login state, protocol, device type,
// address kind and talk.
#include "app/live/TreeMenu.h"

#include "app/live/LiveConstants.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Codes(const live::TREE_MENU_NODE& node)
{
    std::vector<int> codes;
    for (const live::TREE_MENU_ENTRY& entry : live::TreeMenuEntries(node))
        codes.push_back(entry.code);
    return codes;
}

// A device node that exists, with everything else left at its defaults: no talk and no second
// login. Tests change single fields on the returned copy.
live::TREE_MENU_NODE Device(int state, int protocol, int type, int addressKind = 0)
{
    live::TREE_MENU_NODE node;
    node.nodeType = live::kNodeDevice;
    node.deviceExists = true;
    node.state = state;
    node.protocol = protocol;
    node.deviceType = type;
    node.addressKind = addressKind;
    return node;
}

TEST(TreeMenu, EntriesFollowNodeProtocolTypeAddressAndState)
{
    // Names for the plain numbers that the menu code compares: the first two are device types, the
    // next two login states. State 0, used directly in the rows, is logged out.
    constexpr int kRecorder = 1;
    constexpr int kCamera = 2;
    constexpr int kOnline = 2;
    constexpr int kOffline = 3;
    live::TREE_MENU_NODE talker = Device(kOnline, 9, kRecorder);
    talker.talkChannels = 1;
    // A copy that differs from talker only in the running talk, so the text check at the end
    // isolates that one flag.
    live::TREE_MENU_NODE talking = talker;
    talking.talking = true;
    // Address kind 3 removes 300, 301, 303 and 307 from the protocol 0 recorder's menu. The second
    // login flag brings back 300 and 301 only.
    live::TREE_MENU_NODE cloudConfigured = Device(kOnline, 0, kRecorder, 3);
    cloudConfigured.secondLoginFlag = 1;
    // State, protocol and type keep their defaults: a channel's entries need only an existing
    // device, and without one the menu is empty.
    live::TREE_MENU_NODE channel;
    channel.nodeType = live::kNodeChannel;
    channel.deviceExists = true;
    live::TREE_MENU_NODE goneChannel = channel;
    goneChannel.deviceExists = false;
    live::TREE_MENU_NODE videoChannel = channel;
    videoChannel.nodeType = live::kNodeVideoChannel;
    // Here deviceExists is not set, and the group still gets its three entries, because a video
    // group does not stand for one device.
    live::TREE_MENU_NODE videoGroup;
    videoGroup.nodeType = live::kNodeVideoGroup;
    live::TREE_MENU_NODE area;
    area.nodeType = live::kNodeGroup;
    live::TREE_MENU_NODE alarmOut;
    alarmOut.nodeType = live::kNodeAlarmOut;

    struct Row {
        const char* name;
        live::TREE_MENU_NODE node;
        // Codes in menu order. The camera and recorder rows show that type matters as much as
        // protocol: online with protocol 12, a recorder offers 303 and 309 while a camera offers
        // nothing.
        std::vector<int> codes;
    } rows[] = {
        {"video group", videoGroup, {312, 313, 317}},
        {"channel", channel, {305, 306}},
        {"channel of a gone device", goneChannel, {}},
        {"video-group channel", videoChannel, {305, 306, 316}},
        {"area group", area, {}},
        {"alarm output", alarmOut, {}},
        {"logged-out camera", Device(0, 9, kCamera), {305, 306}},
        {"logged-out camera, protocol 12", Device(0, 12, kCamera), {}},
        {"logged-out recorder", Device(0, 9, kRecorder), {}},
        {"offline recorder", Device(kOffline, 9, kRecorder), {}},
        {"online camera, protocol 1", Device(kOnline, 1, kCamera), {301}},
        {"online recorder, protocol 1", Device(kOnline, 1, kRecorder), {}},
        {"online recorder, protocol 0", Device(kOnline, 0, kRecorder), {300, 301, 303, 307, 308, 309}},
        {"online recorder, protocol 0, cloud", Device(kOnline, 0, kRecorder, 3), {308, 309}},
        {"online recorder, protocol 0, cloud, configured", cloudConfigured, {300, 301, 308, 309}},
        {"online type-3 camera, protocol 0", Device(kOnline, 0, 3), {305, 306}},
        {"online recorder, protocol 10", Device(kOnline, 10, kRecorder), {301, 303, 307, 308, 309}},
        {"online recorder, protocol 6", Device(kOnline, 6, kRecorder), {307, 308, 309}},
        {"online recorder, protocol 12", Device(kOnline, 12, kRecorder), {303, 309}},
        {"online camera, protocol 12", Device(kOnline, 12, kCamera), {}},
        {"online camera, protocol 9", Device(kOnline, 9, kCamera), {305, 306}},
        {"talk offered", talker, {302, 303, 307, 308, 309}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.codes, Codes(r.node)) << r.name;

    // Talk leads the menu as code 302 when the device has talk channels, so index 0 is the talk
    // entry. Its text changes from start to stop while a talk is running.
    EXPECT_STREQ("Dev.StartTalk", live::TreeMenuEntries(talker)[0].key);
    EXPECT_STREQ("Dev.StopTalk", live::TreeMenuEntries(talking)[0].key);
    EXPECT_STREQ("Dev.Open All MainStream", live::TreeMenuEntries(Device(kOnline, 9, kRecorder))[1].key);
}

}  // namespace
