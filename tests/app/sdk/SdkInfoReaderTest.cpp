/*
 * Writes small adapter lists as XML into a test folder, has the reader load them, and checks which
 * entries survive. String helpers build the XML, Load writes and reads it, and the tests then look
 * at the reader's two entry lists, the data center and the load error. Two kinds of trouble are
 * kept apart. A list that is damaged as a whole loads nothing and raises no error, while a
 * readable list with unusable entries keeps the good ones and raises one. TakeLoadError clears the
 * error as it returns it, so a test can read it just once per load.
 */
#include "app/sdk/SdkInfoReader.h"

#include "app/core/DataCenter.h"
#include "app/core/util/UserFileRule.h"
#include "app/sdk/SdkConstants.h"
#include "app/store/StoreConstants.h"
#include "tests/app/sdk/SdkTestTree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

using bustest::SdkTestTree;

// The attributes go in as raw text, so a test can leave one out or give it a bad value.
std::string NetEntry(const std::string& attributes, const std::string& children = "")
{
    return "<NetSDKName " + attributes + ">" + children + "</NetSDKName>";
}

// NetSDK and PlaySDK stand side by side at the top level, without a common root. The number is a
// string so that a test can pass something like "abc", and it need not match the entries that
// follow.
std::string ListXml(const std::string& netNumber, const std::string& netEntries, const std::string& playEntries = "")
{
    return "<?xml version=\"1.0\" ?><NetSDK><Total Number=\"" + netNumber + "\">" + netEntries +
           "</Total></NetSDK><PlaySDK><Total Number=\"5\">" + playEntries + "</Total></PlaySDK>";
}

std::string Entry(int fac, const std::string& info, const std::string& path = "X/libX.so", int decode = 1)
{
    return NetEntry("path=\"" + path + "\" fac=\"" + std::to_string(fac) + "\" Dirpath=\"X\" Info=\"" + info +
                    "\" decode=\"" + std::to_string(decode) + "\"");
}

// Uses its own data center and not the program's single one, so registered adapters do not leak
// between tests. The reader takes the tree's root and the center's address, so it has to be
// declared after both.
class SdkInfoReaderTest : public ::testing::Test {
protected:
    void Load(const std::string& xml)
    {
        tree.WriteList(QByteArray::fromStdString(xml));
        reader.LoadFile(tree.SdkPath(QStringLiteral("SDKInfo.xml")));
    }

    std::vector<int> NetIds() const
    {
        std::vector<int> ids;
        for (const auto& entry : reader.NetSdkEntries())
            ids.push_back(entry.first);
        return ids;
    }

    SdkTestTree tree;
    CDataCenter center;
    CSdkInfoReader reader{tree.Root() + QStringLiteral("/SDK"), &center};
};

