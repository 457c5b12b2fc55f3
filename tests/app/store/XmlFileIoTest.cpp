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

TEST(XmlFileIo, LoadingRefusesFoldersMissingAndBrokenFiles)
{
    ScratchDir dir;
    const struct {
        std::string path;
        bool loads;
    } cases[] = {
        {dir.Path(""), false},  // a folder where a file should be
        {dir.Path("none.xml"), false},
        {dir.Write("broken.xml", "<a><b></a>"), false},
        {dir.Write("good.xml", "<a><b/></a>"), true},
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
    doc.LinkEndChild(new TiXmlElement("New"));
    ASSERT_TRUE(store::SaveDocument(doc, path.c_str()));
    EXPECT_TRUE(storetest::SameXml(path, "<New/>"));
    const QDir folder(QString::fromStdString(dir.Path("")));
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 1);
}

TEST(XmlFileIo, SaveIntoAMissingFolderFailsAndCreatesNothing)
{
    ScratchDir dir;
    TiXmlDocument doc;
    store::StartDocument(doc);
    EXPECT_FALSE(store::SaveDocument(doc, dir.Path("no/such/a.xml").c_str()));
    EXPECT_FALSE(store::SaveDocument(doc, nullptr));
}

TEST(XmlFileIo, BrokenFilesAreCopiedAsideAndMissingOnesAreNot)
{
    ScratchDir dir;
    const std::string broken = dir.Write("b.xml", "<Root><Open></Root>");
    EXPECT_EQ(store::KeepBrokenFile(broken.c_str(), store::kFileError), store::kFileError);
    EXPECT_EQ(storetest::ReadAll(broken + ".bad"), "<Root><Open></Root>");
    EXPECT_EQ(storetest::ReadAll(broken), "<Root><Open></Root>");

    const std::string missing = dir.Path("none.xml");
    store::KeepBrokenFile(missing.c_str(), store::kFileError);
    EXPECT_FALSE(storetest::Exists(missing + ".bad"));

    const std::string good = dir.Write("g.xml", "<Root/>");
    store::KeepBrokenFile(good.c_str(), store::kOk);
    EXPECT_FALSE(storetest::Exists(good + ".bad"));
}

namespace {

// A document large enough that writing it takes a while; `tag` tells the versions apart.
void BuildLargeDocument(TiXmlDocument& doc, const char* tag)
{
    store::StartDocument(doc);
    auto* root = new TiXmlElement("Root");
    root->SetAttribute("Version", tag);
    doc.LinkEndChild(root);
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

    for (int round = 0; round < 12; ++round) {
        const std::string tag = "round-" + std::to_string(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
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
        close(ready[1]);
        char done = 0;
        ASSERT_EQ(read(ready[0], &done, 1), 1);
        close(ready[0]);
        // The kill lands somewhere in one of the saves that follow the first.
        usleep(3000 * static_cast<useconds_t>(round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        TiXmlDocument after;
        ASSERT_TRUE(after.LoadFile(path.c_str())) << "torn file after round " << round;
        const TiXmlElement* root = after.FirstChildElement("Root");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(std::string(root->Attribute("Version")), tag);
        int items = 0;
        for (const TiXmlElement* e = root->FirstChildElement("Item"); e; e = e->NextSiblingElement("Item"))
            ++items;
        EXPECT_EQ(items, 20000);
    }
}
