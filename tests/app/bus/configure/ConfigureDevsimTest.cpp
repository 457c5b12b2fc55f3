// The configuration module against devsim: the staged adapters, and the test adapter that
// passes configuration straight to devsim (for what no staged adapter answers: decoders and
// the channel-name write).
#include "app/bus/configure/ConfigureMdl.h"

#include "app/bus/configure/BlockFields.h"
#include "app/bus/configure/ConfigureConstants.h"
#include "app/bus/configure/ConfigureDevice.h"
#include "app/bus/configure/LoginInfo.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/sdk/NetSdkInterface.h"
#include "app/sdk/SdkManager.h"
#include "tests/app/bus/configure/ConfigureTestBench.h"
#include "tests/app/bus/RecordingModule.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"
#include "tests/sim/support/DevsimProcess.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace configure;

// One device of the simulated network. The extra text is pasted as raw attributes into the Device
// element, so it brings its own quotes. The protocolId is not written to devsim's XML; it picks
// the adapter and is the protocol under which the search test expects the device.
struct SimDevice {
    const char* name;
    const char* family;
    const char* ip;
    int protocolId;
    const char* extra;
};

// Each on an address of its own (the search results are kept per address) and with a MAC (the
// GT library lists no device without one).
const SimDevice kSk{"Sk-A", "SK", "127.0.0.21", 11, "ptz=\"1\" alarmOut=\"4\""};
// Kept apart from Sk-A because ChangeNetMovesTheDeviceOnLoopbackOnly moves it to another port. The
// devsim process is shared by the whole suite, and the other tests rely on Sk-A staying where it
// is.
const SimDevice kSkMoving{"Sk-B", "SK", "127.0.0.22", 11, ""};
const SimDevice kDecoder{"Dec-A", "GT", "127.0.0.23", 9, "decoder=\"1\" outputs=\"4\""};
const SimDevice kGt{"Gt-A", "GT", "127.0.0.24", 9, ""};
const SimDevice kKlw{"Klw-A", "KLW", "127.0.0.25", 10, ""};
const SimDevice kYoko{"Yoko-A", "YOKO", "127.0.0.26", 7, ""};
const SimDevice kSimDevices[] = {kSk, kSkMoving, kDecoder, kGt, kKlw, kYoko};

// The protocol id the test adapter is listed under.
constexpr int kTestAdapter = 12;
// Folder and protocol id of each staged adapter. The folder also gives the library name: Brisel
// becomes Brisel/libBrisel.so with fac 9.
const char* const kStagedAdapters[][2] = {{"Brisel", "9"}, {"Corvane", "10"}, {"Dunmar", "11"}, {"Elvaro", "7"}};

// Ids in the data center.
constexpr int kSkId = 1;            // Sk-A through its own adapter
// The same simulated device by a second route, so that a write through one adapter can be read
// back through the other.
constexpr int kSkDirectId = 2;      // Sk-A through the test adapter
constexpr int kDecoderId = 3;       // Dec-A through the test adapter
constexpr int kSkWrongLoginId = 4;  // Sk-A with a wrong password

// Two of the four channels get a name, one of them with bytes outside ASCII so that the name test
// covers multi-byte text too.
const char* kSkChannels = "<Channels count=\"4\" width=\"352\" height=\"288\" fps=\"5\" subWidth=\"176\" "
                          "subHeight=\"144\" subFps=\"5\"/><Channel index=\"1\" name=\"Hall-Wide\"/>"
                          "<Channel index=\"2\" name=\"Tor-\xe5\xa4\xa7\xe9\x97\xa8\"/>";

