/*
 * Exercises the helpers beneath the XML stores: number parsing, loading with checks and repair,
 * saving by replacement, and copying broken input aside. Most tests run a table of small inputs
 * through one helper and look at the result and at the files left in a ScratchDir. Documents to be
 * saved go through StartDocument first, then get their root, then reach SaveDocument. The last
 * test is different in kind: it forks a writer process and kills it during its saves.
 */
#include "app/core/util/UserFileRule.h"
#include "app/store/StoreConstants.h"
#include "app/store/XmlFileIo.h"
#include "tests/app/store/StoreTestUtil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using storetest::ScratchDir;

TEST(XmlFileIo, ReadDecimalFollowsTheTextToIntegerRules)
{
    // Blanks and a sign may come first, digits are read up to the first other character, and text
    // without digits gives 0. Values that are too large keep their low 32 bits instead of being
    // clamped: 4294967295 is 2^32 - 1 and becomes -1, 2147483648 is 2^31 and becomes INT32_MIN.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"42", 42}, {"  -7", -7}, {"+9", 9}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-", 0},
        {"4294967295", -1}, {"2147483648", INT32_MIN}, {" \t15 ", 15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::ReadDecimal(c.text), c.value) << c.text;
}

namespace {

std::string Repeated(const std::string& text, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

}  // namespace

TEST(XmlFileIo, LoadingRefusesFoldersMissingAndBrokenFiles)
{
    ScratchDir dir;
    // The calls to Write run while the table is built, so the files exist before the first load.
    // deepest.xml is well formed but one level over the limit, so only the depth check can refuse
    // it. nested.xml sits exactly at the limit: the tag inside the comment and the self-closing c,
    // which lies one level deeper, must not count.
    const struct {
        std::string path;
        bool loads;
    } cases[] = {
        {dir.Path(""), false},  // a folder where a file should be
        {dir.Path("none.xml"), false},
        {dir.Write("broken.xml", "<a><b></a>"), false},
        {dir.Write("good.xml", "<a><b/></a>"), true},
        // A declaration quote that never closes takes the rest of the file into its value.
        {dir.Write("declaration.xml", "<?xml version=\"1.0\" encoding='UTF-8\" ?>\n<a><b/></a>"), false},
        {dir.Write("declared.xml", "<?xml version='1.0' encoding='UTF-8' ?><a/>"), true},
        // Nesting deep enough to overflow the parser's recursion is refused before parsing.
        {dir.Write("deep.xml", Repeated("<a>", 200000)), false},
        {dir.Write("deepest.xml", Repeated("<a>", store::kMaxXmlNesting + 1) +
                                      Repeated("</a>", store::kMaxXmlNesting + 1)), false},
        {dir.Write("nested.xml", Repeated("<a x=\"/>\"><!-- <b> --><c/>", store::kMaxXmlNesting) +
                                     Repeated("</a>", store::kMaxXmlNesting)), true},
    };
    for (const auto& c : cases) {
        TiXmlDocument doc;
        EXPECT_EQ(store::LoadDocument(doc, c.path.c_str()), c.loads) << c.path;
    }
    TiXmlDocument doc;
    EXPECT_FALSE(store::LoadDocument(doc, nullptr));
}

TEST(XmlFileIo, SaveReplacesTheTargetAndLeavesNoTemporaryFile)
{
    ScratchDir dir;
    const std::string path = dir.Write("a.xml", "<Old/>");
    TiXmlDocument doc;
    store::StartDocument(doc);
    // The document takes ownership of a linked element and deletes it, hence the bare new.
    doc.LinkEndChild(new TiXmlElement("New"));
    ASSERT_TRUE(store::SaveDocument(doc, path.c_str()));
    EXPECT_TRUE(storetest::SameXml(path, "<New/>"));
    const QDir folder(QString::fromStdString(dir.Path("")));
    // One listed file means a.xml alone, with nothing left beside it by the save.
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 1);
}

TEST(XmlFileIo, SaveIntoAMissingFolderFailsAndCreatesNothing)
{
    ScratchDir dir;
    TiXmlDocument doc;
    store::StartDocument(doc);
    // Missing parent folders are not made on the way; the caller gets false.
    EXPECT_FALSE(store::SaveDocument(doc, dir.Path("no/such/a.xml").c_str()));
    EXPECT_FALSE(store::SaveDocument(doc, nullptr));
}

TEST(XmlFileIo, BrokenFilesAreCopiedAsideAndMissingOnesAreNot)
{
    ScratchDir dir;
    const std::string broken = dir.Write("b.xml", "<Root><Open></Root>");
    // The result code passes straight through, so a caller can wrap its own return value in this
    // call. The broken file is copied, not moved, and keeps its text.
    EXPECT_EQ(store::KeepBrokenFile(broken.c_str(), store::kFileError), store::kFileError);
    EXPECT_EQ(storetest::ReadAll(broken + ".bad"), "<Root><Open></Root>");
    EXPECT_EQ(storetest::ReadAll(broken), "<Root><Open></Root>");

    const std::string missing = dir.Path("none.xml");
    store::KeepBrokenFile(missing.c_str(), store::kFileError);
    EXPECT_FALSE(storetest::Exists(missing + ".bad"));

    const std::string good = dir.Write("g.xml", "<Root/>");
    // With kOk no copy is made, even though the file exists.
    store::KeepBrokenFile(good.c_str(), store::kOk);
    EXPECT_FALSE(storetest::Exists(good + ".bad"));
}

