/*
 * Checks the parsers for colon-separated numbers and the table of record-type colours. Short,
 * empty and malformed texts have fixed results, and a type outside the table leaves the caller's
 * colour untouched.
 */
#include "app/core/util/RecordTypeColors.h"
#include "app/core/util/SkinValueParsers.h"

#include <gtest/gtest.h>

namespace {

TEST(SkinValueParsers, Colours)
{
    // Each part is kept modulo 256, so 300 becomes 44. A missing blue repeats the green, as in
    // 20:30, and letters count as 0. Without a first or a second part the colour falls back to 10,
    // 10, 10, and a fourth part turns blue into 0.
    const struct {
        const char* text;
        int r, g, b;
    } cases[] = {
        {"255:0:0", 255, 0, 0},   {"300:0:0", 44, 0, 0},    {"20:30", 20, 30, 30},
        {"a:b:c", 0, 0, 0},       {"", 10, 10, 10},         {":1:2", 10, 10, 10},
        {"12", 10, 10, 10},       {"1:2:3:4", 1, 2, 0},
    };
    for (const auto& c : cases) {
        const QColor color = ParseColor(c.text);
        EXPECT_EQ(color, QColor(c.r, c.g, c.b)) << c.text;
        EXPECT_EQ(ColorToCssText(c.text), QString("rgb(%1,%2,%3);").arg(c.r).arg(c.g).arg(c.b)) << c.text;
    }
}

TEST(SkinValueParsers, FourInts)
{
    int a = -1, b = -1, c = -1, d = -1;
    ParseFourInts("1:2:3:4", a, b, c, d);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{1, 2, 3, 4}));
    // Missing parts repeat the last one given, so 5:6 fills c and d with 6. An empty text leaves
    // all four as they were.
    ParseFourInts("5:6", a, b, c, d);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{5, 6, 6, 6}));
    ParseFourInts("", a, b, c, d);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{5, 6, 6, 6}));
}

TEST(RecordTypeColors, TableAndOutOfRange)
{
    // Indexed by record type; it must grow together with kRecordTypeColorCount, or the loop would
    // read past its end.
    const QColor expected[] = {{0, 255, 0}, {255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int type = 0; type < kRecordTypeColorCount; ++type) {
        QColor color;
        ASSERT_TRUE(RecordTypeColor(type, &color));
        EXPECT_EQ(color, expected[type]) << type;
    }
    QColor untouched(1, 2, 3);
    EXPECT_FALSE(RecordTypeColor(5, &untouched));
    EXPECT_FALSE(RecordTypeColor(-1, &untouched));
    EXPECT_EQ(untouched, QColor(1, 2, 3));
}

}  // namespace
