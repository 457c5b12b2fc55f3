/*
 * Checks a list of unique drive paths that is read from and written to XML. The tests fill the
 * list through LoadFile or AddDrive, then read it back with the FirstDrive and NextDrive walk or
 * compare the saved file. SaveFile takes its target as an argument, so one file can be loaded and
 * another written. The error cases cover both directions, and those for loading also look at what
 * the list holds afterwards.
 */
#include "app/core/util/UserFileRule.h"
#include "app/store/StoreConstants.h"
#include "app/store/XmlDrivesInfo.h"
#include "tests/app/store/StoreTestUtil.h"

#include <gtest/gtest.h>

using storetest::ScratchDir;

namespace {

// Each call fills path and returns 0 while there is an entry; a nonzero result ends the walk
// before path is appended again.
QStringList Walk(CXmlDrivesInfo& drives)
{
    QStringList out;
    QString path;
    for (int r = drives.FirstDrive(path); r == 0; r = drives.NextDrive(path))
        out << path;
    return out;
}

}  // namespace

TEST(XmlDrivesInfo, RoundTripKeepsOrderAndDropsRepeats)
{
    ScratchDir dir;
    const std::string in = dir.Write("drives.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><DrivesInfo>"
        "<Drive FilePath=\"/rec/a\"/><Drive FilePath=\"/rec/b&amp;c\"/><Drive FilePath=\"/rec/a\"/>"
        "<Drive FilePath=\"/rec/\xc3\xa9t\xc3\xa9\"/></DrivesInfo>");
    CXmlDrivesInfo drives;
    ASSERT_EQ(drives.LoadFile(in.c_str()), store::kOk);
    // The second /rec/a is dropped and the first keeps its place. The entity becomes a plain
    // ampersand in memory and is escaped again on saving.
    EXPECT_EQ(Walk(drives), (QStringList{"/rec/a", "/rec/b&c", QString::fromUtf8("/rec/\xc3\xa9t\xc3\xa9")}));

    const std::string out = dir.Path("out.xml");
    ASSERT_EQ(drives.SaveFile(out.c_str()), store::kOk);
    EXPECT_TRUE(storetest::SameXml(out, "<DrivesInfo><Drive FilePath=\"/rec/a\"/><Drive FilePath=\"/rec/b&amp;c\"/>"
                                        "<Drive FilePath=\"/rec/\xc3\xa9t\xc3\xa9\"/></DrivesInfo>"));
}

TEST(XmlDrivesInfo, EditsAndWalk)
{
    CXmlDrivesInfo drives;
    QString path = "unchanged";
    // A refused walk call leaves the output argument as it was.
    EXPECT_EQ(drives.FirstDrive(path), store::kRefused);
    EXPECT_EQ(drives.NextDrive(path), store::kRefused);
    EXPECT_EQ(path, "unchanged");
    EXPECT_TRUE(drives.AddDrive("/a"));
    EXPECT_FALSE(drives.AddDrive("/a"));
    // Paths are compared with letter case, so /A is a separate entry and removing it leaves /a.
    EXPECT_TRUE(drives.AddDrive("/A"));
    EXPECT_TRUE(drives.AddDrive("/b"));
    drives.RemoveDrive("/A");
    drives.RemoveDrive("/none");
    EXPECT_FALSE(drives.HasDrive("/A"));
    EXPECT_EQ(Walk(drives), (QStringList{"/a", "/b"}));
}

TEST(XmlDrivesInfo, EmptyListWritesTheRootOnly)
{
    ScratchDir dir;
    CXmlDrivesInfo drives;
    const std::string out = dir.Path("empty.xml");
    ASSERT_EQ(drives.SaveFile(out.c_str()), store::kOk);
    EXPECT_TRUE(storetest::SameXml(out, "<DrivesInfo/>"));
    EXPECT_EQ(drives.SaveFile(nullptr), store::kNoPath);
    // The save does not create the missing folder.
    EXPECT_EQ(drives.SaveFile(dir.Path("missing/x.xml").c_str()), store::kFileError);
}

TEST(XmlDrivesInfo, BrokenFilesGiveTheirCodeKeepACopyAndLoseNothing)
{
    // Only a file that fails to parse keeps /old. A wrong root leaves the list empty, and a Drive
    // without FilePath ends the load with /x and /y already in place of /old.
    const struct {
        const char* text;
        int result;
        QStringList kept;
    } cases[] = {
        {"<DrivesInfo><Drive FilePath=\"/x\"/>", store::kFileError, {"/old"}},
        {"", store::kFileError, {"/old"}},
        {"<Other/>", store::kNoRoot, {}},
        {"<DrivesInfo><Drive FilePath=\"/x\"/><Drive FilePath=\"/y\"/><Drive/></DrivesInfo>", store::kNoAttribute,
         {"/x", "/y"}},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        const std::string path = dir.Write("d.xml", c.text);
        CXmlDrivesInfo drives;
        drives.AddDrive("/old");
        EXPECT_EQ(drives.LoadFile(path.c_str()), c.result) << c.text;
        EXPECT_EQ(Walk(drives), c.kept) << c.text;
        EXPECT_EQ(storetest::ReadAll(path + userfile::kKeptSuffix), c.text);
    }
    CXmlDrivesInfo drives;
    drives.AddDrive("/old");
    ScratchDir dir;
    EXPECT_EQ(drives.LoadFile(nullptr), store::kNoPath);
    EXPECT_EQ(drives.LoadFile(dir.Path("none.xml").c_str()), store::kFileError);
    // There was nothing to copy, so no .bad file may appear.
    EXPECT_FALSE(storetest::Exists(dir.Path("none.xml.bad")));
    EXPECT_EQ(Walk(drives), QStringList{"/old"});
}
