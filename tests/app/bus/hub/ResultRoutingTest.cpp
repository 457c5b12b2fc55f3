/*
 * Checks the table that picks a receiver from a result's kind, code and sub-type. The tests call
 * the routing function directly, without a hub or registered receivers. Replies and notifications
 * have separate tables because the same code can mean different things in each.
 */
#include "app/bus/hub/ResultRouting.h"

#include <gtest/gtest.h>

namespace {

using hub::Receiver;

TEST(ResultRoutingTest, RepliesGoToTheirOwnerByCode)
{
    struct Row {
        int code;
        Receiver receiver;
    };
    // Replies are routed by code, with the sub-type left at 0. Neighbouring codes can differ: 152
    // and 158 reach the live handle, while 155 and 160 between and after them reach nobody.
    const Row rows[] = {
        {152, Receiver::RealPlayHandle},    {158, Receiver::RealPlayHandle},   {202, Receiver::RealPlayHandle},
        {272, Receiver::RealPlayHandle},    {353, Receiver::RealPlayHandle},   {252, Receiver::MonitorOptionPtz},
        {257, Receiver::MonitorOptionPtz},  {261, Receiver::MonitorOptionPtz}, {262, Receiver::RemoteConfigGet},
        {263, Receiver::RemoteConfigSet},   {264, Receiver::ConfigureHandle},  {265, Receiver::ConfigureHandle},  {273, Receiver::ConfigureHandle},
        {274, Receiver::DevicePageChange},  {275, Receiver::DevicePageOverNet}, {402, Receiver::PlaybackReply},
        {408, Receiver::PlaybackReply},
        // The open result comes as a notification; these have no receiver at all.
        {160, Receiver::None}, {155, Receiver::None}, {258, Receiver::None},
        {407, Receiver::None}, {409, Receiver::None}, {0, Receiver::None},   {-1, Receiver::None},
    };
    for (const Row& row : rows)
        EXPECT_EQ(hub::RouteResult(hub::kKindReply, row.code, 0), row.receiver) << "code " << row.code;
}

TEST(ResultRoutingTest, NotificationsGoByCodeAndSubType)
{
    struct Row {
        int code;
        int subType;
        Receiver receiver;
    };
    // Code 5 is the one listed with several sub-types: 10 goes to the operation log, 3 and 0 to
    // the alarm notice. Codes 0 and 16 lie outside the routed range.
    const Row rows[] = {
        {1, 0, Receiver::RealPlayHandle},  {2, 0, Receiver::AlarmHandle},       {3, 0, Receiver::RealPlayHandle},
        {5, 10, Receiver::OperationLog},   {5, 3, Receiver::AlarmNotice},       {5, 0, Receiver::AlarmNotice},
        {7, 0, Receiver::PlaybackEvent},   {8, 0, Receiver::SaveDevice},        {9, 0, Receiver::DevicePageSearch},
        {12, 40, Receiver::Volume},        {13, 0, Receiver::DecodePassword},   {14, 0, Receiver::RealPlayHandle},
        {15, 0, Receiver::MonitorOptionDevice}, {0, 0, Receiver::None},         {16, 0, Receiver::None},
    };
    for (const Row& row : rows)
        EXPECT_EQ(hub::RouteResult(hub::kKindNotification, row.code, row.subType), row.receiver)
            << "code " << row.code << " sub-type " << row.subType;
}

TEST(ResultRoutingTest, RequestsAndUnknownKindsGoNowhere)
{
    // Code 152 has a receiver as a reply, and code 1 has one as a notification, so it is the kind
    // alone that stops these two.
    EXPECT_EQ(hub::RouteResult(hub::kKindRequest, 152, 0), Receiver::None);
    EXPECT_EQ(hub::RouteResult(3, 1, 0), Receiver::None);
}

}  // namespace