// Polls until the condition holds or limitMs has passed. The condition is tried before the
// deadline is looked at, so it runs at least once even with a limit of 0. It may be called many
// times and may have side effects: the search test gathers its messages inside it.
bool Eventually(const std::function<bool()>& condition, int limitMs = 20000)
{
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

class ConfigureDevsimTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sim = new simtest::DevsimProcess;
        std::string xml = "<DevSim>";
        for (const SimDevice& d : kSimDevices)
            xml += std::string("<Device name=\"") + d.name + "\" family=\"" + d.family + "\" ip=\"" + d.ip +
                   "\" port=\"0\" user=\"admin\" password=\"right\" mac=\"00:11:22:33:44:" +
                   std::string(d.ip).substr(std::strlen("127.0.0.")) + "\" " + d.extra + ">" +
                   (std::string(d.name) == kSk.name ? std::string(kSkChannels)
                                       : "<Channels count=\"4\" width=\"176\" height=\"144\" fps=\"5\"/>") +
                   "</Device>";
        std::string error;
        if (!sim->start(xml + "</DevSim>", &error)) {
            // The text is kept rather than reported here, so that SetUp can fail each test with
            // it. The manager stays null in that case.
            startError = new std::string(error);
            return;
        }
        // Set before LoadAllSdk, so that the adapters can find the search port however early they
        // read it.
        setenv("TAVREN_SIM_SEARCH_PORT", std::to_string(sim->search().port).c_str(), 1);

        // A program tree whose list holds the staged adapters and the test adapter.
        tree = new QTemporaryDir;
        const QString root = tree->path();
        QDir(root).mkpath(QStringLiteral("bin"));
        QDir(root).mkpath(QStringLiteral("SDK/Direct"));
        const QString stage = QString::fromLocal8Bit(qgetenv("TAVREN_STAGE_DIR"));
        QByteArray list = "<NetSDK><Total Number=\"5\">";
        for (const auto& adapter : kStagedAdapters) {
            const QString folder = QString::fromLatin1(adapter[0]);
            // The whole folder is linked, so files lying beside the staged library are reachable
            // too.
            QFile::link(stage + QStringLiteral("/SDK/") + folder, root + QStringLiteral("/SDK/") + folder);
            list += QStringLiteral("<NetSDKName path=\"%1/lib%1.so\" fac=\"%2\" Dirpath=\"%1\" Info=\"%1\" decode=\"1\"/>")
                        .arg(folder, QString::fromLatin1(adapter[1]))
                        .toUtf8();
        }
        // The test adapter is a single file, copied under the name its list entry gives.
        QFile::copy(QStringLiteral(BUS_TEST_PLUGIN_DIR "/libDevlinkAdapter.so"),
                    root + QStringLiteral("/SDK/Direct/libDirect.so"));
        list += "<NetSDKName path=\"Direct/libDirect.so\" fac=\"" + QByteArray::number(kTestAdapter) +
                "\" Dirpath=\"Direct\" Info=\"Direct\" decode=\"1\"/>";
        list += "</Total></NetSDK><PlaySDK><Total Number=\"0\"/></PlaySDK>";
        QFile file(root + QStringLiteral("/SDK/SDKInfo.xml"));
        file.open(QIODevice::WriteOnly);
        file.write(list);
        file.close();
        // One manager for the process, as in the program: adapters are initialised once.
        static CDataCenter protocols;
        // The manager is given the bin folder, while the list and the adapters lie in SDK beside
        // it. The static data center lives until the process exits and so outlasts the manager,
        // which TearDownTestSuite deletes.
        manager = new CSdkManager(root + QStringLiteral("/bin"), &protocols);
        manager->LoadAllSdk();
    }

    static void TearDownTestSuite()
    {
        // The manager goes first, while the adapter files and the devsim process still exist. The
        // pointers are set back to null so that a repeated run of the suite in the same process
        // does not meet an old startError.
        delete manager;
        manager = nullptr;
        delete tree;
        tree = nullptr;
        delete startError;
        startError = nullptr;
        delete sim;
        sim = nullptr;
    }

    void SetUp() override
    {
        // The streamed *startError is evaluated only when the assertion fails, so the null pointer
        // of a good start is never dereferenced.
        ASSERT_EQ(startError, nullptr) << *startError;
        // The loop covers two protocol ids: kSkId stands in for Sk-A's protocol 11, and
        // kTestAdapter is itself the id 12.
        for (int id : {kSkId, kTestAdapter})
            ASSERT_NE(manager->GetNetSdk(id == kSkId ? kSk.protocolId : id), nullptr) << id;
        const simtest::Endpoint sk = sim->device(kSk.name);
        const simtest::Endpoint decoder = sim->device(kDecoder.name);
        std::string list = R"(<?xml version="1.0" encoding="UTF-8" ?><GlobalID ID="30" />
            <OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo><DeviceInfo>)";
        list += Record(kSkId, sk, "right", kSk.protocolId);
        list += Record(kSkDirectId, sk, "right", kTestAdapter);
        list += Record(kDecoderId, decoder, "right", kTestAdapter);
        list += Record(kSkWrongLoginId, sk, "wrong", kSk.protocolId);
        loaded = std::make_unique<coretest::LoadedDataCenter>(center, (list + "</DeviceInfo>").c_str());
        CONFIGURE_ENVIRONMENT env;
        env.center = &center;
        env.sdk = manager;
        env.handles = &handles;
        module = std::make_unique<CConfigureMdl>(&router, env);
    }

    void TearDown() override
    {
        // The module goes before the logouts, so it cannot use a handle that is already closed.
        // Each handle is closed by the adapter that issued it; since the manager outlives the
        // test, the sessions would otherwise stay open into the next one.
        module.reset();
        for (const auto& login : logins)
            manager->GetNetSdk(login.second)->Qelv_Logout(login.first);
    }

    static std::string Record(int id, const simtest::Endpoint& at, const char* password, int protocolId)
    {
        // DevFac takes the protocol id, and Login picks the adapter by it. That is how records 1
        // and 2 describe the same device and yet go through different adapters.
        return "<Device ID=\"" + std::to_string(id) + "\" bIp=\"0\" MAC=\"\" DevName=\"D" + std::to_string(id) +
               "\" Adress=\"" + at.ip + "\" Port=\"" + std::to_string(at.port) + "\" UserName=\"admin\" PassWord=\"" +
               password + "\" TotalChannel=\"4\" DigitChannel=\"0\" AlarmChannel=\"0\" DevFac=\"" +
               std::to_string(protocolId) + "\" DevType=\"1\" OrgID=\"0\" />";
    }

    // Logs the device in through its adapter and marks it online with that handle.
    void Login(int deviceId)
    {
        // The record is copied out first, so the login over the network runs outside the
        // EditDevice callback.
        DEVICE_INFO record;
        center.EditDevice(deviceId, [&record](DEVICE_INFO& d) { record = d; });
        CNetSdkInterface* adapter = manager->GetNetSdk(record.DevFac);
        ASSERT_NE(adapter, nullptr);
        LOGIN_DEVICE_INFO info;
        std::memset(&info, 0, sizeof info);
        const int handle =
            adapter->Qelv_LoginDevice(record.Adress, record.Port, record.UserName, record.PassWord, &info, 0);
        ASSERT_NE(handle, 0) << "login of device " << deviceId;
        logins[handle] = record.DevFac;
        // The handle is stored before the state turns online, so the device is not marked online
        // without one.
        center.EditDevice(deviceId, [handle](DEVICE_INFO& d) { d.LoginHandle = handle; });
        center.SetDeviceState(deviceId, core::kDeviceOnline);
    }

    static MODULE_MSG Request(int code, int deviceId, int channel = 0)
    {
        return bustest::ConfigureTestBench::Request(code, deviceId, channel);
    }

    // The reply the request got (Result 99 when none).
    MODULE_MSG Reply(const MODULE_MSG& msg)
    {
        // The module handles the message on this thread, so its reply is already with the router
        // when the loop starts. Messages of another kind or code are discarded, and of several
        // matching replies the last one counts.
        module->PushMessage(msg);
        module->ProcessOneMessage();
        MODULE_MSG reply = msg;
        reply.Result = 99;
        for (const MODULE_MSG& sent : router.TakeNewMessages())
            if (sent.Kind == MSG_KIND_REPLY && sent.Code == msg.Code)
                reply = sent;
        return reply;
    }

    int Run(const MODULE_MSG& msg) { return Reply(msg).Result; }

    // A field of devsim's stats line of a device ("ptz", "out1", ...).
    static std::string Stat(const SimDevice& device, const std::string& field)
    {
        // The leading space and the equals sign keep a field from matching inside a longer name.
        // The value starts two characters past the field's length: for "ptz" that is at + 5. For
        // the last field on the line, find returns npos and substr simply stops at the end of the
        // text. A missing field gives an empty string.
        const std::string line = sim->command(std::string("stats ") + device.name);
        const size_t at = line.find(" " + field + "=");
        if (at == std::string::npos)
            return std::string();
        const size_t start = at + field.size() + 2;
        return line.substr(start, line.find(' ', start) - start);
    }

    static std::string Endpoint(const SimDevice& device)
    {
        const simtest::Endpoint at = sim->device(device.name);
        return at.ip + ":" + std::to_string(at.port);
    }

    static inline simtest::DevsimProcess* sim = nullptr;
    static inline std::string* startError = nullptr;
    static inline QTemporaryDir* tree = nullptr;
    static inline CSdkManager* manager = nullptr;

    CDataCenter center;
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    CHandleTable handles;
    RecordingModule router{nullptr, true};
    std::unique_ptr<CConfigureMdl> module;
    std::map<int, int> logins;  // handle -> protocol id
};

