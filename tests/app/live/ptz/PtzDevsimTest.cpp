// The PTZ panel and its two set-up dialogs against devsim, offscreen: what they post runs through
// the configuration module and the staged SK adapter, the replies come back to the panel, and
// devsim's control port tells where the head stands and what presets and cruises it keeps. The
// adapter is listed under three protocol ids, as the dialogs choose by protocol id.
#include "app/bus/configure/ConfigureMdl.h"
#include "app/bus/handles/HandleText.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/records/ProtocolIds.h"
#include "app/live/ptz/PtzConstants.h"
#include "app/live/ptz/PtzControlWidget.h"
#include "app/live/ptz/PtzFuncSetWidgetEx.h"
#include "app/live/ptz/PtzFunctionSetWidget.h"
#include "app/sdk/NetSdkInterface.h"
#include "app/sdk/SdkManager.h"
#include "app/widgets/buttons/PushButton.h"
#include "tests/app/bus/handles/HandleDoubles.h"
#include "tests/app/bus/RecordingModule.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"
#include "tests/sim/support/DevsimProcess.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Real requests travel the full path here: the panel or a dialog posts, Deliver hands the post to
// the configuration module, the module calls the SK adapter, and the adapter talks to a simulated
// device in another process. The reply goes back to the panel, and Readout asks the simulator what
// really happened. The simulator and the loaded adapters are shared by the whole suite, while the
// data center, logins, module and panel are new for each test. Nothing moves until Deliver is
// called, so a test calls it after its posts and before looking at the device.
constexpr char kDevice[] = "Sk-Ptz";
// Devices of the data center, all on the one devsim device: its own protocol, and the two
// protocol ids whose set-up dialogs edit cruises.
constexpr int kOwnId = 1;
constexpr int kKdId = 2;
constexpr int kLastPointId = 3;
// This one map drives the adapter list, the device records and the logins. The total of 3 written
// into the adapter list has to match its size.
const std::map<int, int> kProtocolOf = {{kOwnId, protocol::kSk}, {kKdId, protocol::kKd},
                                        {kLastPointId, ptz::kProtocolLastPointOnly}};

class PtzDevsimTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sim = new simtest::DevsimProcess;
        std::string error;
        const std::string xml = "<DevSim>" + simtest::DeviceXml(kDevice, "SK", "ptz=\"1\"") + "</DevSim>";
        if (!sim->start(xml, &error)) {
            // A failed start is only noted here and leaves the manager null; SetUp then fails
            // every test with this text before touching the manager.
            startError = new std::string(error);
            return;
        }
        // A program tree whose adapter list holds the staged SK adapter under three ids.
        sdkTree = new QTemporaryDir;
        const QString root = sdkTree->path();
        QDir(root).mkpath(QStringLiteral("bin"));
        QDir(root).mkpath(QStringLiteral("SDK"));
        const QString stage = QString::fromLocal8Bit(qgetenv("TAVREN_STAGE_DIR"));
        // The staged adapter folder is linked into the temporary tree, so the relative paths in
        // the list below resolve without copying the library.
        QFile::link(stage + QStringLiteral("/SDK/Dunmar"), root + QStringLiteral("/SDK/Dunmar"));
        QByteArray list = "<NetSDK><Total Number=\"3\">";
        // The three entries differ only in their fac number, so a lookup by any of the three ids
        // ends at the same library.
        for (const auto& [id, protocol] : kProtocolOf)
            list += "<NetSDKName path=\"Dunmar/libDunmar.so\" fac=\"" + QByteArray::number(protocol) +
                    "\" Dirpath=\"Dunmar\" Info=\"Dunmar\" decode=\"1\"/>";
        list += "</Total></NetSDK><PlaySDK><Total Number=\"0\"/></PlaySDK>";
        QFile file(root + QStringLiteral("/SDK/SDKInfo.xml"));
        file.open(QIODevice::WriteOnly);
        file.write(list);
        file.close();
        // The manager keeps working after this function returns, so the data center passed to it
        // is static and outlives it.
        static CDataCenter protocols;
        manager = new CSdkManager(root + QStringLiteral("/bin"), &protocols);
        manager->LoadAllSdk();
    }

    static void TearDownTestSuite()
    {
        // The manager goes first, while the folder it loaded its libraries from still exists.
        delete manager;
        manager = nullptr;
        delete sdkTree;
        sdkTree = nullptr;
        delete startError;
        startError = nullptr;
        delete sim;
        sim = nullptr;
    }

    void SetUp() override
    {
        // The text is read only when the check fails, that is when the pointer is set, so a null
        // pointer is not followed here.
        ASSERT_EQ(startError, nullptr) << *startError;
        // Address and port are known only once the simulator runs, so the device records are put
        // together here and not kept as a constant.
        const simtest::Endpoint at = sim->device(kDevice);
        std::string devices = R"(<?xml version="1.0" encoding="UTF-8" ?><GlobalID ID="30" />
            <OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo><DeviceInfo>)";
        for (const auto& [id, protocol] : kProtocolOf) {
            ASSERT_NE(manager->GetNetSdk(protocol), nullptr) << protocol;
            devices += "<Device ID=\"" + std::to_string(id) + "\" bIp=\"0\" MAC=\"\" DevName=\"D" +
                       std::to_string(id) + "\" Adress=\"" + at.ip + "\" Port=\"" + std::to_string(at.port) +
                       "\" UserName=\"admin\" PassWord=\"right\" TotalChannel=\"2\" DigitChannel=\"0\" "
                       "AlarmChannel=\"0\" DevFac=\"" +
                       std::to_string(protocol) + "\" DevType=\"1\" OrgID=\"0\" />";
        }
        // The records must be loaded before the logins, because LogIn takes address, port and
        // account from the data center.
        loaded = std::make_unique<coretest::LoadedDataCenter>(center, (devices + "</DeviceInfo>").c_str());
        for (const auto& entry : kProtocolOf)
            LogIn(entry.first);
        CONFIGURE_ENVIRONMENT env;
        env.center = &center;
        env.sdk = manager;
        env.handles = &handles;
        module = std::make_unique<CConfigureMdl>(&router, env);

        // A fixed time and an empty sleep keep the handle from depending on the real clock or
        // waiting.
        BusClock clock;
        clock.now = [] { return int64_t{1700000000}; };
        clock.sleep = [](unsigned long) {};
        handle = std::make_unique<CRealPlayHandle>(context, center, clock);
        HANDLE_HOST host;
        // The handle and the panel share one poster, so Deliver sees the requests of both in the
        // order they were made.
        host.poster = &poster;
        host.relay = &relay;
        host.liveView = &liveView;
        host.alarmPages = &alarmPages;
        host.recordIndex = &index;
        handle->SetHost(host);
        live::LIVE_PANEL_DEPS deps;
        deps.context = &context;
        deps.center = &center;
        deps.handle = handle.get();
        deps.poster = &poster;
        panel = std::make_unique<PTZContralWidget>(nullptr, deps);
    }

    void TearDown() override
    {
        // The panel and the module go before the logouts, so nothing can use a login that has
        // already ended. The manager still lives at this point, as it belongs to the suite.
        panel.reset();
        module.reset();
        for (const auto& [login, protocol] : logins)
            manager->GetNetSdk(protocol)->Qelv_Logout(login);
    }

    void LogIn(int deviceId)
    {
        DEVICE_INFO record;
        // EditDevice serves as a read here: the callback copies the record out and changes
        // nothing.
        center.EditDevice(deviceId, [&record](DEVICE_INFO& d) { record = d; });
        CNetSdkInterface* adapter = manager->GetNetSdk(record.DevFac);
        LOGIN_DEVICE_INFO info;
        std::memset(&info, 0, sizeof info);
        const int login =
            adapter->Qelv_LoginDevice(record.Adress, record.Port, record.UserName, record.PassWord, &info, 0);
        // A login of 0 means failure. Any other value is kept with its protocol id, which TearDown
        // needs to find the adapter again for the logout.
        ASSERT_NE(login, 0) << "login of device " << deviceId;
        logins[login] = record.DevFac;
        center.EditDevice(deviceId, [login](DEVICE_INFO& d) { d.LoginHandle = login; });
        center.SetDeviceState(deviceId, core::kDeviceOnline);
    }

    // Live video of the device's channel in the window, which becomes the active one.
    void Watch(int window, int deviceId, int channel)
    {
        CPlayWndInfo* record = context.GetWndInfo(window);
        record->nDevID = deviceId;
        record->nChannelNo = channel;
        record->nState = 1;
        record->nPlayStatus = 1;
        record->nOpenMode = 1;
        record->nRealPlayType = 1;
        // The context must name the window before the panel is activated, because the panel and
        // its replies go by the active window.
        context.m_nActiveLiveWnd = window;
        panel->SetActiveWnd(window);
    }

    // Carries every posted request to the module and its reply back to the panel, as the hub
    // does; the replies in order.
    std::vector<COMMAND_MSG> Deliver()
    {
        std::vector<COMMAND_MSG> replies;
        // The posts are taken once, before the loop. Anything posted while a reply is handled
        // waits for the next Deliver and cannot keep this loop running.
        for (const COMMAND_MSG& posted : poster.Take()) {
            MODULE_MSG request;
            std::memset(&request, 0, sizeof request);
            // A module message is a command message with routing fields added. The copy fills the
            // command part only, the rest stays zero from the memset, and the routing is set next.
            std::memcpy(static_cast<COMMAND_MSG*>(&request), &posted, sizeof posted);
            request.SrcModule = MODULE_GUI;
            request.DstModule = MODULE_CONFIGURE;
            module->PushMessage(request);
            // The message is processed on this thread, so the router already holds the answer when
            // it is read in the next line.
            module->ProcessOneMessage();
            for (const MODULE_MSG& sent : router.TakeNewMessages()) {
                // The module may send other messages as well; only a reply with the code of this
                // request goes back to the panel.
                if (sent.Kind != MSG_KIND_REPLY || sent.Code != posted.Code)
                    continue;
                replies.push_back(sent);
                panel->OnPtzReply(posted, sent);
            }
        }
        return replies;
    }

    // The result of the one reply of the requests posted since the last delivery.
    int DeliverOne()
    {
        const std::vector<COMMAND_MSG> replies = Deliver();
        EXPECT_EQ(replies.size(), 1u);
        // With no reply at all, 99 makes a caller's check for 0 fail and avoids calling back() on
        // an empty vector.
        return replies.empty() ? 99 : replies.back().Result;
    }

    // A field of devsim's PTZ readout of channel index `channel`: "pan", "presets", "cruises".
    static std::string Readout(int channel, const std::string& field)
    {
        // The simulator counts channels from 1 and the panel from 0, so index 1 asks for channel
        // 2.
        const std::string line = sim->command("ptz " + std::string(kDevice) + " " + std::to_string(channel + 1));
        // The leading space keeps a field name from matching the tail of a longer one. For "
        // pan=12 " the value starts 3 + 2 characters after that space, and it runs to the next
        // space or the end of the line.
        const size_t at = line.find(" " + field + "=");
        // If the field is missing, the whole line is returned, so the failed comparison shows what
        // the simulator said.
        if (at == std::string::npos)
            return line;
        const size_t start = at + field.size() + 2;
        return line.substr(start, line.find(' ', start) - start);
    }

    static inline simtest::DevsimProcess* sim = nullptr;
    static inline std::string* startError = nullptr;
    static inline QTemporaryDir* sdkTree = nullptr;
    static inline CSdkManager* manager = nullptr;

    coretest::TempTree tree;
    CDataCenter center;
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    // The order of these members matters: the context needs the tree's folder, the doubles below
    // need the log, and the handle and panel come last so that they are destroyed before what they
    // point to.
    CAppContext context{tree.ProgramFolder()};
    CHandleTable handles;
    RecordingModule router{nullptr, true};
    std::unique_ptr<CConfigureMdl> module;
    handletest::CallLog log;
    handletest::RecordingPoster poster;
    handletest::RecordingRelay relay{log};
    handletest::RecordingLiveView liveView{log};
    handletest::RecordingAlarmPages alarmPages{log};
    handletest::RecordingIndex index{log};
    std::unique_ptr<CRealPlayHandle> handle;
    std::unique_ptr<PTZContralWidget> panel;
    std::map<int, int> logins;  // login -> protocol id
};

