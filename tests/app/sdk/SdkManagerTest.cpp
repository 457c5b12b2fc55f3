/*
 * Checks how the SDK manager turns an XML list of adapters and players into wrappers that are
 * looked up by number. The fixture copies plug-ins into a temporary program tree and puts P2P
 * settings into a data centre; Load then writes the list, builds a manager on that tree and loads
 * it, and the tests ask the manager for wrappers, decode values and load errors. The copies must
 * be in place before loading, because the list names them by relative path. The last test loads a
 * staged installation found through an environment variable instead.
 */
#include "app/sdk/SdkManager.h"

#include "app/core/DataCenter.h"
#include "tests/app/sdk/SdkTestTree.h"

#include <gtest/gtest.h>

#include <QDir>

#include <set>
#include <thread>
#include <vector>

namespace {

using bustest::SdkTestTree;

class SdkManagerTest : public ::testing::Test {
protected:
    SdkManagerTest()
    {
        tree.Install(FakeAdapterPath(), QStringLiteral("Fake/libFake.so"));
        tree.Install(FakeAdapterLitePath(), QStringLiteral("Lite/libLite.so"));
        // Set before a manager exists, because Load passes the centre to the manager and loads at
        // once. The values differ from each other, so swapped arguments would show.
        center.GetConfig().Modify([](CONFIG_INFO& info) {
            info.p2p.strServer = QStringLiteral("127.0.0.9");
            info.p2p.nPort = 8123;
            info.p2p.strLoginName = QStringLiteral("relay");
            info.p2p.strPassword = QStringLiteral("relay-secret");
            info.p2p.nType = 3;
        });
    }

    // Puts the given entries into the two sections of the list; without playEntries the player
    // section is empty. The Total Number stays 20 whatever is passed in, and the count still
    // follows the entries: two of them give a NetSdkCount of 2.
    std::unique_ptr<CSdkManager> Load(const std::string& netEntries, const std::string& playEntries = "")
    {
        tree.WriteList(QByteArray::fromStdString("<NetSDK><Total Number=\"20\">" + netEntries +
                                                 "</Total></NetSDK><PlaySDK><Total Number=\"20\">" + playEntries +
                                                 "</Total></PlaySDK>"));
        auto manager = std::make_unique<CSdkManager>(tree.ProgramFolder(), &center);
        manager->LoadAllSdk();
        return manager;
    }

    // Builds one adapter entry. fac is the number the wrapper is looked up by and decode is what
    // GetDecodeIndex answers, so Net(3, 5) makes protocol 3 answer 5.
    static std::string Net(int fac, int decode, const std::string& path = "Fake/libFake.so")
    {
        return "<NetSDKName path=\"" + path + "\" fac=\"" + std::to_string(fac) +
               "\" Dirpath=\"Fake\" Info=\"F\" decode=\"" + std::to_string(decode) + "\"/>";
    }