// Builds a request to Dec-A. The key is the number under which a buffer was registered in the
// handle table, and that buffer has to stay alive until the request has been handled. In the tour
// test, output -1 means all outputs.
MODULE_MSG Decoder(int code, int output, int32_t key = 0)
{
    MODULE_MSG msg = bustest::ConfigureTestBench::Request(code, kDecoderId);
    msg.Param5 = output;
    msg.Param3 = key;
    return msg;
}

TEST_F(ConfigureDevsimTest, DecoderLinksACameraToAnOutput)
{
    Login(kDecoderId);
    MODULE_MSG link = Decoder(CMD_LINK_DECODER, 1);
    // Param6 names the camera by its data center id and Param7 its channel. The decoder is told
    // the endpoint and password from that record, so output 1 ends up showing Sk-A's address and
    // port, then ch2 and right.
    link.Param6 = kSkId;
    link.Param7 = 2;
    EXPECT_EQ(Run(link), kDecoderDone);
    EXPECT_EQ(Stat(kDecoder, "out1"), Endpoint(kSk) + "/ch2/right");

    // Only the output and the camera change, so the channel is still 2. The link succeeds although
    // the password is wrong: it is passed on to the decoder, and no login to the camera is needed
    // for this result. Output 0 was never linked and has to stay none.
    link.Param5 = 2;
    link.Param6 = kSkWrongLoginId;
    EXPECT_EQ(Run(link), kDecoderDone);
    EXPECT_EQ(Stat(kDecoder, "out2"), Endpoint(kSk) + "/ch2/wrong");
    EXPECT_EQ(Stat(kDecoder, "out1"), Endpoint(kSk) + "/ch2/right");
    EXPECT_EQ(Stat(kDecoder, "out0"), "none");

    // No record has id 99, so there is no address to hand to the decoder.
    link.Param6 = 99;
    EXPECT_EQ(Run(link), -1);
}