TEST_F(PtzDevsimTest, ASetPresetBringsTheHeadBackUntilItIsDeleted)
{
    Watch(0, kOwnId, 1);
    // Activating the window may post requests of its own. They are delivered first, because
    // DeliverOne later insists on exactly one reply.
    Deliver();
    QTest::mouseClick(panel->ConfigButton(), Qt::LeftButton);
    CPtzFuncSetWidgetEx* dialog = panel->SetupDialogEx();
    Deliver();
    dialog->PointSpin()->setValue(3);
    dialog->NameEdit()->setText(QStringLiteral("Gate"));
    dialog->slot_OnBtnAddpoint();
    ASSERT_EQ(DeliverOne(), 0);
    const std::string preset = Readout(1, "presets");
    // Only the start is compared: the entry must begin with preset number 3, and what follows the
    // colon is left open.
    EXPECT_EQ(preset.rfind("3:", 0), 0u) << preset;
    const std::string panAtPreset = Readout(1, "pan");

    QTest::mousePress(panel->Button(ptz::kCmdRight), Qt::LeftButton);
    QTest::mouseRelease(panel->Button(ptz::kCmdRight), Qt::LeftButton);
    for (const COMMAND_MSG& reply : Deliver())
        EXPECT_EQ(reply.Result, 0);
    // The head must have left the preset position, or the jump below would prove nothing.
    EXPECT_NE(Readout(1, "pan"), panAtPreset);

    panel->PresetList()->setCurrentIndex(3 - ptz::kPresetMin);
    QTest::mousePress(panel->Button(ptz::kCmdGotoPreset), Qt::LeftButton);
    QTest::mouseRelease(panel->Button(ptz::kCmdGotoPreset), Qt::LeftButton);
    // Press and release together give one reply, because a jump is posted on the press alone.
    EXPECT_EQ(DeliverOne(), 0);
    EXPECT_EQ(Readout(1, "pan"), panAtPreset);

    // The adapter sends the delete twice; the device takes the repeat, so the delete succeeds.
    dialog->slot_OnBtnDelpoint();
    EXPECT_EQ(DeliverOne(), 0);
    EXPECT_EQ(Readout(1, "presets"), "");
    QTest::mousePress(panel->Button(ptz::kCmdRight), Qt::LeftButton);
    QTest::mouseRelease(panel->Button(ptz::kCmdRight), Qt::LeftButton);
    Deliver();
    // The head is moved away once more, so that a jump to the deleted preset would show as a
    // changed pan.
    const std::string panAway = Readout(1, "pan");
    QTest::mousePress(panel->Button(ptz::kCmdGotoPreset), Qt::LeftButton);
    // The device refuses a preset it no longer has, and the head stays where it is.
    EXPECT_NE(DeliverOne(), 0);
    EXPECT_EQ(Readout(1, "pan"), panAway);
}

