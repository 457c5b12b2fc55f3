// The operation-log record the pages post: its fixed fields, and a long text cut to the text area
// at a character boundary.
#include "app/core/OperationLog.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(OperationLogTest, RecordFields)
{
    const COMMAND_MSG msg = core::OperationLogRecord(QStringLiteral("Added user bob"), 1700000000);
    EXPECT_EQ(msg.Code, 5);
    EXPECT_EQ(msg.Kind, 2);
    EXPECT_EQ(msg.SubType, 10);
    EXPECT_EQ(msg.Param5, 1700000000);
    EXPECT_EQ(msg.DeviceID, 0);
    EXPECT_STREQ(msg.Text1, "Added user bob");
}

TEST(OperationLogTest, LongTextsAreCutAtACharacterBoundary)
{
    // 100 three-byte characters: 300 bytes, of which 85 whole characters fit into 255.
    const COMMAND_MSG msg = core::OperationLogRecord(QString(100, QChar(0x4E2D)), 0);
    EXPECT_EQ(std::strlen(msg.Text1), 255u);
    EXPECT_EQ(QString::fromUtf8(msg.Text1), QString(85, QChar(0x4E2D)));
    const COMMAND_MSG ascii = core::OperationLogRecord(QString(300, QLatin1Char('a')), 0);
    EXPECT_EQ(std::strlen(ascii.Text1), 255u);
}

}  // namespace