TEST_F(ConfigureDevsimTest, DecoderSourcesRoundTrip)
{
    Login(kDecoderId);
    // The 0xee filling makes sure that the count of 4 checked below was written by the read.
    std::vector<unsigned char> all(kTourBlockSize, 0xee);
    const int32_t allKey = handles.Register(all.data());
    ASSERT_EQ(Run(Decoder(CMD_GET_DECODER_TOUR, -1, allKey)), kDecoderDone);
    EXPECT_EQ(IntAt(all.data(), 0), 4);  // the decoder's outputs

    // The block is a header followed by one entry per output, so output 3 starts after the header
    // and three entries. The test edits the block it has just read, and the set request names the
    // one output to write.
    unsigned char* entry = all.data() + kTourHeaderSize + 3 * kTourEntrySize;
    PutInt(entry, kTourEnabled, 1);
    const char address[kTourAddressSize] = "127.0.0.99";
    PutText(entry, kTourAddress, kTourAddressSize, address);
    PutInt(entry, kTourPort, 4321);
    PutInt(entry, kTourChannel, 3);
    ASSERT_EQ(Run(Decoder(CMD_SET_DECODER_TOUR, 3, allKey)), kDecoderDone);
    EXPECT_EQ(Stat(kDecoder, "out3"), "127.0.0.99:4321/ch3/unknown");

    // A read of one output has to put the entry at that output's own place in the block and leave
    // the rest alone. The first byte of entry 0 therefore still holds the 0x11 filling afterwards.
    std::vector<unsigned char> one(kTourBlockSize, 0x11);
    const int32_t oneKey = handles.Register(one.data());
    ASSERT_EQ(Run(Decoder(CMD_GET_DECODER_TOUR, 3, oneKey)), kDecoderDone);
    EXPECT_EQ(std::memcmp(one.data() + kTourHeaderSize + 3 * kTourEntrySize, entry, kTourEntrySize), 0);
    EXPECT_EQ(one[kTourHeaderSize], 0x11);
    // Output 4 of 4 does not exist on this decoder.
    EXPECT_EQ(Run(Decoder(CMD_GET_DECODER_TOUR, 4, oneKey)), -1);
}