TEST_F(PtzDevsimTest, CruisePointsOfTheKdDialogMatchTheDevice)
{
    Watch(1, kKdId, 0);
    Deliver();
    QTest::mouseClick(panel->ConfigButton(), Qt::LeftButton);
    CPtzFunctionSetWidget* dialog = panel->SetupDialog();
    Deliver();
    for (int number : {4, 6}) {
        dialog->PointSpin()->setValue(number);
        dialog->slot_OnBtnAddpoint();
        ASSERT_EQ(DeliverOne(), 0) << number;
    }
    // The combo lists the presets added above, 4 at index 0 and 6 at index 1; the cruise points
    // are chosen from it.
    ASSERT_EQ(dialog->PointCombo()->count(), 2);
    dialog->TraceSpin()->setValue(2);
    // The second entry is added first, so the expected 2:6/4 shows that cruise 2 keeps the order
    // of adding and does not sort by number.
    for (int index : {1, 0}) {
        dialog->PointCombo()->setCurrentIndex(index);
        dialog->slot_OnBtnAddTracepoint();
        ASSERT_EQ(DeliverOne(), 0) << index;
    }
    EXPECT_EQ(Readout(0, "cruises"), "2:6/4");
    EXPECT_EQ(dialog->TraceTable()->rowCount(), 2);

    // Row 0 holds point 6, the first one added, so point 4 is what remains on the device and in
    // the table.
    dialog->TraceTable()->setCurrentCell(0, 0);
    dialog->slot_OnBtnDelTracepoint();
    EXPECT_EQ(DeliverOne(), 0);
    EXPECT_EQ(Readout(0, "cruises"), "2:4");
    EXPECT_EQ(dialog->TraceTable()->rowCount(), 1);

    dialog->slot_OnBtnClearTrace();
    EXPECT_EQ(DeliverOne(), 0);
    EXPECT_EQ(Readout(0, "cruises"), "");
    PTZ_CRUISE cruise{};
    // Clearing must also empty the data center's own copy of the cruise, not just the one on the
    // device.
    center.GetCruisePoints(ChannelKey(kKdId, 0), 2, &cruise);
    EXPECT_EQ(cruise.PointCount, 0);
}

