// The channel-name editor offscreen: editable edits by channel count, two pages written by one
// OK, blocks of other devices ignored, and OK off after a failed fetch.
#include "app/devices/ChannelNameWidget.h"

#include "app/devices/ChannelNameRules.h"
#include "tests/app/devices/DevicePagesFixture.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstring>

namespace {

// Indexes count from 0 but the names from 1, so channel 2 with the prefix cam is called cam3.
// Channels past count stay zeroed, and the bound of 32 keeps the loop inside the array.
KD_CHANNELNAME_CFG Names(const char* prefix, int count)
{
    KD_CHANNELNAME_CFG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    for (int channel = 0; channel < count && channel < 32; ++channel) {
        cfg.Channels[channel].Index = channel;
        devices::StoreChannelName(cfg, channel, QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(channel + 1));
    }
    return cfg;
}

class ChannelNameTest : public devicestest::DevicePagesTest {
protected:
    // Opens the editor for the device; the answer arrives while it waits.
    void Open(long devId, int count, const KD_CHANNELNAME_CFG& answer, int result)
    {
        // The timer must be set before GetChannelName, which doesn't return until it has an
        // answer; the timer fires as soon as that wait handles events. The lambda holds its own
        // copy of the block, and with the editor as context it isn't called once the editor is
        // gone.
        QTimer::singleShot(0, editor.get(), [this, devId, answer, result] {
            editor->onGetChannelName(devId, answer, result);
        });
        editor->GetChannelName(devId, count);
    }

    std::unique_ptr<CChannelNameWidget> editor = std::make_unique<CChannelNameWidget>();
};

TEST_F(ChannelNameTest, EightChannelsLeaveTheOtherEditsOff)
{
    Open(1, 8, Names("cam", 8), 0);
    for (int pair = 0; pair < 16; ++pair)
        EXPECT_EQ(pair < 8, editor->Edit(pair)->isEnabled()) << pair;
    EXPECT_EQ(QStringLiteral("cam3"), editor->Edit(2)->text());
    // Eight channels fit on one page, so there is nothing to turn to. isHidden is asked because
    // isVisible would be false for any child of a window that isn't shown.
    EXPECT_TRUE(editor->m_btnNext->isHidden());
    EXPECT_TRUE(editor->m_btnOK->isEnabled());
}

TEST_F(ChannelNameTest, OneOkWritesBothPagesOfTwentyChannels)
{
    Open(2, 20, Names("ch", 20), 0);
    editor->Edit(0)->setText(QStringLiteral("Hall"));
    // "Hall" was typed on the first page and not yet stored, so turning the page must keep it for
    // the OK.
    editor->slot_onNextPage();
    // Pair 0 of the second page is channel 16, which the label counts from 1.
    EXPECT_EQ(QStringLiteral("17"), editor->Label(0)->text());
    for (int pair = 0; pair < 16; ++pair)
        EXPECT_EQ(pair < 4, editor->Edit(pair)->isEnabled()) << pair;
    // Pair 3 of the second page is channel 16 + 3 = 19, whose name was ch20.
    editor->Edit(3)->setText(QStringLiteral("Back"));
    editor->slot_onOkClick();
    KD_CHANNELNAME_CFG stored;
    // Reads what OK stored in the center, not what the edits show. Both changes are there and the
    // untouched ch2 is still in place.
    ASSERT_EQ(0, center.GetChannelNames(2, &stored));
    EXPECT_STREQ("Hall", stored.Channels[0].Name);
    EXPECT_STREQ("ch2", stored.Channels[1].Name);
    EXPECT_STREQ("Back", stored.Channels[19].Name);
    // The old, longer name of channel 20 left nothing behind.
    for (int i = 4; i < 128; ++i)
        ASSERT_EQ('\0', stored.Channels[19].Name[i]);
}

TEST_F(ChannelNameTest, BlocksOfOtherDevicesAreNotTaken)
{
    Open(1, 4, Names("gate", 4), 0);
    // The editor shows device 1, so a good block for device 3 must change neither the edits nor
    // the device.
    editor->onGetChannelName(3, Names("yard", 4), 0);
    EXPECT_EQ(QStringLiteral("gate1"), editor->Edit(0)->text());
    EXPECT_EQ(1, editor->DeviceId());
}

TEST_F(ChannelNameTest, AFailedFetchKeepsOkOffUntilAGoodFill)
{
    Open(1, 4, Names("gate", 4), 0);
    KD_CHANNELNAME_CFG empty;
    std::memset(&empty, 0, sizeof empty);
    // Device 3 is now the editor's device, but the edits still show the names of device 1. With OK
    // on, those names could be written to the wrong device.
    Open(3, 4, empty, -1);
    EXPECT_FALSE(editor->m_btnOK->isEnabled());
    EXPECT_EQ(QStringLiteral("gate1"), editor->Edit(0)->text());
    // The same kind of block that was ignored for a foreign device is taken here, because the
    // failed fetch had already made 3 the editor's device.
    editor->onGetChannelName(3, Names("yard", 4), 0);
    EXPECT_TRUE(editor->m_btnOK->isEnabled());
    EXPECT_EQ(QStringLiteral("yard1"), editor->Edit(0)->text());
}

}  // namespace