TEST_F(ConfigureDevsimTest, DecoderScreenDivision)
{
    Login(kDecoderId);
    // The same get request is sent three times. The mode comes back in the reply's SubType, while
    // Result only tells whether the read worked.
    MODULE_MSG get = Decoder(CMD_GET_SCREEN_DIV, 0);
    MODULE_MSG reply = Reply(get);
    EXPECT_EQ(reply.Result, kDecoderDone);
    EXPECT_EQ(reply.SubType, kScreenAllOutputs);

    MODULE_MSG one = Decoder(CMD_SET_SCREEN_DIV, 0);
    one.Channel = kScreenShowOne;
    one.SubType = 2;
    EXPECT_EQ(Run(one), kScreenSetDone);
    reply = Reply(get);
    EXPECT_EQ(reply.Result, kDecoderDone);
    EXPECT_EQ(reply.SubType, kScreenOneOutput);

    // Channel keeps its default of 0 here instead of kScreenShowOne, and this brings all outputs
    // back. It also leaves the shared decoder in the mode that the first check of this test
    // expects.
    MODULE_MSG all = Decoder(CMD_SET_SCREEN_DIV, 0);
    EXPECT_EQ(Run(all), kScreenSetDone);
    EXPECT_EQ(Reply(get).SubType, kScreenAllOutputs);
}

// The channel counts from 0, while devsim's XML counts from 1: index 1, Hall-Wide, is channel 0
// here.
std::string NameOf(const KD_CHANNELNAME_CFG& names, int channel)
{
    return FieldText(names.Channels[channel].Name);
}

