// The map file: the default document, ids, the printed form, reading back what was written,
// broken files kept aside, and where pictures go in the maps folder.
#include "app/emap/MapDocument.h"

#include "app/emap/EmapConstants.h"
#include "app/emap/MapKey.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using emap::CMapDocument;

// Gives each test its own temporary folder, removed again afterwards. The user folder inside it is
// not made up front, so Load meets a missing path unless the test has called Write before.
class MapDocumentTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString User() const { return dir.path() + QStringLiteral("/admin"); }
    QString MapFile() const { return User() + QStringLiteral("/maps/map.info"); }

    // Makes the parent folders first, since QFile creates none. The file is closed when the
    // function returns, so its bytes are on disk before a test loads them. A failed assertion here
    // leaves only this helper; the test itself runs on.
    void Write(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A missing file and an empty one both come back as an empty array, so a test that must tell
    // them apart has to check for existence as well.
    QByteArray Read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The id here is the last one given out, not the next one: the first picture added to this
// document gets 10000 + 1 = 10001.
const char* kDefaultText =
    "<EMAPDATA>\n"
    "    <GlobalID id=\"10000\" />\n"
    "    <IMGINFO />\n"
    "    <MAPINFO />\n"
    "</EMAPDATA>\n";

TEST_F(MapDocumentTest, NoFileGivesTheDefaultDocumentAndWritesNothing)
{
    CMapDocument doc;
    EXPECT_FALSE(doc.Load(User()));
    EXPECT_EQ(doc.LastId(), emap::kFirstGlobalId);
    EXPECT_EQ(doc.Path(), MapFile());
    // Loading must leave the disk alone: not even the maps folder may appear.
    EXPECT_FALSE(QFileInfo::exists(User() + QStringLiteral("/maps")));
    TiXmlPrinter printer;
    // Four blanks, as in kDefaultText; the comparison is exact, so indent and line ends count.
    printer.SetIndent("    ");
    doc.Document().Accept(&printer);
    EXPECT_STREQ(printer.CStr(), kDefaultText);
}

TEST_F(MapDocumentTest, UnreadableFilesGiveTheDefaultAndAreKeptAside)
{
    struct Row {
        const char* name;
        QByteArray bytes;  // empty with folder set: a folder stands in the file's place
        bool folder;
        bool keptAside;  // an empty file has no bytes to keep
    };
    const Row rows[] = {
        {"malformed", "<EMAPDATA><IMGINFO>", false, true},
        {"empty", "", false, false},
        {"only a declaration", "<?xml version=\"1.0\" ?>\n", false, true},
        {"a folder", "", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one temporary folder. Without this clearing, the .bad file of the
        // malformed row would still be there when the row for the empty file checks that none was
        // made.
        QDir(User()).removeRecursively();
        if (row.folder)
            QDir().mkpath(MapFile());
        else
            Write(MapFile(), row.bytes);
        CMapDocument doc;
        EXPECT_FALSE(doc.Load(User()));
        // Load answers false here, yet the document must be usable: both containers exist and the
        // id counter stands at its start value, so callers can add pictures without a further
        // check.
        ASSERT_NE(doc.SourcesElement(), nullptr);
        ASSERT_NE(doc.MapsElement(), nullptr);
        EXPECT_EQ(doc.LastId(), emap::kFirstGlobalId);
        EXPECT_EQ(QFileInfo::exists(MapFile() + QStringLiteral(".bad")), row.keptAside);
        if (row.keptAside) {
            EXPECT_EQ(Read(MapFile() + QStringLiteral(".bad")), row.bytes);
        }
    }
}

// Shows how one source is stored: the new id 10001 goes into both GlobalID and IMG, the path
// /home/x/hall.png is cut to its file name, and an empty description is still written as an
// attribute. The picture itself need not exist, as AddSource only records its name.
TEST_F(MapDocumentTest, FirstPictureIsWrittenInThePrintedForm)
{
    CMapDocument doc;
    // The result is ignored because no file exists yet; the call is needed for the default
    // document it sets up and for the path Save writes to.
    doc.Load(User());
    TiXmlElement* source = doc.AddSource(QStringLiteral("Hall"), QStringLiteral("/home/x/hall.png"), QString());
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(doc.Save());
    EXPECT_EQ(Read(MapFile()),
              QByteArray("<EMAPDATA>\n"
                         "    <GlobalID id=\"10001\" />\n"
                         "    <IMGINFO>\n"
                         "        <IMG id=\"10001\" name=\"Hall\" image=\"hall.png\" desc=\"\" parentid=\"0\" />\n"
                         "    </IMGINFO>\n"
                         "    <MAPINFO />\n"
                         "</EMAPDATA>\n"));
}

// The counter in GlobalID only goes up. After 10001 and 10002 are given out and 10001 is removed,
// the next source gets 10003, so a link still naming 10001 can't come to mean another picture.
TEST_F(MapDocumentTest, IdsAreNeverReused)
{
    CMapDocument doc;
    doc.Load(User());
    const int first = emap::AttributeNumber(doc.AddSource(QStringLiteral("a"), QStringLiteral("a.png"), QString()), "id");
    const int second = emap::AttributeNumber(doc.AddSource(QStringLiteral("b"), QStringLiteral("b.png"), QString()), "id");
    EXPECT_EQ(first, 10001);
    EXPECT_EQ(second, 10002);
    EXPECT_TRUE(doc.RemoveSource(first));
    // A second removal finds nothing and says so.
    EXPECT_FALSE(doc.RemoveSource(first));
    TiXmlElement* third = doc.AddSource(QStringLiteral("c"), QStringLiteral("c.png"), QString());
    EXPECT_EQ(emap::AttributeNumber(third, "id"), 10003);
    EXPECT_EQ(emap::AttributeNumber(doc.GlobalIdElement(), "id"), 10003);
    ASSERT_EQ(doc.Sources().size(), 2u);
}

// The next id is one above the larger of GlobalID and the highest IMG id, with 10000 as the floor.
// GlobalID 10001 beside a source 10007 gives 10008; GlobalID 10020 beside 10005 gives 10021; an
// empty root gives 10001.
TEST_F(MapDocumentTest, NewIdsStartAboveTheHighestMapSource)
{
    struct Row {
        const char* name;
        const char* text;
        int next;
    };
    const Row rows[] = {
        {"GlobalID ahead", "<EMAPDATA><GlobalID id=\"10020\"/><IMGINFO><IMG id=\"10005\"/></IMGINFO><MAPINFO/></EMAPDATA>", 10021},
        {"GlobalID behind", "<EMAPDATA><GlobalID id=\"10001\"/><IMGINFO><IMG id=\"10007\"/></IMGINFO><MAPINFO/></EMAPDATA>", 10008},
        {"no GlobalID", "<EMAPDATA><IMGINFO><IMG id=\"10004\"/></IMGINFO></EMAPDATA>", 10005},
        {"no GlobalID, no sources", "<EMAPDATA/>", 10001},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Write(MapFile(), row.text);
        CMapDocument doc;
        ASSERT_TRUE(doc.Load(User()));
        TiXmlElement* added = doc.AddSource(QStringLiteral("n"), QStringLiteral("n.png"), QString());
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(emap::AttributeNumber(added, "id"), row.next);
        // Missing containers are made on the first append, the id first of all.
        ASSERT_NE(doc.GlobalIdElement(), nullptr);
        // GlobalID has to be the first child of the root even where it was missing and IMGINFO was
        // already there, as in the third row.
        EXPECT_EQ(doc.Root()->FirstChildElement(), doc.GlobalIdElement());
        EXPECT_EQ(emap::AttributeNumber(doc.GlobalIdElement(), "id"), row.next);
        EXPECT_EQ(doc.FindSource(row.next), added);
    }
}

// A key is the id times 1024 plus up to 1023. For id 2097151 that ends at 2147483647, the largest
// int, so 2097152 would no longer fit and AddSource returns null. The file still loads, and the
// failed call leaves no half-made IMG behind.
TEST_F(MapDocumentTest, NoSourceIsAddedPastTheLastIdAKeyHolds)
{
    const struct {
        const char* name;
        const char* globalId;
    } rows[] = {
        {"largest int", "2147483647"},
        {"last id a key holds", "2097151"},
        {"smallest int", "-2147483648"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Write(MapFile(), QByteArray("<EMAPDATA><GlobalID id=\"") + row.globalId + "\"/><IMGINFO/><MAPINFO/></EMAPDATA>");
        CMapDocument doc;
        ASSERT_TRUE(doc.Load(User()));
        EXPECT_EQ(doc.AddSource(QStringLiteral("n"), QStringLiteral("n.png"), QString()), nullptr);
        EXPECT_EQ(doc.Sources().size(), 0u);
    }
}

TEST_F(MapDocumentTest, SpecialAndNonAsciiTextsReadBackEqual)
{
    const QString name = QStringLiteral("Tor <1> & \"Süd\" 北门");
    const QString desc = QStringLiteral("Ébene & <Keller>");
    {
        // The inner scope ends this document before the file is read again, so the texts compared
        // below can only come from disk.
        CMapDocument doc;
        doc.Load(User());
        doc.AddSource(name, QStringLiteral("süd.png"), desc);
        ASSERT_TRUE(doc.Save());
    }
    const QByteArray bytes = Read(MapFile());
    // Looks at the raw bytes too: equal texts after a round trip would not show by themselves that
    // the markup characters were written as entities.
    EXPECT_TRUE(bytes.contains("&lt;1&gt; &amp; &quot;"));
    CMapDocument doc;
    ASSERT_TRUE(doc.Load(User()));
    TiXmlElement* source = doc.FindSource(10001);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(QString::fromUtf8(source->Attribute("name")), name);
    EXPECT_EQ(QString::fromUtf8(source->Attribute("desc")), desc);
    EXPECT_EQ(QString::fromUtf8(source->Attribute("image")), QStringLiteral("süd.png"));
}

// The text is already in the form Save prints, so it must come back byte for byte, with its
// declaration, comment, attribute order and negative position. The second round uses a new
// document to show that the saved file loads as well as the first one did.
TEST_F(MapDocumentTest, SaveLoadSaveIsByteIdenticalAndKeepsWhatWasRead)
{
    const QByteArray text =
        "<?xml version=\"1.0\" ?>\n"
        "<!-- maps -->\n"
        "<EMAPDATA>\n"
        "    <GlobalID id=\"10002\" />\n"
        "    <IMGINFO>\n"
        "        <IMG id=\"10001\" name=\"a\" image=\"a.png\" desc=\"\" parentid=\"0\" />\n"
        "        <IMG id=\"10002\" name=\"b\" image=\"b.png\" desc=\"x\" parentid=\"0\" />\n"
        "    </IMGINFO>\n"
        "    <MAPINFO>\n"
        "        <SCENE id=\"10001\">\n"
        "            <IDEV id=\"1\" channel=\"0\" channelType=\"1\" posx=\"-20\" posy=\"30\" />\n"
        "            <IIMG id=\"10002\" posx=\"5\" posy=\"6\" name=\"b\" />\n"
        "        </SCENE>\n"
        "    </MAPINFO>\n"
        "</EMAPDATA>\n";
    Write(MapFile(), text);
    CMapDocument doc;
    ASSERT_TRUE(doc.Load(User()));
    ASSERT_TRUE(doc.Save());
    EXPECT_EQ(Read(MapFile()), text);
    CMapDocument again;
    ASSERT_TRUE(again.Load(User()));
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(Read(MapFile()), text);
}

// Map 10001 is listed twice and both copies must go, not just the first. The link inside map 10002
// that points to 10001 stays, and GlobalID keeps 10002.
TEST_F(MapDocumentTest, RemovingASourceRemovesItsMapsButKeepsLinksToIt)
{
    Write(MapFile(),
          "<EMAPDATA><GlobalID id=\"10002\"/><IMGINFO><IMG id=\"10001\"/><IMG id=\"10002\"/></IMGINFO>"
          "<MAPINFO><SCENE id=\"10001\"/><SCENE id=\"10002\"><IIMG id=\"10001\"/></SCENE><SCENE id=\"10001\"/></MAPINFO></EMAPDATA>");
    CMapDocument doc;
    ASSERT_TRUE(doc.Load(User()));
    ASSERT_TRUE(doc.RemoveSource(10001));
    EXPECT_EQ(doc.FindSource(10001), nullptr);
    const std::vector<TiXmlElement*> scenes = doc.Scenes();
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(emap::AttributeNumber(scenes[0], "id"), 10002);
    EXPECT_NE(scenes[0]->FirstChildElement("IIMG"), nullptr);
    EXPECT_EQ(emap::AttributeNumber(doc.GlobalIdElement(), "id"), 10002);
}

// Elements before the first one of the right name are skipped, but from there on every sibling
// counts. In IMGINFO, X is passed over while IMG and Y are listed, giving 2; in MAPINFO, Z is
// passed over while SCENE and W are listed, also 2. So FindSource can find id 1 although Sources()
// leaves it out.
TEST_F(MapDocumentTest, ListsStartAtTheFirstElementOfTheirKind)
{
    Write(MapFile(),
          "<EMAPDATA><IMGINFO><X id=\"1\"/><IMG id=\"2\"/><Y id=\"3\"/></IMGINFO>"
          "<MAPINFO><Z/><SCENE id=\"2\"/><W/></MAPINFO></EMAPDATA>");
    CMapDocument doc;
    ASSERT_TRUE(doc.Load(User()));
    EXPECT_EQ(doc.Sources().size(), 2u);
    EXPECT_EQ(doc.Scenes().size(), 2u);
    // A source is found among all children, whatever their name.
    EXPECT_NE(doc.FindSource(1), nullptr);
    EXPECT_EQ(doc.FindSource(4), nullptr);
}

// A key packs id * 1024, plus 512 for channelType 1, plus the channel. Device 3, type 1, channel 2
// gives 3072 + 512 + 2 = 3586. Channels run from 0 to 511 so they can't spill into the type, and
// ids end at 2097151 so the result fits an int. A link has only its id, which gives it the same
// key as alarm input 0 of a device with that id. Numbers are read from their leading digits, so
// 12abc counts as 12.
TEST(MapKeyTest, KeysOfElements)
{
    struct Row {
        const char* xml;
        bool filed;
        int key;
    };
    const Row rows[] = {
        {"<IDEV id=\"10001\" channel=\"0\" channelType=\"0\"/>", true, 10001 * 1024},
        {"<IIMG id=\"10001\"/>", true, 10001 * 1024},
        {"<IDEV id=\"3\" channel=\"2\" channelType=\"1\"/>", true, 3 * 1024 + 512 + 2},
        {"<IDEV id=\"3\" channel=\"2\"/>", true, 3 * 1024 + 2},
        {"<IDEV id=\"12abc\" channel=\"7x\" channelType=\"1\"/>", true, 12 * 1024 + 512 + 7},
        {"<IDEV channel=\"1\"/>", false, 0},
        {"<IDEV id=\"2097151\" channel=\"511\" channelType=\"1\"/>", true, 2097151 * 1024 + 512 + 511},
        {"<IDEV id=\"2097152\" channel=\"0\"/>", false, 0},
        {"<IDEV id=\"1\" channel=\"512\"/>", false, 0},
        {"<IDEV id=\"1\" channel=\"-1\"/>", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        TiXmlDocument doc;
        doc.Parse(row.xml);
        // No row expects a negative key, so finding -7 afterwards proves that a refused element
        // leaves the caller's variable untouched.
        int key = -7;
        EXPECT_EQ(emap::ElementKey(doc.RootElement(), key), row.filed);
        EXPECT_EQ(key, row.filed ? row.key : -7);
    }
}

// Builds on the map file fixture for its temporary folder and its Write and Read helpers.
class PictureFileTest : public MapDocumentTest {
protected:
    QString Maps() const { return User() + QStringLiteral("/maps"); }
};

// Folders are cut off at slashes and at backslashes, whatever the platform, so a name stored on
// Windows still finds its picture. Where no usable file name is left, as with a lone dot, two dots
// or a trailing slash, the path comes back empty.
TEST_F(PictureFileTest, OnlyTheFileNamePartIsJoinedToTheMapsFolder)
{
    struct Row {
        const char* image;
        const char* path;  // relative to the maps folder; empty: refused
    };
    const Row rows[] = {
        {"hall.png", "hall.png"},
        {"../../etc/passwd", "passwd"},
        {"C:\\maps\\hall.png", "hall.png"},
        {"..", ""},
        {".", ""},
        {"", ""},
        {"dir/", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.image);
        const QString got = emap::PicturePath(Maps(), QString::fromUtf8(row.image));
        // An empty path in the row stands for an empty result, not for the maps folder itself.
        EXPECT_EQ(got, *row.path ? Maps() + QLatin1Char('/') + QLatin1String(row.path) : QString());
    }
}

// All four sources are called x.png but lie in different folders, so only their bytes can tell
// them apart. The search goes through x.png, x(1).png and so on, and stops at the first name that
// is free or already holds the same bytes.
TEST_F(PictureFileTest, CopiesAreNumberedOnlyWhenTheContentDiffers)
{
    const QString a = dir.path() + QStringLiteral("/one/x.png");
    const QString same = dir.path() + QStringLiteral("/two/x.png");
    const QString other = dir.path() + QStringLiteral("/three/x.png");
    const QString third = dir.path() + QStringLiteral("/four/x.png");
    Write(a, "first");
    Write(same, "first");
    Write(other, "second");
    Write(third, "third");
    EXPECT_EQ(emap::CopyPictureIntoMaps(a, Maps()), QStringLiteral("x.png"));
    EXPECT_EQ(emap::CopyPictureIntoMaps(same, Maps()), QStringLiteral("x.png"));
    EXPECT_EQ(emap::CopyPictureIntoMaps(other, Maps()), QStringLiteral("x(1).png"));
    EXPECT_EQ(emap::CopyPictureIntoMaps(third, Maps()), QStringLiteral("x(2).png"));
    // Copying the second content again passes x.png, which differs, and settles on the existing
    // x(1).png instead of making an x(3).png.
    EXPECT_EQ(emap::CopyPictureIntoMaps(other, Maps()), QStringLiteral("x(1).png"));
    EXPECT_EQ(Read(Maps() + QStringLiteral("/x.png")), QByteArray("first"));
    EXPECT_EQ(Read(Maps() + QStringLiteral("/x(1).png")), QByteArray("second"));
    // A source that can't be read gives an empty name, which callers have to check before storing
    // it.
    EXPECT_EQ(emap::CopyPictureIntoMaps(dir.path() + QStringLiteral("/none.png"), Maps()), QString());
}

}  // namespace
