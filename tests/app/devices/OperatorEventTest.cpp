// Operator events: the record's fixed fields and a text cut at a character boundary.
#include "app/devices/OperatorEvent.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(OperatorEventTest, RecordCarriesCodeKindSubTypeTimeAndText)
{
    const COMMAND_MSG msg = devices::MakeOperatorEvent(QStringLiteral("Tip.Add device,Ip:10.0.0.1"), 1700000000);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&msg);
    int32_t time = 0;
    std::memcpy(&time, bytes + 44, sizeof time);
    EXPECT_EQ(5, msg.Code);
    EXPECT_EQ(2, msg.Kind);
    EXPECT_EQ(10, msg.SubType);
    EXPECT_EQ(1700000000, time);
    EXPECT_STREQ("Tip.Add device,Ip:10.0.0.1", reinterpret_cast<const char*>(bytes + 56));
    EXPECT_EQ(0, msg.Seq);
    EXPECT_EQ(0, msg.DeviceID);
}

TEST(OperatorEventTest, LongTextIsCutWholeCharactersAndTerminated)
{
    // 100 three-byte characters: 300 bytes, of which 85 whole ones (255 bytes) fit.
    const QString text(100, QChar(0x4E2D));
    const COMMAND_MSG msg = devices::MakeOperatorEvent(text, 0);
    EXPECT_EQ('\0', msg.Text1[255]);
    EXPECT_EQ(255u, std::strlen(msg.Text1));
    EXPECT_EQ(QString(85, QChar(0x4E2D)), QString::fromUtf8(msg.Text1));
    EXPECT_EQ(0, msg.Text2[0]);
}

}  // namespace