TEST_F(ConfigureDevsimTest, ChannelNames)
{
    Login(kSkId);
    Login(kSkDirectId);
    ASSERT_EQ(Run(Request(CMD_GET_CHANNEL_NAME, kSkId)), 0);
    KD_CHANNELNAME_CFG names;
    ASSERT_EQ(center.GetChannelNames(kSkId, &names), 0);
    EXPECT_EQ(NameOf(names, 0), "Hall-Wide");
    EXPECT_EQ(NameOf(names, 1), "Tor-\xe5\xa4\xa7\xe9\x97\xa8");

    // No staged adapter writes names: the request fails and the stored names stay.
    EXPECT_EQ(Run(Request(CMD_SET_CHANNEL_NAME, kSkId)), -1);
    ASSERT_EQ(center.GetChannelNames(kSkId, &names), 0);
    EXPECT_EQ(NameOf(names, 0), "Hall-Wide");

    // Through the test adapter the write reaches devsim, and both adapters read it back.
    KD_CHANNELNAME_CFG renamed = names;
    // The whole field is zeroed first, so nothing of a longer old name is left behind the new one.
    std::memset(renamed.Channels[2].Name, 0, sizeof renamed.Channels[2].Name);
    std::strcpy(renamed.Channels[2].Name, "Lobby");
    // The set request carries no names itself, so the names to write have to be in the data center
    // before it runs.
    center.SetChannelNames(kSkDirectId, &renamed);
    EXPECT_EQ(Run(Request(CMD_SET_CHANNEL_NAME, kSkDirectId)), 0);
    // The stored names are blanked so that the Lobby found below must have come from the device
    // and cannot be left over from the write.
    std::memset(&renamed, 0, sizeof renamed);
    center.SetChannelNames(kSkDirectId, &renamed);
    ASSERT_EQ(Run(Request(CMD_GET_CHANNEL_NAME, kSkDirectId)), 0);
    ASSERT_EQ(center.GetChannelNames(kSkDirectId, &names), 0);
    EXPECT_EQ(NameOf(names, 2), "Lobby");
    EXPECT_EQ(NameOf(names, 0), "Hall-Wide");
    ASSERT_EQ(Run(Request(CMD_GET_CHANNEL_NAME, kSkId)), 0);
    ASSERT_EQ(center.GetChannelNames(kSkId, &names), 0);
    EXPECT_EQ(NameOf(names, 2), "Lobby");
}

TEST_F(ConfigureDevsimTest, GenericReadOfTheNetworkThroughTheTestAdapter)
{
    Login(kSkDirectId);
    KD_NET_CONFIGURE net;
    std::memset(&net, 0, sizeof net);
    MODULE_MSG get = Request(CMD_GET_CONFIG, kSkDirectId);
    get.Param5 = QELV_CFG_NET;
    get.SubType = kWholeDevice;
    // The result lands in net through its registered key, not in the reply. Because net was
    // zeroed, a ReadOk of 1 shows that the read filled it in.
    get.Param3 = handles.Register(&net);
    ASSERT_EQ(Run(get), 0);
    const simtest::Endpoint at = sim->device(kSk.name);
    EXPECT_EQ(FieldText(net.IpAddress), at.ip);
    EXPECT_EQ(net.Port, at.port);
    EXPECT_EQ(net.ReadOk, 1);
}

TEST_F(ConfigureDevsimTest, AlarmOutputSwitch)
{
    Login(kSkId);
    // Sk-A is set up with four alarm outputs, counted from 0: output 3 is the last valid one and 4
    // the first to be refused.
    struct Row {
        int output;
        int result;
    } rows[] = {{3, 0}, {0, 0}, {4, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.output);
        MODULE_MSG msg = Request(CMD_IO_CONTROL, kSkId, 1);
        msg.Param5 = kIoAlarmOutput;
        msg.SubType = row.output;
        EXPECT_EQ(Run(msg), row.result);
    }
}

// An absent field gives -1, because std::stoi would throw on an empty string.
int Count(const std::string& text) { return text.empty() ? -1 : std::stoi(text); }

