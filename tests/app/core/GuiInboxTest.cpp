/*
 * Checks an inbox that keeps one message per ID and hands them out by ID or lowest first. Taking a
 * message leaves its node as a spare for a later Put, up to a fixed bound. The tests therefore
 * compare whole messages byte by byte, so that anything left from a node's earlier use would show,
 * and watch the spare count to see when nodes are reused.
 */
#include "app/core/GuiInbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Every byte set from `seed`, so a reused node that kept any old field shows.
COMMAND_MSG Filled(int seed)
{
    COMMAND_MSG msg;
    std::memset(&msg, seed & 0xff, sizeof msg);
    // Code holds the full seed, because the byte pattern alone repeats after 256 values.
    msg.Code = seed;
    return msg;
}

bool SameBytes(const COMMAND_MSG& a, const COMMAND_MSG& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(GuiInbox, ReusedNodesCarryOnlyTheNewMessage)
{
    CGuiInbox inbox;
    inbox.Put(1, Filled(0x11));
    inbox.Put(2, Filled(0x22));
    COMMAND_MSG out{};
    ASSERT_TRUE(inbox.TakeFirst(&out));
    ASSERT_TRUE(inbox.Take(2, &out));
    // Both emptied nodes are kept, whichever way their message was taken.
    EXPECT_EQ(2u, inbox.SpareNodes());

    // Ids out of order on reused nodes still come out lowest first.
    const int ids[] = {9, 3, 5};
    for (int id : ids)
        inbox.Put(id, Filled(0x40 + id));
    // Three messages used up the two spares, so the third needed a new node.
    EXPECT_EQ(0u, inbox.SpareNodes());
    for (int id : {3, 5, 9}) {
        ASSERT_TRUE(inbox.TakeFirst(&out));
        EXPECT_TRUE(SameBytes(Filled(0x40 + id), out)) << "id " << id;
    }
    EXPECT_FALSE(inbox.TakeFirst(&out));
    EXPECT_EQ(0u, inbox.Size());
}

// A second Put under the same ID replaces the message instead of queuing behind it, so the size
// stays 1 and a second Take finds nothing.
TEST(GuiInbox, RepeatedIdReplacesWithOrWithoutSpareNodes)
{
    struct Case {
        const char* name;
        bool spareFirst;
    };
    const Case cases[] = {{"fresh node", false}, {"reused node", true}};
    for (const auto& c : cases) {
        CGuiInbox inbox;
        COMMAND_MSG out{};
        // Putting and taking two messages first leaves two spares, enough for both Puts of ID 7 to
        // find one.
        if (c.spareFirst) {
            inbox.Put(100, Filled(1));
            inbox.Put(101, Filled(1));
            ASSERT_TRUE(inbox.Take(100, &out));
            ASSERT_TRUE(inbox.Take(101, &out));
        }
        inbox.Put(7, Filled(0x31));
        inbox.Put(7, Filled(0x32));
        EXPECT_EQ(1u, inbox.Size()) << c.name;
        ASSERT_TRUE(inbox.Take(7, &out)) << c.name;
        EXPECT_TRUE(SameBytes(Filled(0x32), out)) << c.name;
        EXPECT_FALSE(inbox.Take(7, &out)) << c.name;
    }
}

TEST(GuiInbox, MissingIdLeavesTheOutputAlone)
{
    CGuiInbox inbox;
    inbox.Put(1, Filled(0x11));
    // The output starts with a known pattern, so any byte written by the failed Take would be
    // noticed.
    COMMAND_MSG out = Filled(0x55);
    EXPECT_FALSE(inbox.Take(2, &out));
    EXPECT_TRUE(SameBytes(Filled(0x55), out));
    EXPECT_EQ(1u, inbox.Size());
}

TEST(GuiInbox, SpareNodesStopAtTheBound)
{
    // Ten more than the bound, so that emptying the inbox has nodes it must let go.
    constexpr int kBurst = static_cast<int>(CGuiInbox::kMaxSpareNodes) + 10;
    CGuiInbox inbox;
    for (int id = 1; id <= kBurst; ++id)
        inbox.Put(id, Filled(id));
    COMMAND_MSG out{};
    int taken = 0;
    while (inbox.TakeFirst(&out)) {
        // IDs start at 1 and each Code equals its ID, so the order can be checked by counting.
        ASSERT_EQ(taken + 1, out.Code);
        ++taken;
    }
    EXPECT_EQ(kBurst, taken);
    EXPECT_EQ(CGuiInbox::kMaxSpareNodes, inbox.SpareNodes());

    // The next burst draws on the kept nodes before allocating.
    for (int id = 1; id <= 20; ++id)
        inbox.Put(id, Filled(id));
    EXPECT_EQ(CGuiInbox::kMaxSpareNodes - 20, inbox.SpareNodes());
}

}  // namespace
