// The real-time video module against devsim: the staged adapters and player library, the live
// sessions' decode path and cell surfaces offscreen (the QImage renderer fills their buffers).
#include "app/bus/realplay/RealPlayConstants.h"
#include "app/bus/realplay/RealPlayMdl.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/core/InitLanguage.h"
#include "app/core/settings/ConfigInfo.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/NewPlayer.h"
#include "app/media/PlayerSource.h"
#include "app/sdk/NetSdkInterface.h"
#include "app/sdk/PlaySdkInterface.h"
#include "app/sdk/SdkManager.h"
#include "tests/app/bus/RecordingModule.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/media/MediaTestApp.h"
#include "tests/sim/support/DevsimProcess.h"
#include "tests/support/DevsimRig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace {

// Ties together the name devsim knows a device by, the family it imitates and the protocol number
// that selects adapter and player library.
struct Family {
    const char* device;
    const char* family;
    int protocolId;
};
// The order counts: a device's id is its position plus one, so the tests mean Gt-R by 1, Klw-R by
// 2, Sk-R by 3 and Yoko-R by 4.
const Family kFamilies[] = {{"Gt-R", "GT", 9}, {"Klw-R", "KLW", 10}, {"Sk-R", "SK", 11}, {"Yoko-R", "YOKO", 7}};
// The size of the main stream in the device XML below. The sub stream is 176 by 144, so a picture
// of this size cannot come from it.
constexpr int kWidth = 352;
constexpr int kHeight = 288;

// The frame count devsim reports for a device.
long long Frames(simtest::DevsimProcess& sim, const std::string& device)
{
    const std::string stats = sim.command("stats " + device);
    // The number starts 7 characters on, after "frames=", and stoll stops at the first character
    // that is no digit. Without the field the result is -1.
    const size_t at = stats.find("frames=");
    return at == std::string::npos ? -1 : std::stoll(stats.substr(at + 7));
}

