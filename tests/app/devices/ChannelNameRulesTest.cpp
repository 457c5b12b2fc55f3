// Channel-name rules: pages, editable edits, names read and written in the block.
#include "app/devices/ChannelNameRules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ChannelNameRulesTest, EditablePairsByCountAndPage)
{
    // A page shows 16 pairs. With 20 channels the first page can edit 16 and the second 20 - 16 =
    // 4; with 40 the second page still stops at its own 16.
    struct Row {
        int count;
        bool firstPage;
        int editable;  // edits from pair 0 that can be edited
    } rows[] = {{8, true, 8}, {8, false, 0}, {20, true, 16}, {20, false, 4}, {40, false, 16}, {0, true, 0}};
    for (const Row& r : rows) {
        int editable = 0;
        for (int pair = 0; pair < 16; ++pair)
            editable += devices::PairEditable(pair, r.firstPage, r.count) ? 1 : 0;
        EXPECT_EQ(r.editable, editable) << r.count << " " << r.firstPage;
    }
    // The second page starts at channel 16, so its pair 4 is channel 20.
    EXPECT_EQ(4, devices::PairChannel(4, true));
    EXPECT_EQ(20, devices::PairChannel(4, false));
}

TEST(ChannelNameRulesTest, ShortenedNameLeavesNoOldBytes)
{
    KD_CHANNELNAME_CFG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    // Set beforehand to show that storing a name leaves the channel's index alone.
    cfg.Channels[1].Index = 1;
    devices::StoreChannelName(cfg, 1, QStringLiteral("Hall-Wide-Angle"));
    devices::StoreChannelName(cfg, 1, QStringLiteral("Hall"));
    EXPECT_STREQ("Hall", cfg.Channels[1].Name);
    // "Hall" fills bytes 0 to 3. Everything after it must be zero, or the end of the longer name
    // would stay in the block behind the terminator.
    for (int i = 4; i < 128; ++i)
        EXPECT_EQ('\0', cfg.Channels[1].Name[i]) << i;
    EXPECT_EQ(1, cfg.Channels[1].Index);
}

TEST(ChannelNameRulesTest, NamesFromTheDeviceAreReadSafely)
{
    KD_CHANNELNAME_CFG cfg;
    // Reading must stop by itself after 32 characters, as no terminator will end it. Channel 32 is
    // the first past the last one and gives an empty text.
    std::memset(&cfg, 'A', sizeof cfg);  // no terminator anywhere
    EXPECT_EQ(QString(32, QLatin1Char('A')), devices::ChannelNameText(cfg, 0));
    EXPECT_EQ(QString(), devices::ChannelNameText(cfg, 32));
    std::memset(&cfg, 0, sizeof cfg);
    // Storing cuts by characters, not bytes: 40 become 32, and no character is split in the
    // middle.
    devices::StoreChannelName(cfg, 2, QString(40, QChar(0x4E2D)));
    // 32 CJK characters take 96 bytes.
    EXPECT_EQ(96u, std::strlen(cfg.Channels[2].Name));
    EXPECT_EQ(QString(32, QChar(0x4E2D)), devices::ChannelNameText(cfg, 2));
}

}  // namespace
