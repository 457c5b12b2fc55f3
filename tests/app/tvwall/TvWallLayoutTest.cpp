// TVWall.xml read and written as plain data.
#include "app/tvwall/TvWallConstants.h"
#include "app/tvwall/TvWallLayout.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

using namespace tvwall;

// Returns the code of ReadLayout. The layout is filled as far as reading got, also when the code
// reports an error.
int Read(const char* xml, WallLayout& layout)
{
    TiXmlDocument doc;
    doc.Parse(xml);
    return ReadLayout(doc, layout);
}

TEST(TvWallLayoutTest, ReadingFollowsTheFilesRules)
{
    struct Row {
        const char* name;
        const char* xml;
        int result;
        bool hasSize;
        int monitors;
    };
    // Monitors before an error are kept: in the row with the missing DEVID the first is read, the
    // second ends the reading and the third is not reached, which gives 1. A foreign element
    // before the first MONITOR is skipped, while one after it counts, so X is left out and SCREEN
    // is taken. In the last row 2147483647 + 10 - 1 passes the int range, whereas 2147483647 + 1 -
    // 1 just fits. Monitors out of range are dropped without an error.
    const Row rows[] = {
        {"no wall", "<OTHER/>", kLayoutNoWall, false, 0},
        {"height without width", "<TVWALL HEIGHT=\"500\"/>", kLayoutMissingAttribute, false, 0},
        {"empty wall", "<TVWALL WIDTH=\"900\" HEIGHT=\"500\"/>", kLayoutOk, true, 0},
        {"devid missing mid-list",
         "<TVWALL WIDTH=\"900\" HEIGHT=\"500\"><MONITOR LEFT=\"0\" TOP=\"0\" WIDTH=\"61\" HEIGHT=\"61\" DEVID=\"7\"/>"
         "<MONITOR LEFT=\"80\" TOP=\"0\" WIDTH=\"61\" HEIGHT=\"61\"/>"
         "<MONITOR LEFT=\"160\" TOP=\"0\" WIDTH=\"61\" HEIGHT=\"61\" DEVID=\"8\"/></TVWALL>",
         kLayoutMissingAttribute, true, 1},
        {"other element name after the first monitor",
         "<TVWALL WIDTH=\"900\" HEIGHT=\"500\"><X LEFT=\"1\" TOP=\"1\" WIDTH=\"1\" HEIGHT=\"1\" DEVID=\"1\"/>"
         "<MONITOR LEFT=\"0\" TOP=\"0\" WIDTH=\"61\" HEIGHT=\"61\" DEVID=\"7\"/>"
         "<SCREEN LEFT=\"80\" TOP=\"0\" WIDTH=\"61\" HEIGHT=\"61\" DEVID=\"8\"/></TVWALL>",
         kLayoutOk, true, 2},
        {"monitor reaching past the int range",
         "<TVWALL WIDTH=\"900\" HEIGHT=\"500\"><MONITOR LEFT=\"2147483647\" TOP=\"0\" WIDTH=\"10\" HEIGHT=\"61\" DEVID=\"7\"/>"
         "<MONITOR LEFT=\"0\" TOP=\"-2147483648\" WIDTH=\"61\" HEIGHT=\"-5\" DEVID=\"7\"/>"
         "<MONITOR LEFT=\"100\" TOP=\"0\" WIDTH=\"-2147483648\" HEIGHT=\"61\" DEVID=\"7\"/>"
         "<MONITOR LEFT=\"2147483647\" TOP=\"0\" WIDTH=\"1\" HEIGHT=\"61\" DEVID=\"9\"/>"
         "<MONITOR LEFT=\"0\" TOP=\"0\" WIDTH=\"61\" HEIGHT=\"61\" DEVID=\"8\"/></TVWALL>",
         kLayoutOk, true, 2},
    };
    for (const Row& row : rows) {
        WallLayout layout;
        EXPECT_EQ(Read(row.xml, layout), row.result) << row.name;
        // Checked for failing rows too, as the size may have been read before the error.
        EXPECT_EQ(layout.hasSize, row.hasSize) << row.name;
        EXPECT_EQ(layout.monitors.size(), row.monitors) << row.name;
    }
}

TEST(TvWallLayoutTest, NumbersReadAsAtolDoes)
{
    WallLayout layout;
    ASSERT_EQ(Read("<TVWALL WIDTH=\"12px\" HEIGHT=\"abc\"><MONITOR LEFT=\" 40x\" TOP=\"-20\" WIDTH=\"61.9\" "
                   "HEIGHT=\"61\" DEVID=\"4294967295\"/></TVWALL>",
                   layout),
              kLayoutOk);
    // Digits are read up to the first other character: "12px" gives 12 and "abc" gives 0. Leading
    // blanks are skipped, so " 40x" gives 40, and "61.9" stops at the point.
    EXPECT_EQ(layout.size, QSize(12, 0));
    ASSERT_EQ(layout.monitors.size(), 1);
    EXPECT_EQ(layout.monitors[0].rect, QRect(40, -20, 61, 61));
    // Larger than a signed 32-bit int can hold, so the id has to be kept as an unsigned long.
    EXPECT_EQ(layout.monitors[0].devId, 4294967295UL);
}

TEST(TvWallLayoutTest, WritingKeepsTheAttributeOrderAndReadsBack)
{
    WallLayout layout;
    layout.hasSize = true;
    layout.size = QSize(820, 640);
    layout.monitors.append({QRect(0, 0, 61, 61), 7, 4});
    // The id lies above 2147483647, so a signed 32-bit conversion in writing or reading would
    // show.
    layout.monitors.append({QRect(60, 0, 81, 61), 3000000000UL, 1});
    TiXmlDocument doc;
    WriteLayout(layout, doc);
    TiXmlPrinter printer;
    doc.Accept(&printer);
    const std::string text = printer.CStr();
    // With a start position of 0, rfind matches only at the very beginning of the text.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", 0), 0u) << text;
    EXPECT_NE(text.find("<TVWALL WIDTH=\"820\" HEIGHT=\"640\">"), std::string::npos) << text;
    // INDEX counts from 0, so the second monitor has 1. SCRN is its screen count.
    EXPECT_NE(text.find("<MONITOR INDEX=\"1\" LEFT=\"60\" TOP=\"0\" WIDTH=\"81\" HEIGHT=\"61\" SCRN=\"1\" "
                        "DEVID=\"3000000000\" />"),
              std::string::npos)
        << text;

    // Reads the same document that was written, without going through the text.
    WallLayout back;
    ASSERT_EQ(ReadLayout(doc, back), kLayoutOk);
    EXPECT_EQ(back.size, layout.size);
    ASSERT_EQ(back.monitors.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back.monitors[i].rect, layout.monitors[i].rect);
        EXPECT_EQ(back.monitors[i].devId, layout.monitors[i].devId);
    }
}

}  // namespace