// Samples every 7th row and 13th column, 42 by 28 points for a 352 by 288 picture, and gives up
// counting at 16. That is enough to tell a real picture from a blank one, for which the caller
// asks for 4.
int DistinctColours(const QImage& image)
{
    std::vector<QRgb> seen;
    for (int y = 0; y < image.height() && seen.size() < 16; y += 7)
        for (int x = 0; x < image.width() && seen.size() < 16; x += 13)
            if (std::find(seen.begin(), seen.end(), image.pixel(x, y)) == seen.end())
                seen.push_back(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

class RealPlayDevsim : public ::testing::Test {
protected:
    // One rig serves the whole suite, so devsim's frame counts run on from test to test. Tests
    // compare growth and not absolute counts for that reason.
    static void SetUpTestSuite()
    {
        std::string xml;
        for (const Family& f : kFamilies)
            xml += simtest::DeviceXml(f.device, f.family, "",
                                      "<Channels count=\"2\" width=\"352\" height=\"288\" fps=\"25\" "
                                      "subWidth=\"176\" subHeight=\"144\" subFps=\"10\"/>");
        rig = new testsupport::DevsimRig(xml);
    }
    static void TearDownTestSuite()
    {
        delete rig;
        rig = nullptr;
    }

    // Lists every family's device (ids 1 to 4) and logs them in through their adapters.
    void SetUp() override
    {
#if defined(__SANITIZE_THREAD__)
        // The cells paint offscreen, and the toolkit spreads a large paint over its own drawing
        // threads behind uninstrumented locks: every frame would be reported as a race inside it.
        // The module's own threads are checked by bus_realplay_test.
        GTEST_SKIP() << "painting through the toolkit's drawing threads cannot be followed by the thread checker";
#endif
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(rig->error.empty()) << rig->error;
        std::vector<testsupport::RigDevice> listed;
        int id = 0;
        for (const Family& f : kFamilies)
            listed.push_back({++id, f.device, f.protocolId, 2, 0});
        loaded = std::make_unique<coretest::LoadedDataCenter>(center, rig->DeviceList(listed).c_str());
        center.GetConfig().Modify([this](CONFIG_INFO& c) {
            c.storage.strPicturePath = loaded->Tree().Path(QStringLiteral("pictures"));
            c.storage.strManualRecordPath = loaded->Tree().Path(QStringLiteral("records"));
        });
        // Has to follow the loading of the device list, because LogIn writes the handle and the
        // online state into the entries it created.
        for (int device = 1; device <= 4; ++device)
            ASSERT_TRUE(LogIn(device, "right"));

        // The pool keeps using this player source, so the source is created first and must outlive
        // it.
        players = std::make_unique<media::SdkManagerPlayerSource>(rig->manager);
        pool = std::make_unique<CDecodeChannelPool>(*players, CDecodeChannelPool::Clock(), &context);
        ASSERT_TRUE(pool->CreateChannels(media::kChannelCount));
        NewPlayer::GetInstance();
        for (auto* cell : {&cellA, &cellB}) {
            cell->resize(kWidth, kHeight);
            // Messages carry a cell's key and not its pointer. The keys are stored in the order of
            // the cells, so index 0 means cellA and index 1 means cellB.
            keys.push_back(handles.Register(cell));
        }

        REALPLAY_ENVIRONMENT env;
        env.center = &center;
        env.sdk = rig->manager;
        env.handles = &handles;
        env.language = &language;
        env.clock.now = [] { return static_cast<int64_t>(QDateTime::currentSecsSinceEpoch()); };
        // The requested time is ignored: 20 ms between disk-check passes keeps that thread quick
        // to end, while the time itself comes from the real clock.
        env.clock.sleep = [](unsigned long) { QThread::msleep(20); };
        env.session.pool = pool.get();
        env.session.center = &center;
        env.session.adapter = [](int protocol) { return rig->manager->GetNetSdk(protocol); };
        // Sessions and module read the same clock, so the times they put into notices can be
        // compared.
        env.session.now = env.clock.now;
        module = std::make_unique<CRealPlayMdl>(&router, env);
    }

    // Also runs after a skipped or failed SetUp, when the pointers may still be null and the login
    // list short. The module goes before the pool whose channels its sessions use, pending events
    // are delivered while the cells still exist, and the logins end last.
    void TearDown() override
    {
        module.reset();
        pool.reset();
        QCoreApplication::processEvents();
        for (const auto& login : logins)
            rig->manager->GetNetSdk(login.first)->Qelv_Logout(login.second);
    }

    // Handles of 0 or less count as a failed login. A second login of the same device replaces the
    // handle in the data centre, while the first stays in the list so that TearDown logs out both.
    bool LogIn(int device, const char* password)
    {
        const Family& f = kFamilies[device - 1];
        CNetSdkInterface* adapter = rig->manager->GetNetSdk(f.protocolId);
        if (adapter == nullptr)
            return false;
        const simtest::Endpoint at = rig->sim.device(f.device);
        LOGIN_DEVICE_INFO info{};
        const int handle = adapter->Qelv_LoginDevice(at.ip.c_str(), at.port, "admin", password, &info, 0);
        if (handle <= 0)
            return false;
        logins.emplace_back(f.protocolId, handle);
        center.EditDevice(device, [handle](DEVICE_INFO& d) { d.LoginHandle = handle; });
        center.SetDeviceState(device, core::kDeviceOnline);
        return true;
    }

    MODULE_MSG Message(int code, int kind, int device, int channel)
    {
        MODULE_MSG msg = MakeBusMsg(code, kind, kind == MSG_KIND_REQUEST ? 3 : 0, MODULE_GUI, MODULE_REALPLAY);
        msg.DeviceID = device;
        msg.Channel = channel;
        return msg;
    }
    // The result comes as a separate notice, not as a reply. The mode travels in Param1 here but
    // in Param2 when closing, and the two must name the same mode for the same cell.
    MODULE_MSG Open(int device, int channel, int cell, int mode = realplay::kOpenModeLive)
    {
        MODULE_MSG msg = Message(CMD_OPEN_VIDEO, MSG_KIND_NOTIFY, device, channel);
        msg.SubType = realplay::kMainStream;
        msg.Param1 = mode;
        msg.Param3 = keys[static_cast<size_t>(cell)];
        msg.Param6 = cell;
        return msg;
    }
    MODULE_MSG Close(int device, int channel, int cell, int mode = realplay::kOpenModeLive)
    {
        MODULE_MSG msg = Message(CMD_CLOSE_VIDEO_BY_WND, MSG_KIND_REQUEST, device, channel);
        msg.Param2 = mode;
        msg.Param3 = keys[static_cast<size_t>(cell)];
        return msg;
    }
    // Runs one message on this thread; what the module sent for it.
    std::vector<MODULE_MSG> Run(const MODULE_MSG& msg)
    {
        // The module's own loop is not used: the message waits in the queue until the next call
        // handles it on the test's thread.
        module->PushMessage(msg);
        module->ProcessOneMessage();
        return router.TakeNewMessages();
    }
    // Returns the first match as a pointer into the given vector, so that vector must stay alive
    // and unchanged while the pointer is used; a temporary will not do.
    static const MODULE_MSG* Find(const std::vector<MODULE_MSG>& sent, int code)
    {
        for (const MODULE_MSG& msg : sent)
            if (msg.Code == code)
                return &msg;
        return nullptr;
    }
    int OpenResult(const MODULE_MSG& msg)
    {
        const auto sent = Run(msg);
        const MODULE_MSG* n = Find(sent, NOTIFY_OPEN_VIDEO_RESULT);
        // 99 stands for a missing notice, so that it cannot pass for the success value 0.
        return n == nullptr ? 99 : n->SubType;
    }
    // Waits until the cell's buffer is one of the channel's size and shows a picture (many
    // colours) that changes; the cell paints that buffer, as the program's cell does.
    bool WaitForPictures(mediatest::FakeSurface& cell)
    {
        QImage first;
        for (int i = 0; i < 200; ++i) {
            // Waiting this way keeps the event loop running, which the cell needs for its updates.
            // 200 rounds of 50 ms give a stream about 10 seconds.
            QTest::qWait(50);
            if (cell.announcements.empty() || cell.announcements.back().buffer == 0 ||
                cell.announcements.back().width != kWidth || cell.announcements.back().height != kHeight)
                continue;
            const QImage picture = cell.grab().toImage();
            if (DistinctColours(picture) < 4)
                continue;
            // The first good picture is kept for comparison; a later one that differs proves that
            // the stream moves and is not a still image.
            if (first.isNull())
                first = picture;
            else if (picture != first)
                return true;
        }
        return false;
    }
    // Plays a recorded file with the protocol's player library; the pictures of the channel's
    // size it decoded within a few seconds.
    static int PlayedFrames(int protocolId, const QString& path)
    {
        CPlaySdkInterface* player = rig->manager->GetPlaySdk(rig->manager->GetDecodeIndex(protocolId));
        if (player == nullptr)
            return -1;
        // Static because the callback captures nothing, and atomic because the player may deliver
        // pictures on a thread of its own. It is set back to 0 for each file.
        static std::atomic<int> frames;
        frames = 0;
        const auto display = [](int, char*, int, int width, int height, int, int, void*) {
            if (width == kWidth && height == kHeight)
                ++frames;
        };
        // The highest channel number. The pool covers the same range, so the file must not be
        // played on a channel that a live stream holds.
        constexpr int kPort = media::kChannelCount - 1;
        if (!player->PlayApi_OpenFileEx(kPort, path.toUtf8().constData(), nullptr, display, nullptr))
            return -1;
        player->PlayApi_StartPlay(kPort, 0);
        // Ends at the third picture or after 5 seconds, whichever comes first, so a slow file
        // returns a smaller count and does not hang.
        for (int i = 0; i < 100 && frames < 3; ++i)
            QThread::msleep(50);
        player->PlayApi_StopPlay(kPort);
        player->PlayApi_CloseFile(kPort);
        return frames;
    }

    // Lets the streams run for a while; devsim's frame count grown meanwhile.
    long long FramesDuring(const std::string& device, int ms)
    {
        const long long before = Frames(rig->sim, device);
        QTest::qWait(ms);
        return Frames(rig->sim, device) - before;
    }

    static testsupport::DevsimRig* rig;

    // Declared before the context, which is initialised from its program folder.
    coretest::TempTree tree;
    CAppContext context{tree.ProgramFolder()};
    CDataCenter center;
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    // Protocol number and login handle of each successful login, as the adapter's logout needs
    // them.
    std::vector<std::pair<int, int>> logins;
    std::unique_ptr<media::SdkManagerPlayerSource> players;
    std::unique_ptr<CDecodeChannelPool> pool;
    CInitLanguage language;
    CHandleTable handles;
    mediatest::FakeSurface cellA, cellB;
    std::vector<int32_t> keys;
    RecordingModule router{nullptr, true};
    std::unique_ptr<CRealPlayMdl> module;
};

testsupport::DevsimRig* RealPlayDevsim::rig = nullptr;

TEST_F(RealPlayDevsim, EveryFamilyStreamsIntoTheWindow)
{
    for (int device = 1; device <= 4; ++device) {
        const char* family = kFamilies[device - 1].family;
        // The same cell serves all four families. Without this the last buffer of the previous
        // device could satisfy the wait.
        cellA.announcements.clear();
        EXPECT_EQ(OpenResult(Open(device, 0, 0)), 0) << family;
        EXPECT_TRUE(WaitForPictures(cellA)) << family << ": no moving picture of the channel's size";
        const auto sent = Run(Close(device, 0, 0));
        ASSERT_NE(Find(sent, CMD_CLOSE_VIDEO_BY_WND), nullptr) << family;
        EXPECT_EQ(Find(sent, CMD_CLOSE_VIDEO_BY_WND)->Result, 0) << family;
    }
}

TEST_F(RealPlayDevsim, AStreamRefusedForAWrongPassword)
{
    // The login itself still succeeds and puts its handle in place of the good one, so the refusal
    // shows up when the stream is opened.
    ASSERT_TRUE(LogIn(4, "wrong"));  // the YOKO family checks the password when the stream starts
    EXPECT_EQ(OpenResult(Open(4, 0, 0)), realplay::kResultAdapterError12);
}

TEST_F(RealPlayDevsim, TwoWindowsShareOneDeviceStream)
{
    ASSERT_EQ(OpenResult(Open(1, 1, 0)), 0);
    const long long one = FramesDuring("Gt-R", 1000);
    ASSERT_EQ(OpenResult(Open(1, 1, 1, realplay::kOpenModeAlarm)), 0);
    const long long shared = FramesDuring("Gt-R", 1000);
    EXPECT_GT(one, 10);
    // One stream at 25 frames a second, not two.
    EXPECT_LT(shared, one * 3 / 2) << one << " then " << shared;
    EXPECT_TRUE(WaitForPictures(cellB));

    Run(Close(1, 1, 0));
    EXPECT_GT(FramesDuring("Gt-R", 500), 5);  // the alarm window keeps it
    Run(Close(1, 1, 1, realplay::kOpenModeAlarm));
    // Gives the stream time to wind down before counting; a single late frame is tolerated.
    QTest::qWait(300);
    EXPECT_LE(FramesDuring("Gt-R", 700), 1);
}

TEST_F(RealPlayDevsim, SnapshotAndRecordings)
{
    ASSERT_EQ(OpenResult(Open(3, 1, 0)), 0);
    // A snapshot needs a decoded picture, so the stream must be showing one first.
    ASSERT_TRUE(WaitForPictures(cellA));

    MODULE_MSG capture = Message(CMD_CAPTURE, MSG_KIND_NOTIFY, 3, 1);
    capture.SubType = realplay::kCaptureManual;
    // Points into the vector below, so it must not be used once the recording loop assigns new
    // messages to that vector.
    const MODULE_MSG* shot = nullptr;
    auto sent = Run(capture);
    shot = Find(sent, NOTIFY_CAPTURE_RESULT);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Result, 0);
    const QImage picture(QString::fromUtf8(shot->Text1));
    EXPECT_EQ(picture.size(), QSize(kWidth, kHeight)) << shot->Text1;

    struct Row {
        int type;
        const char* extension;
    };
    // Type 0 writes a bare .h264 stream, which is checked with the family's own player, and type 1
    // an .avi container, which is checked with ffprobe.
    for (const Row& row : {Row{0, ".h264"}, Row{1, ".avi"}}) {
        MODULE_MSG start = Message(CMD_START_LOCAL_RECORD, MSG_KIND_REQUEST, 3, 1);
        start.SubType = row.type;
        sent = Run(start);
        ASSERT_NE(Find(sent, CMD_START_LOCAL_RECORD), nullptr);
        ASSERT_EQ(Find(sent, CMD_START_LOCAL_RECORD)->Result, 0);
        QTest::qWait(1500);
        sent = Run(Message(CMD_STOP_LOCAL_RECORD, MSG_KIND_REQUEST, 3, 1));
        const MODULE_MSG* stopped = Find(sent, NOTIFY_LOCAL_RECORD_STOPPED);
        ASSERT_NE(stopped, nullptr);
        const QString name = QString::fromUtf8(stopped->Text1);
        // Protocol 11, the device name and channel 1 counted from 1 make 11_Sk-R_2_.
        EXPECT_TRUE(name.startsWith(QStringLiteral("11_Sk-R_2_"))) << stopped->Text1;
        EXPECT_TRUE(name.endsWith(QString::fromLatin1(row.extension))) << stopped->Text1;
        EXPECT_GT(stopped->Param6, 0);
        EXPECT_GE(stopped->Param6, stopped->Param5);
        // The notice carries the folder in Text2 and the bare file name in Text1.
        const QString path = QString::fromUtf8(stopped->Text2) + QLatin1Char('/') + name;
        EXPECT_GT(QFileInfo(path).size(), 1000) << path.toStdString();
        if (row.type == 0) {
            EXPECT_GE(PlayedFrames(11, path), 3) << "the recording does not play back";
        }
        if (row.type == 1) {
            QProcess probe;
            // Prints codec, width and height of the first video stream as one line, h264,352,288
            // for a correct file. The program must be installed where the test runs.
            probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                    QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                                    QStringLiteral("-show_entries"),
                                                    QStringLiteral("stream=codec_name,width,height"),
                                                    QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
            ASSERT_TRUE(probe.waitForFinished(20000));
            EXPECT_EQ(probe.readAllStandardOutput().trimmed(), QByteArray("h264,352,288"));
        }
    }
}

TEST_F(RealPlayDevsim, ReleasingARecordingDeviceStopsEverything)
{
    ASSERT_EQ(OpenResult(Open(2, 0, 0)), 0);
    const auto started = Run(Message(CMD_START_LOCAL_RECORD, MSG_KIND_REQUEST, 2, 0));
    ASSERT_NE(Find(started, CMD_START_LOCAL_RECORD), nullptr);
    ASSERT_EQ(Find(started, CMD_START_LOCAL_RECORD)->Result, 0);
    // Long enough for key frames before and after the damaged ones, also on a busy machine.
    ASSERT_GT(FramesDuring("Klw-R", 2000), 3);
    ASSERT_EQ(rig->sim.command("corrupt Klw-R on"), "OK");  // damaged frames: the recording goes on
    QTest::qWait(500);
    ASSERT_EQ(rig->sim.command("corrupt Klw-R off"), "OK");
    QTest::qWait(2000);
    // No stop request is sent: closing the device has to end the recording by itself, which the
    // reason in SubType tells apart from a requested stop.
    const auto sent = Run(Message(CMD_CLOSE_DEVICE_LIVE, MSG_KIND_NOTIFY, 2, 0));
    const MODULE_MSG* stopped = Find(sent, NOTIFY_LOCAL_RECORD_STOPPED);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->SubType, realplay::kRecordStopReleased);
    QTest::qWait(300);
    // The released device must stop streaming too, not just recording.
    EXPECT_LE(FramesDuring("Klw-R", 700), 1);
    const QString path = QString::fromUtf8(stopped->Text2) + QLatin1Char('/') + QString::fromUtf8(stopped->Text1);
    EXPECT_GT(QFileInfo(path).size(), 1000);
    EXPECT_GE(PlayedFrames(10, path), 3) << "the recording with damaged frames does not play back";
}

}  // namespace