    SdkTestTree tree;
    CDataCenter center;
};

TEST_F(SdkManagerTest, DecodeTableAnswersPerProtocol)
{
    // Both entries name the same library file, yet each protocol must get a wrapper. Protocol 4
    // lists a decode value of -1, the same answer an unlisted protocol gives, so only the adapter
    // column tells the two apart.
    auto manager = Load(Net(3, 5) + Net(4, -1));
    struct Row {
        int protocol;
        int decode;
        bool adapter;
    };
    for (const Row& row : {Row{3, 5, true}, Row{4, -1, true}, Row{6, -1, false}, Row{-1, -1, false},
                           Row{15, -1, false}, Row{1000, -1, false}}) {
        SCOPED_TRACE(row.protocol);
        EXPECT_EQ(manager->GetDecodeIndex(row.protocol), row.decode);
        EXPECT_EQ(manager->GetNetSdk(row.protocol) != nullptr, row.adapter);
        EXPECT_EQ(manager->IsNetSdkLoaded(row.protocol), row.adapter);
    }
    EXPECT_EQ(manager->NetSdkCount(), 2);
}

TEST_F(SdkManagerTest, AdaptersAreInitialisedWithTheirIdAndTheP2pSettings)
{
    // Capturing starts before the load, since anything printed while the settings are passed to
    // the adapter would otherwise be missed.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    auto manager = Load(Net(3, 5));
    const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(output.find("relay-secret"), std::string::npos) << "the P2P password reached the output";
    CNetSdkInterface* adapter = manager->GetNetSdk(3);
    ASSERT_NE(adapter, nullptr);
    EXPECT_TRUE(adapter->IsInitialised());
    EXPECT_EQ(adapter->ProtocolId(), 3);
    // Opens the copy inside the tree, not the built plug-in, because the copy is the library the
    // manager loaded and so holds the recorded calls.
    FakeAdapterControl fake(tree.SdkPath(QStringLiteral("Fake/libFake.so")).toStdString());
    EXPECT_EQ(fake.LastArgs("Qelv_InitSDK"), std::vector<long long>{3});
    EXPECT_EQ(fake.LastTexts("QELV_InitP2PServerAddress"), "127.0.0.9|relay|relay-secret");
    EXPECT_EQ(fake.LastArgs("QELV_InitP2PServerAddress"), (std::vector<long long>{8123, 3}));
}

TEST_F(SdkManagerTest, CurrentDirectoryIsTheProgramFolderAfterLoading)
{
    // Starting in another folder makes sure that loading itself sets the current one. The second
    // entry cannot be loaded, so the folder must be right after a failure as well.
    QDir::setCurrent(QDir::tempPath());
    auto manager = Load(Net(3, 5) + Net(4, 4, "Missing/libMissing.so"));
    EXPECT_EQ(QDir::currentPath(), QDir(tree.ProgramFolder()).canonicalPath());
}

TEST_F(SdkManagerTest, MissingLibraryLeavesNoWrapperAndNoPrompt)
{
    auto manager = Load(Net(4, 2, "Missing/libMissing.so"));
    EXPECT_EQ(manager->GetNetSdk(4), nullptr);
    // The decode value comes from the list entry, so it is known even though the library is not
    // there.
    EXPECT_EQ(manager->GetDecodeIndex(4), 2);
    EXPECT_FALSE(manager->TakeLoadError());
}

TEST_F(SdkManagerTest, PlayersAreLoadedByTheirId)
{
    // The fake adapter has no player exports: the wrapper exists and every call fails.
    auto manager = Load("", "<PlaySDKName path=\"Fake/libFake.so\" fac=\"1\" Dirpath=\"Fake\"/>");
    // Loaded means that a wrapper exists, not that its exports do. The assertion ends the test
    // before a null player could be used.
    ASSERT_TRUE(manager->IsPlaySdkLoaded(1));
    EXPECT_EQ(manager->GetPlaySdk(2), nullptr);
    CPlaySdkInterface* player = manager->GetPlaySdk(1);
    EXPECT_FALSE(player->PlayApi_OpenStream(0, 0, 0, 1000));
    EXPECT_EQ(player->PlayApi_GetVolume(0), 0);
    EXPECT_EQ(player->PlayApi_GetPlayPos(0), 0.0f);
}

// The position of a walk lives in the caller's cursor, so one thread's step cannot move another's.
// The entries are listed as 7, 2, 9 and must come out in ascending order as 2, 7, 9.
TEST_F(SdkManagerTest, ThreadsWalkTheAdaptersWithTheirOwnCursors)
{
    auto manager = Load(Net(7, 1) + Net(2, 1) + Net(9, 1, "Lite/libLite.so"));
    // One slot for each thread, created up front: the threads hold references to the slots, so the
    // vector must not grow while they run.
    std::vector<std::vector<int>> walks(4);
    std::vector<std::thread> threads;
    for (auto& walk : walks) {
        threads.emplace_back([&manager, &walk] {
            for (int round = 0; round < 200; ++round) {
                std::vector<int> ids;
                int cursor = 0;
                for (CNetSdkInterface* sdk = manager->FirstNetSdk(cursor); sdk != nullptr;
                     sdk = manager->NextNetSdk(cursor))
                    ids.push_back(sdk->ProtocolId());
                // Stored before it is compared, so a wrong walk ends the loop and stays in the
                // slot for the check after the joins.
                walk = ids;
                if (ids != std::vector<int>{2, 7, 9})
                    return;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (const auto& walk : walks)
        EXPECT_EQ(walk, (std::vector<int>{2, 7, 9}));
}

TEST_F(SdkManagerTest, SecondLoadKeepsTheWrappers)
{
    auto manager = Load(Net(3, 5));
    CNetSdkInterface* first = manager->GetNetSdk(3);
    // Code that fetched a wrapper earlier may still hold the pointer, so a repeated load must not
    // replace the object.
    manager->LoadAllSdk();
    EXPECT_EQ(manager->GetNetSdk(3), first);
}

}  // namespace

namespace {

TEST(StagedSdkListTest, LoadsEveryAdapterAndTheOnePlayer)
{
    CDataCenter center;
    const QString stage = QString::fromLocal8Bit(qgetenv("TAVREN_STAGE_DIR"));
    CSdkManager manager(stage + QStringLiteral("/bin"), &center);
    manager.LoadAllSdk();
    struct Row {
        int protocol;
        const char* info;
    };
    for (const Row& row : {Row{9, "GT"}, Row{10, "KLW"}, Row{11, "SK"}, Row{7, "YOKO"}}) {
        SCOPED_TRACE(row.info);
        EXPECT_NE(manager.GetNetSdk(row.protocol), nullptr);
        EXPECT_EQ(manager.GetDecodeIndex(row.protocol), 1);
        NET_SDK_INFO info;
        // Loading also fills the data centre, and 0 is the success answer. Stopping on any other
        // value keeps the comparison below from reading a struct that was not filled.
        ASSERT_EQ(center.GetSdkInfo(row.protocol, &info), 0);
        EXPECT_STREQ(info.Info, row.info);
    }
    EXPECT_NE(manager.GetPlaySdk(1), nullptr);
    EXPECT_FALSE(manager.TakeLoadError());
    EXPECT_EQ(QDir::currentPath(), QDir(stage + QStringLiteral("/bin")).canonicalPath());
}

}  // namespace
