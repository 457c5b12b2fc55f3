/*
 * Checks the conversions between UTF-8, UTF-16 and the GBK code page, both for whole strings and
 * into buffers of a fixed capacity, where a result that doesn't fit gives -1.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

// "中文" in GBK is D6 D0 CE C4.
const std::string kChineseUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";
const std::string kChineseGbk = "\xD6\xD0\xCE\xC4";

TEST(CodePage, GbkRoundTripOfChineseText)
{
    EXPECT_EQ(platform::Utf8ToAnsiText(kChineseUtf8), kChineseGbk);
    EXPECT_EQ(platform::AnsiToUtf8Text(kChineseGbk), kChineseUtf8);
    EXPECT_EQ(platform::Utf8ToAnsiText("Cam 01"), "Cam 01");
}

TEST(CodePage, WideConversionsRespectCapacity)
{
    char16_t wide[4] = {};
    ASSERT_EQ(platform::AnsiToWide(kChineseGbk.data(), int(kChineseGbk.size()), wide, 4), 2);
    EXPECT_EQ(wide[0], u'\u4E2D');
    EXPECT_EQ(wide[1], u'\u6587');
    EXPECT_EQ(platform::AnsiToWide(kChineseGbk.data(), int(kChineseGbk.size()), wide, 1), -1);

    char ansi[4] = {};
    // Reads the buffer again after the refused call above, so that call must have left both
    // characters in place.
    EXPECT_EQ(platform::WideToAnsi(wide, 2, ansi, 4), 4);
    EXPECT_EQ(std::string(ansi, 4), kChineseGbk);
    EXPECT_EQ(platform::WideToAnsi(wide, 2, ansi, 3), -1);
}

TEST(CodePage, CharacterOutsideTheCodePageBecomesQuestionMark)
{
    // GBK has no snowman.
    const char16_t snowman[] = {u'\u2603'};
    char ansi[4] = {};
    ASSERT_EQ(platform::WideToAnsi(snowman, 1, ansi, 4), 1);
    EXPECT_EQ(ansi[0], '?');
}

}  // namespace