// A UTF-8 lead byte announces how many bytes follow. E9 announces two, so a parser that relies on
// it would swallow the closing quote and the space and lose attribute b; EA before the entity
// would swallow the h and the ampersand.
TEST(XmlFileIo, StrayBytesReadAsReplacementCharactersWithoutShiftingLaterValues)
{
    const std::string kReplacement = "\xEF\xBF\xBD";
    // Each stray byte gives one replacement character, so the two-byte overlong slash gives two
    // and the three-byte surrogate gives three. The last row holds valid sequences of two, three
    // and four bytes and must pass unchanged.
    const struct {
        const char* name;
        std::string text;
        std::string first;   // attribute "a" of the root
        std::string second;  // attribute "b" of the root
        bool repaired;       // the original bytes are kept as .bad
    } cases[] = {
        {"lead byte before a quote", "<r a=\"x\xE9\" b=\"2\"/>", "x" + kReplacement, "2", true},
        {"lone continuation byte", "<r a=\"\x80y\" b=\"2\"/>", kReplacement + "y", "2", true},
        {"overlong slash", "<r a=\"\xC0\xAF\" b=\"\"/>", kReplacement + kReplacement, "", true},
        {"surrogate", "<r a=\"\xED\xA0\x80\" b=\"3\"/>", kReplacement + kReplacement + kReplacement, "3", true},
        {"lead byte before an entity", "<r a=\"\xEAh&amp;\" b=\"4\"/>", kReplacement + "h&", "4", true},
        {"CR LF inside a value", "<r a=\"x\xFF\r\ny\" b=\"5\"/>", "x" + kReplacement + "\ny", "5", true},
        {"well-formed text", "<r a=\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\" b=\"6\"/>",
         "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", "6", false},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        const std::string path = dir.Write("s.xml", c.text);
        TiXmlDocument doc;
        ASSERT_TRUE(store::LoadDocument(doc, path.c_str())) << c.name;
        const TiXmlElement* root = doc.RootElement();
        ASSERT_NE(root, nullptr) << c.name;
        // A std::string cannot be built from null, so a missing attribute is turned into text that
        // fails the comparison readably.
        EXPECT_EQ(std::string(root->Attribute("a") ? root->Attribute("a") : "(none)"), c.first) << c.name;
        EXPECT_EQ(std::string(root->Attribute("b") ? root->Attribute("b") : "(none)"), c.second) << c.name;
        // A repaired load still returns true; the copy on disk is what shows that bytes were
        // replaced.
        EXPECT_EQ(storetest::Exists(path + userfile::kKeptSuffix), c.repaired) << c.name;
        if (c.repaired) {
            EXPECT_EQ(storetest::ReadAll(path + userfile::kKeptSuffix), c.text) << c.name;
        }
    }
}

namespace {

// A document large enough that writing it takes a while; `tag` tells the versions apart.
void BuildLargeDocument(TiXmlDocument& doc, const char* tag)
{
    store::StartDocument(doc);
    auto* root = new TiXmlElement("Root");
    root->SetAttribute("Version", tag);
    doc.LinkEndChild(root);
    // The kill test counts these items to detect a cut file, so its expected 20000 must change
    // together with this number.
    for (int i = 0; i < 20000; ++i) {
        auto* item = new TiXmlElement("Item");
        item->SetAttribute("Index", i);
        item->SetAttribute("Text", "some text that makes the file longer than one buffer");
        root->LinkEndChild(item);
    }
}

}  // namespace

TEST(XmlFileIo, AWriterKilledInTheMiddleOfASaveLeavesTheOldOrTheNewFile)
{
    ScratchDir dir;
    const std::string path = dir.Path("big.xml");
    TiXmlDocument first;
    BuildLargeDocument(first, "round-start");
    ASSERT_TRUE(store::SaveDocument(first, path.c_str()));

    // The delay before the kill grows by 3 ms per round, from 0 to 33 ms, to reach different
    // points of a save.
    for (int round = 0; round < 12; ++round) {
        const std::string tag = "round-" + std::to_string(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child does not leave this branch: it reports its first finished save through the
        // pipe, then rewrites the same document until it is killed, so it cannot return into the
        // test runner.
        if (child == 0) {
            close(ready[0]);
            TiXmlDocument next;
            BuildLargeDocument(next, tag.c_str());
            store::SaveDocument(next, path.c_str());
            const char done = 1;
            (void)!write(ready[1], &done, 1);
            for (;;)
                store::SaveDocument(next, path.c_str());
        }
        // With the parent's write end closed, a child that dies early makes read return 0 instead
        // of blocking for good.
        close(ready[1]);
        char done = 0;
        ASSERT_EQ(read(ready[0], &done, 1), 1);
        close(ready[0]);
        // The kill lands somewhere in one of the saves that follow the first.
        usleep(3000 * static_cast<useconds_t>(round));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting reaps the child and makes sure it has stopped writing before the file is read.
        waitpid(child, &status, 0);

        TiXmlDocument after;
        // TinyXML's own loader is used here, so the file is judged without the repair that
        // store::LoadDocument performs.
        ASSERT_TRUE(after.LoadFile(path.c_str())) << "torn file after round " << round;
        const TiXmlElement* root = after.FirstChildElement("Root");
        ASSERT_NE(root, nullptr);
        // The first save of this round had finished before the kill, so the tag must be this
        // round's and not that of the round before.
        EXPECT_EQ(std::string(root->Attribute("Version")), tag);
        int items = 0;
        for (const TiXmlElement* e = root->FirstChildElement("Item"); e; e = e->NextSiblingElement("Item"))
            ++items;
        EXPECT_EQ(items, 20000);
    }
}