TEST_F(ConfigureDevsimTest, PtzMovesAndPresetsReachTheDevice)
{
    Login(kSkId);
    // The counter belongs to the shared device and may already have been raised by another test,
    // so only its growth is checked: two codes, each with a start and a stop, add 4.
    const int before = Count(Stat(kSk, "ptz"));
    // 259 up and 260 zoom in, each started and stopped.
    for (int code : {int(CMD_PTZ_DIRECTION), int(CMD_PTZ_LENS)}) {
        for (int stop : {0, 1}) {
            MODULE_MSG move = Request(code, kSkId, 1);
            move.SubType = code == CMD_PTZ_DIRECTION ? 0 : 4;
            move.Param1 = 4;
            move.Param6 = stop;
            EXPECT_EQ(Run(move), 0) << code << "/" << stop;
        }
    }
    EXPECT_EQ(Count(Stat(kSk, "ptz")), before + 4);

    MODULE_MSG set = Request(CMD_ADD_PRESET, kSkId, 1);
    set.Param5 = 5;
    std::strcpy(set.Text1, "Gate");
    EXPECT_EQ(Run(set), 0);
    MODULE_MSG go = Request(CMD_PTZ_OTHER, kSkId, 1);
    go.SubType = kPtzGoToPreset;
    go.Param1 = 5;
    EXPECT_EQ(Run(go), 0);
    // The delete has to work in two places: on the device, shown by the same go request failing
    // afterwards, and in the data center, where the preset must no longer be found.
    MODULE_MSG clear = Request(CMD_DELETE_PRESET, kSkId, 1);
    clear.Param5 = 5;
    EXPECT_EQ(Run(clear), 0);
    // Cleared on the device: going there fails now.
    EXPECT_EQ(Run(go), -1);
    EXPECT_FALSE(center.FindPreset(PtzChannelKey(kSkId, 1), 5).has_value());
}

TEST_F(ConfigureDevsimTest, PtzCommandsTheDeviceLacksFail)
{
    Login(kSkId);
    const QString key = PtzChannelKey(kSkId, 1);
    PTZ_PRESET preset;
    std::memset(&preset, 0, sizeof preset);
    // Preset 7 is stored only in the data center, so finding it at the end shows that the failed
    // preset read did not wipe the stored list.
    preset.PresetNo = 7;
    center.AddPreset(key, &preset);
    for (int code : {int(CMD_GET_PRESETS), int(CMD_GET_CRUISES)}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Run(Request(code, kSkId, 1)), -1);
    }
    for (int command = 40; command <= 54; ++command) {
        SCOPED_TRACE(command);
        MODULE_MSG msg = Request(CMD_PTZ_OTHER, kSkId, 1);
        msg.SubType = command;
        msg.Param1 = 1;
        EXPECT_EQ(Run(msg), -1);
    }
    EXPECT_TRUE(center.FindPreset(key, 7).has_value());
    // None of the fifteen refused commands may leave the channel marked as active in the stored
    // state.
    PTZ_STATE state;
    center.GetPtzState(key, &state);
    EXPECT_EQ(state.Activity, 0);
}

// Listening on port 0 lets the system pick a free port on that address. The probe closes on
// return, which frees the port for devsim. If listening fails the result is 0, which the caller
// checks for.
uint16_t FreePort(const std::string& ip)
{
    QTcpServer probe;
    probe.listen(QHostAddress(QString::fromStdString(ip)), 0);
    return probe.serverPort();
}