TEST_F(PtzDevsimTest, CruisePointsOfTheOtherDialogMatchTheDevice)
{
    Watch(2, kLastPointId, 1);
    Deliver();
    QTest::mouseClick(panel->ConfigButton(), Qt::LeftButton);
    CPtzFuncSetWidgetEx* dialog = panel->SetupDialogEx();
    ASSERT_EQ(dialog->Protocol(), ptz::kProtocolLastPointOnly);
    Deliver();
    dialog->StayEdit()->setText(QStringLiteral("3"));
    dialog->SpeedEdit()->setText(QStringLiteral("4"));
    // The numbers are out of order on purpose of the later delete: the last point is 8 while the
    // highest is 9, so removing the last one cannot be confused with removing the largest.
    for (int number : {7, 9, 8}) {
        dialog->CruisePointSpin()->setValue(number);
        dialog->slot_OnBtnAddTracepoint();
        ASSERT_EQ(DeliverOne(), 0) << number;
    }
    EXPECT_EQ(Readout(1, "cruises"), "1:7/9/8");
    ASSERT_EQ(dialog->TraceTable()->rowCount(), 3);

    // The last point goes; the device drops it too.
    dialog->CruisePointSpin()->setValue(8);
    dialog->slot_OnBtnDelTracepoint();
    EXPECT_EQ(DeliverOne(), 0);
    EXPECT_EQ(Readout(1, "cruises"), "1:7/9");
    EXPECT_EQ(dialog->TraceTable()->rowCount(), 2);

    dialog->slot_OnBtnClearTrace();
    // Two points are left, yet clearing them takes a single request with a single reply.
    EXPECT_EQ(DeliverOne(), 0);
    EXPECT_EQ(Readout(1, "cruises"), "");
}

TEST_F(PtzDevsimTest, ARefusedScanFallsBackWhileTheLightKeepsItsState)
{
    Watch(0, kOwnId, 0);
    Deliver();
    CPushButton* scan = panel->Button(ptz::kCmdScan);
    CPushButton* light = panel->Button(ptz::kCmdLight);
    QTest::mouseClick(scan, Qt::LeftButton);
    // Both buttons are clicked before anything is delivered, so the light is seen checked while
    // its request is still waiting.
    QTest::mouseClick(light, Qt::LeftButton);
    ASSERT_TRUE(light->isChecked());
    const std::vector<COMMAND_MSG> replies = Deliver();
    ASSERT_EQ(replies.size(), 2u);
    for (const COMMAND_MSG& reply : replies)
        EXPECT_NE(reply.Result, 0) << "these devices offer neither scan nor light";
    // The scan button goes by the mode stored for the channel, which a refused request does not
    // turn into a scan. The light keeps the state of the click.
    EXPECT_FALSE(scan->isChecked());
    EXPECT_TRUE(light->isChecked());
}

}  // namespace