TEST_F(SdkInfoReaderTest, NumberLimitsTheEntriesVisited)
{
    // Number is 2 and three adapters follow, so the third is never visited. The foreign element
    // between them does not use up the count, otherwise adapter 2 would be lost as well.
    Load(ListXml("2", Entry(1, "A") + "<Other/>" + Entry(2, "B") + Entry(3, "C")));
    EXPECT_EQ(NetIds(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(reader.TakeLoadError());
}

TEST_F(SdkInfoReaderTest, LaterDuplicateWinsInTheListAndTheDataCenter)
{
    // Both entries have fac 4. The second replaces the first in the reader's list and in the data
    // center, so the two cannot disagree.
    Load(ListXml("3", Entry(4, "First", "A/libA.so") + Entry(4, "Second", "B/libB.so")));
    ASSERT_EQ(NetIds(), std::vector<int>{4});
    EXPECT_STREQ(reader.NetSdkEntries().at(4).path, "B/libB.so");
    NET_SDK_INFO info;
    ASSERT_EQ(center.GetSdkInfo(4, &info), 0);
    EXPECT_STREQ(info.Info, "Second");
}

TEST_F(SdkInfoReaderTest, UnusableEntriesAreSkippedWithOnePrompt)
{
    // The library itself must exist for the rows about Filepath, because the files of an absent
    // library are not checked at all.
    tree.Write(QStringLiteral("Lib/libL.so"), "library");
    tree.Write(QStringLiteral("Lib/dep.so"), "dependency");
    const std::string longPath(300, 'p');
    struct Row {
        const char* name;
        std::string entry;
    };
    // Each entry has one defect. The values 15 and -1 are out of range for fac, and 15 is for
    // decode, but a decode of -1 is accepted, as the next test shows.
    const Row rows[] = {
        {"no Info", NetEntry("path=\"A/a.so\" fac=\"1\" Dirpath=\"A\" decode=\"1\"")},
        {"no decode", NetEntry("path=\"A/a.so\" fac=\"1\" Dirpath=\"A\" Info=\"I\"")},
        {"missing Filepath file",
         NetEntry("path=\"Lib/libL.so\" fac=\"2\" Dirpath=\"Lib\" Info=\"I\" decode=\"1\"",
                  "<Filepath path=\"Lib/dep.so\"/><Filepath path=\"Lib/gone.so\"/>")},
        {"Filepath without path",
         NetEntry("path=\"Lib/libL.so\" fac=\"2\" Dirpath=\"Lib\" Info=\"I\" decode=\"1\"", "<Filepath/>")},
        {"fac 15", Entry(15, "I")},
        {"fac -1", Entry(-1, "I")},
        {"decode 15", Entry(3, "I", "X/libX.so", 15)},
        {"path over 255 bytes", Entry(3, "I", longPath)},
        {"Dirpath over 255 bytes",
         NetEntry("path=\"A/a.so\" fac=\"3\" Dirpath=\"" + longPath + "\" Info=\"I\" decode=\"1\"")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SdkTestTree rowTree;
        // The reader is rooted in the fixture's tree, where the Lib files were written, while its
        // list comes from the row's own tree.
        CSdkInfoReader rowReader(tree.Root() + QStringLiteral("/SDK"), &center);
        // The bad entry appears twice before a good one. That shows that loading goes on after a
        // failure and that two failures still raise a single error. The number 9 exceeds the three
        // entries present, which does no harm.
        rowTree.WriteList(QByteArray::fromStdString(ListXml("9", row.entry + row.entry + Entry(6, "Good"))));
        rowReader.LoadFile(rowTree.SdkPath(QStringLiteral("SDKInfo.xml")));
        EXPECT_EQ(rowReader.NetSdkEntries().size(), 1u);
        EXPECT_EQ(rowReader.NetSdkEntries().count(6), 1u);
        EXPECT_TRUE(rowReader.TakeLoadError());
        // The first call cleared the error, so a second prompt for the same load cannot appear.
        EXPECT_FALSE(rowReader.TakeLoadError());
        EXPECT_FALSE(rowReader.AllUsable());
    }
}

// The library and the file it depends on both exist, so the entry stays. The decode value -1 is
// stored as it is.
TEST_F(SdkInfoReaderTest, PresentDependenciesKeepTheEntry)
{
    tree.Write(QStringLiteral("Lib/libL.so"), "library");
    tree.Write(QStringLiteral("Lib/dep.so"), "dependency");
    Load(ListXml("1", NetEntry("path=\"Lib/libL.so\" fac=\"2\" Dirpath=\"Lib\" Info=\"I\" decode=\"-1\"",
                               "<Filepath path=\"Lib/dep.so\"/>")));
    ASSERT_EQ(NetIds(), std::vector<int>{2});
    EXPECT_EQ(reader.NetSdkEntries().at(2).PlayerId, -1);
    EXPECT_FALSE(reader.TakeLoadError());
}

// With the library absent, the missing Filepath file does not count against the entry: it is kept
// and no error is raised.
TEST_F(SdkInfoReaderTest, AbsentLibraryIsKeptWithoutCheckingItsFiles)
{
    Load(ListXml("1", NetEntry("path=\"None/libN.so\" fac=\"2\" Dirpath=\"None\" Info=\"I\" decode=\"1\"",
                               "<Filepath path=\"None/gone.so\"/>")));
    EXPECT_EQ(NetIds(), std::vector<int>{2});
    EXPECT_FALSE(reader.TakeLoadError());
}

// Player entries follow the same rules as the adapters: the later one with fac 1 wins, and the one
// without fac is dropped and raises the error.
TEST_F(SdkInfoReaderTest, PlayerEntriesAreKeptByTheirId)
{
    Load(ListXml("0", "",
                 "<PlaySDKName path=\"P/libP.so\" fac=\"1\" Dirpath=\"P\"/>"
                 "<PlaySDKName path=\"Q/libQ.so\" fac=\"1\" Dirpath=\"Q\"/>"
                 "<PlaySDKName path=\"R/libR.so\" Dirpath=\"R\"/>"));
    ASSERT_EQ(reader.PlaySdkEntries().size(), 1u);
    EXPECT_STREQ(reader.PlaySdkEntries().at(1).path, "Q/libQ.so");
    EXPECT_TRUE(reader.TakeLoadError());
}

// Each row spoils the list as a whole. The expected outcome is the same for all: no entries,
// nothing registered in the data center, and no error to show, unlike a list with a single bad
// entry.
TEST_F(SdkInfoReaderTest, BadFilesLoadNothingAndShowNothing)
{
    const std::string valid = ListXml("1", Entry(1, "A"));
    // Deep enough to overflow the parser's stack were it handed the file as it is.
    const size_t deep = store::kMaxXmlNesting + 1;
    std::string nested;
    for (size_t i = 0; i < deep; ++i)
        nested += "<n>";
    for (size_t i = 0; i < deep; ++i)
        nested += "</n>";
    enum class Put { Nothing, File, Folder };
    struct Row {
        const char* name;
        std::string xml;
        Put put;
    };
    // The declaration row drops the closing quote of the version, so the quoted value runs on into
    // the list. The last rows each lack one required part, though the adapter entry in most of
    // them is sound.
    const Row rows[] = {
        {"missing file", "", Put::Nothing},
        {"folder named like the list", "", Put::Folder},
        {"truncated", valid.substr(0, valid.size() / 2), Put::File},
        {"not XML", "this is no list", Put::File},
        {"nested past the limit", ListXml("1", NetEntry("path=\"A/a.so\" fac=\"1\" Dirpath=\"A\" Info=\"A\" decode=\"1\"", nested)),
         Put::File},
        {"declaration swallowing the list", "<?xml version=\"1.0 ?>" + valid.substr(valid.find("?>") + 2), Put::File},
        {"no PlaySDK", "<NetSDK><Total Number=\"1\">" + Entry(1, "A") + "</Total></NetSDK>", Put::File},
        {"no NetSDK", "<PlaySDK><Total Number=\"1\"/></PlaySDK>", Put::File},
        {"Number abc", ListXml("abc", Entry(1, "A")), Put::File},
        {"no Number", "<NetSDK><Total>" + Entry(1, "A") + "</Total></NetSDK><PlaySDK/>", Put::File},
        {"no Total", "<NetSDK>" + Entry(1, "A") + "</NetSDK><PlaySDK/>", Put::File},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SdkTestTree rowTree;
        CDataCenter rowCenter;
        CSdkInfoReader rowReader(rowTree.Root() + QStringLiteral("/SDK"), &rowCenter);
        if (row.put == Put::File)
            rowTree.WriteList(QByteArray::fromStdString(row.xml));
        // A folder takes the place of the file, so the path exists but cannot be read as a list.
        if (row.put == Put::Folder) {
            ASSERT_TRUE(QDir().mkpath(rowTree.SdkPath(QStringLiteral("SDKInfo.xml"))));
        }
        rowReader.LoadFile(rowTree.SdkPath(QStringLiteral("SDKInfo.xml")));
        EXPECT_TRUE(rowReader.NetSdkEntries().empty());
        // Adapter 1 is the one used in the rows, so a failed lookup shows that no half-read list
        // reached the data center.
        EXPECT_NE(rowCenter.GetSdkInfo(1, nullptr), 0);
        EXPECT_FALSE(rowReader.TakeLoadError());
    }
}

TEST_F(SdkInfoReaderTest, StrayUtf8ByteReadsAsReplacementAndKeepsTheOriginal)
{
    // A lone lead byte must not swallow the closing quote and shift the later attributes.
    const std::string xml = ListXml("1", NetEntry("path=\"X/libX.so\" fac=\"3\" Dirpath=\"X\" Info=\"A\xE0\" decode=\"1\""));
    Load(xml);
    ASSERT_EQ(NetIds(), std::vector<int>{3});
    // The byte E0 announces a three-byte character, but a quote follows it. It is replaced by EF
    // BF BD, the UTF-8 form of U+FFFD, and the decode attribute after it still reads as 1.
    EXPECT_STREQ(reader.NetSdkEntries().at(3).Info, "A\xEF\xBF\xBD");
    EXPECT_EQ(reader.NetSdkEntries().at(3).PlayerId, 1);
    // The text was changed for reading, so the file's original bytes must be kept beside it under
    // the added suffix.
    QFile kept(tree.SdkPath(QStringLiteral("SDKInfo.xml") + QLatin1String(userfile::kKeptSuffix)));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll().toStdString(), xml);
}

// Calls Parse directly to see the code it returns, which LoadFile does not pass on here. The
// adapter part is complete, yet it must not be taken over without the player part.
TEST_F(SdkInfoReaderTest, ParseWithoutPlaySdkAnswersMinus201)
{
    TiXmlDocument document;
    document.Parse(("<NetSDK><Total Number=\"1\">" + Entry(1, "A") + "</Total></NetSDK>").c_str());
    EXPECT_EQ(reader.Parse(document), kSdkListIncomplete);
    EXPECT_TRUE(reader.NetSdkEntries().empty());
}

// Info is only cut to fit, without an error, whereas a path or Dirpath over 255 bytes makes the
// entry unusable.
TEST_F(SdkInfoReaderTest, LongInfoIsCutTo255Bytes)
{
    Load(ListXml("1", Entry(1, std::string(300, 'i'))));
    ASSERT_EQ(NetIds(), std::vector<int>{1});
    EXPECT_EQ(std::string(reader.NetSdkEntries().at(1).Info), std::string(255, 'i'));
    EXPECT_FALSE(reader.TakeLoadError());
}

// The second load replaces the list and does not add to it, so adapter 1 is gone afterwards.
TEST_F(SdkInfoReaderTest, LoadingAgainEmptiesTheAdapterList)
{
    Load(ListXml("1", Entry(1, "A")));
    Load(ListXml("1", Entry(2, "B")));
    EXPECT_EQ(NetIds(), std::vector<int>{2});
}

}  // namespace