MODULE_MSG ChangeNet(const simtest::Endpoint& at, const char* newIp, uint16_t newPort)
{
    // The request uses device id 0 because Sk-B has no record in the data center. Everything
    // travels in the message as raw structs: the new network settings in Text1, and in Text2 the
    // login that reaches the device at its present address.
    MODULE_MSG msg = bustest::ConfigureTestBench::Request(CMD_SET_NET_CONFIG, 0);
    LOGININFO login;
    std::memset(&login, 0, sizeof login);
    login.ProtocolId = kSkMoving.protocolId;
    std::strcpy(login.Address, at.ip.c_str());
    login.Port = at.port;
    std::strcpy(login.UserName, "admin");
    std::strcpy(login.PassWord, "right");
    KD_NET_CONFIGURE net;
    std::memset(&net, 0, sizeof net);
    std::strcpy(net.IpAddress, newIp);
    std::strcpy(net.SubnetMask, "255.0.0.0");
    std::strcpy(net.Gateway, "127.0.0.1");
    net.Port = newPort;
    std::memcpy(msg.Text1, &net, sizeof net);
    std::memcpy(msg.Text2, &login, sizeof login);
    return msg;
}

TEST_F(ConfigureDevsimTest, ChangeNetMovesTheDeviceOnLoopbackOnly)
{
    const simtest::Endpoint at = sim->device(kSkMoving.name);
    // An address outside loopback is refused and the device stays where it was, so the second
    // attempt can still use the old endpoint.
    EXPECT_EQ(Run(ChangeNet(at, "192.168.1.2", at.port)), -1);

    const uint16_t newPort = FreePort(at.ip);
    ASSERT_NE(newPort, 0);
    ASSERT_EQ(Run(ChangeNet(at, at.ip.c_str(), newPort)), 0);
    CNetSdkInterface* adapter = manager->GetNetSdk(kSkMoving.protocolId);
    int handle = 0;
    // The device may not be listening on its new port yet when the reply arrives, so the login is
    // retried until it yields a handle. That handle goes into logins for TearDown to close.
    EXPECT_TRUE(Eventually([&] {
        LOGIN_DEVICE_INFO info;
        std::memset(&info, 0, sizeof info);
        handle = adapter->Qelv_LoginDevice(at.ip.c_str(), newPort, "admin", "right", &info, 0);
        return handle != 0;
    }));
    if (handle != 0)
        logins[handle] = kSkMoving.protocolId;
}

TEST_F(ConfigureDevsimTest, LanSearchListsEveryDeviceOnceUnderItsProtocol)
{
    MODULE_MSG notice = Request(CMD_SEARCH_LAN, 0);
    notice.Kind = MSG_KIND_NOTIFY;
    module->PushMessage(notice);
    module->ProcessOneMessage();
    std::vector<MODULE_MSG> sent;
    const int adapters = manager->NetSdkCount();
    // The search goes on after ProcessOneMessage returns, and TakeNewMessages hands out each
    // message once, so the messages are collected across polls. One start message and one end
    // message per adapter are expected: 1 + 5 = 6.
    ASSERT_TRUE(Eventually([&] {
        for (const MODULE_MSG& msg : router.TakeNewMessages())
            sent.push_back(msg);
        return static_cast<int>(sent.size()) == adapters + 1;
    }));
    // The start message comes first and is skipped. Five end messages filling five different keys
    // also show that each adapter ended exactly once; the test adapter's search is expected to
    // fail with -1.
    std::map<int, int> ends;
    for (size_t i = 1; i < sent.size(); ++i)
        ends[sent[i].SubType] = sent[i].Result;
    EXPECT_EQ(sent[0].SubType, kSearchStartSubType);
    EXPECT_EQ(ends, (std::map<int, int>{{7, 0}, {9, 0}, {10, 0}, {11, 0}, {kTestAdapter, -1}}));

    for (const SimDevice& device : kSimDevices) {
        SCOPED_TRACE(device.name);
        int listed = 0;
        KD_SEARCH_DEVICE_INFO found;
        // Both calls return 0 as long as they deliver a result. Some devices share a protocol,
        // Sk-A and Sk-B for example, so the address decides which results count.
        for (int more = center.FirstSearchResult(&found, device.protocolId); more == 0;
             more = center.NextSearchResult(&found, device.protocolId))
            listed += FieldText(found.IpAddress) == device.ip ? 1 : 0;
        EXPECT_EQ(listed, 1);
    }
}

}  // namespace
