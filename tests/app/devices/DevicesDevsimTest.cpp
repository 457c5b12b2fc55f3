// The device pages on the real hub, router, login and configuration modules and the staged
// adapters, against devsim: a recorder added by hand comes online with its channel names, a wrong
// password is mended by editing the device, a found recorder joins with the common login, a
// refused channel-name write is shown while the data center keeps the edited names, and a deleted
// device leaves devsim, the live tree, its video group and the device file.
#include "app/bus/configure/ConfigureMdl.h"
#include "app/bus/handles/ConfigureHandle.h"
#include "app/bus/hub/CommandHub.h"
#include "app/bus/hub/HandleLinks.h"
#include "app/bus/IdleMdl.h"
#include "app/bus/LogicMdl.h"
#include "app/bus/login/LoginDeviceMdl.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/core/records/ProtocolIds.h"
#include "app/devices/ChangeDeviceNetWidget.h"
#include "app/devices/ChannelNameRules.h"
#include "app/devices/DeviceAddPage.h"
#include "app/devices/DeviceDesk.h"
#include "app/devices/DeviceInfoPage.h"
#include "app/devices/DevicesConstants.h"
#include "app/devices/DialogRunner.h"
#include "app/devices/GroupManagerWidget.h"
#include "app/live/DeviceLink.h"
#include "app/live/DeviceTreeWidget.h"
#include "app/mainwnd/mediator/DeviceLinks.h"
#include "app/mainwnd/mediator/DeviceMediator.h"
#include "app/widgets/models/MyTreeWidget.h"
#include "app/widgets/TipsDlg.h"
#include "sim/devlink/DeviceLink.h"
#include "tests/app/bus/support/DevlinkAdapterTree.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"
#include "tests/sim/support/DevsimProcess.h"
#include "tests/support/DevsimRig.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTreeWidget>
#include <QLineEdit>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kRootOnly = R"(<?xml version="1.0" encoding="UTF-8" ?><GlobalID ID="30" />
<OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo><DeviceInfo></DeviceInfo>)";
constexpr int kWaitMs = 30000;
const char* const kHall = "SK-NVR-Hall";
// A second recorder, so that a batch of found devices has more than one row.
const char* const kDock = "SK-DVR-Dock";
const char* const kHallChannels =
    "<Channels count=\"2\" width=\"176\" height=\"144\" fps=\"5\"/><Channel index=\"1\" name=\"Hall-Wide\"/>"
    "<Channel index=\"2\" name=\"Hall-Door\"/>";

// The views' side of the mediator as the main window passes it to the live tree (which it also
// builds again after every change the pages make); the playback trees are not part of this rig.
class TreeViews : public mainwnd::IMediatorSignals {
public:
    explicit TreeViews(CDeviceTreeWidget& tree) : m_tree(tree) {}
    void DeviceAdded(long) override { m_tree.Rebuild(); }
    void DeviceDeleted(long, long) override {}
    void DeviceUpdated(long) override { m_tree.Rebuild(); }
    void GroupAdded(long) override { m_tree.Rebuild(); }
    void GroupDeleted(long) override { m_tree.Rebuild(); }
    void GroupEdited(long id) override { m_tree.EditGroup(static_cast<int>(id)); }
    void TreeItemDeleted(void* item, bool withParent) override { m_tree.DeleteDevTreeItem(item, withParent); }
    void DeviceToPlayback(long, int) override {}
    void DeviceFromPlaybackDeleted(long, long, int) override {}
    void VideoGroupDeleted(const Video_Channel& channel) override { m_tree.DelVideoGroup(channel); }
    void GroupInPlaybackEdited(long, int) override {}

private:
    CDeviceTreeWidget& m_tree;
};

// The main window's part for the pages: its mediator over the bus links, its command post.
class BusDesk : public devices::IDeviceDesk {
public:
    BusDesk(CDataCenter& center, CCommandHub& hub, CDeviceTreeWidget& tree)
        : m_hub(hub),
          m_views(tree),
          m_links([&hub](COMMAND_MSG* msg) { return hub.PostCommand(msg); }),
          m_mediator(center, m_links, m_views)
    {
    }
    int AddDevice(DEVICE_INFO device) override { return m_mediator.AddDevice(device); }
    int ModifyDevice(DEVICE_INFO device) override { return m_mediator.ModifyDevice(device); }
    void DeleteDevice(DEVICE_INFO device) override { m_mediator.DeleteDevice(device); }
    int AddGroup(ORG_INFO* group) override { return m_mediator.AddGroup(group); }
    int EditGroup(ORG_INFO group) override { return m_mediator.EditGroup(group); }
    int DeleteGroup(ORG_INFO group) override { return m_mediator.DeleteGroup(group); }
    int PostCommand(COMMAND_MSG* msg) override { return m_hub.PostCommand(msg); }
    void ShowTipMessage(const QString&, bool) override {}

private:
    CCommandHub& m_hub;
    TreeViews m_views;
    mainwnd::CBusDeviceLinks m_links;
    mainwnd::CDeviceMediator m_mediator;
};

class DevicesDevsimTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Each on an address of its own: found devices are kept per address.
        rig = new testsupport::DevsimRig(std::string("<Device name=\"") + kHall +
                                         "\" family=\"SK\" ip=\"127.0.0.61\" port=\"0\" user=\"admin\" "
                                         "password=\"right\">" +
                                         kHallChannels + "</Device><Device name=\"" + kDock +
                                         "\" family=\"SK\" ip=\"127.0.0.62\" port=\"0\" user=\"admin\" "
                                         "password=\"right\"><Channels count=\"2\" width=\"176\" height=\"144\" "
                                         "fps=\"5\"/></Device>");
        // The vendor libraries' network search asks devsim's search service.
        if (rig->error.empty())
            setenv("TAVREN_SIM_SEARCH_PORT", std::to_string(rig->sim.search().port).c_str(), 1);
    }

    static void TearDownTestSuite()
    {
        delete rig;
        rig = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(rig->error.empty()) << rig->error;
        loaded = std::make_unique<coretest::LoadedDataCenter>(center, kRootOnly);
        NET_SDK_INFO info;
        info.ProtocolId = protocol::kSk;
        std::strcpy(info.Info, "SK");
        center.SetSdkInfo(protocol::kSk, info);
        hall = rig->sim.device(kHall);

        LOGIN_ENVIRONMENT login;
        login.center = &center;
        login.sdk = Sdk();
        login.clock = BusClock::System();
        // The queue of devices to log in is visited often, so a new device is not kept waiting.
        login.autoLoginPassMs = 100;
        CONFIGURE_ENVIRONMENT configure;
        configure.center = &center;
        configure.sdk = Sdk();
        configure.handles = &CHandleTable::GetInstance();
        router = std::make_unique<CLogicMdl>([login, configure](MODULE_ID id, CProcessBase* logic) -> CProcessBase* {
            if (id == MODULE_LOGIN)
                return new CLoginDeviceMdl(logic, login);
            if (id == MODULE_CONFIGURE)
                return new CConfigureMdl(logic, configure);
            return new CIdleMdl(logic);
        });
        hub::HANDLE_SET handles;
        handles.configure = CConfigureHandle::GetInstance();
        joined = std::make_unique<hub::CHandleLinks>(hub, handles, nullptr);
        hub.RegisterCallbacks(router.get());
        hub.StartDispatchThread();
        tree = std::make_unique<CDeviceTreeWidget>(nullptr);
        desk = std::make_unique<BusDesk>(center, hub, *tree);
        devices::SetDeviceDesk(desk.get());
        TipsDlg::SetAnswerer([this](TipsDlg& prompt) {
            prompts << prompt.Text();
            return 1;
        });
    }

    void TearDown() override
    {
        TipsDlg::SetAnswerer(TipsDlg::Answerer());
        devices::SetDialogAnswerer(devices::DialogAnswerer());
        devices::SetDeviceDesk(nullptr);
        hub.StopDispatchThread();
        hub.DetachRouter();
        // The login module logs every device out as it goes.
        router.reset();
        joined.reset();
        desk.reset();
        tree.reset();
        QCoreApplication::processEvents();
        // The data center is the process's own: a reload of the list neither drops the devices
        // a test added nor their states, and the next test's devices take the same ids.
        std::vector<int> ids;
        for (DEVICE_INFO* d = center.FirstDevice(); d != nullptr; d = center.NextDevice()) {
            ids.push_back(d->ID);
            d->Release();
        }
        for (int id : ids) {
            center.SetDeviceState(id, core::kDeviceLoggedOut);
            center.DeleteDevice(id);
        }
        center.ClearSearchResults();
        loaded.reset();
    }

    // The adapters the modules reach: the staged ones.
    virtual CSdkManager* Sdk() { return rig->manager; }

    // Waits, with a bound, until `done` holds; queued signals are delivered meanwhile.
    static bool Eventually(const std::function<bool()>& done, int limitMs = kWaitMs)
    {
        QDeadlineTimer deadline(limitMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        return true;
    }

    // The device dialog for a new device, filled in by hand.
    int AddByHand(const char* password)
    {
        DeviceInfoPage page;
        page.SetDeviceInfo(0, nullptr, false);
        const int model = page.m_cmbDevModel->findData(QVariant::fromValue<qlonglong>(protocol::kSk));
        EXPECT_GE(model, 0);
        page.m_cmbDevModel->setCurrentIndex(model);
        page.slot_onCmbDevModel(model);
        page.m_devName->setText(QString::fromLatin1(kHall));
        page.m_devIp->setText(QString::fromStdString(hall.ip));
        page.m_devPort->setText(QString::number(hall.port));
        page.m_userName->setText(QStringLiteral("admin"));
        page.m_passWord->setText(QLatin1String(password));
        page.onOkClicked();
        return page.result() == QDialog::Accepted ? DeviceIdOf(kHall) : 0;
    }

    int DeviceIdOf(const char* name)
    {
        int id = 0;
        for (DEVICE_INFO* d = center.FirstDevice(); d != nullptr; d = center.NextDevice()) {
            if (std::strcmp(d->DevName, name) == 0)
                id = d->ID;
            d->Release();
        }
        return id;
    }

    // A number of devsim's `stats` line of the recorder, by its " key=" text; -1 without it.
    static int Stat(const std::string& key)
    {
        const std::string stats = rig->sim.command(std::string("stats ") + kHall);
        const size_t at = stats.find(key);
        return at == std::string::npos ? -1 : std::atoi(stats.c_str() + at + key.size());
    }

    static int FailedLogins() { return Stat(" failed="); }

    bool WaitForState(int devId, int state)
    {
        return Eventually([&] { return center.GetDeviceState(devId) == state; });
    }

    static testsupport::DevsimRig* rig;

    CDataCenter& center = *CDataCenter::GetInstance();
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    simtest::Endpoint hall;
    CCommandHub hub{*CAppContext::GetInstance()};
    std::unique_ptr<CLogicMdl> router;
    std::unique_ptr<hub::CHandleLinks> joined;
    std::unique_ptr<CDeviceTreeWidget> tree;
    std::unique_ptr<BusDesk> desk;
    QStringList prompts;
};

testsupport::DevsimRig* DevicesDevsimTest::rig = nullptr;

TEST_F(DevicesDevsimTest, ARecorderAddedByHandComesOnlineWithItsChannelNames)
{
    const int id = AddByHand("right");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(WaitForState(id, core::kDeviceOnline)) << "state " << center.GetDeviceState(id);
    EXPECT_EQ(QStringLiteral("Hall-Wide"), center.GetChannelName(id, 0));
    EXPECT_EQ(QStringLiteral("Hall-Door"), center.GetChannelName(id, 1));
}

TEST_F(DevicesDevsimTest, AWrongPasswordIsMendedByEditingTheDevice)
{
    const int failedBefore = FailedLogins();
    const int id = AddByHand("wrong");
    ASSERT_GT(id, 0);
    // The device refuses the login; the device stays off line and is tried again later.
    ASSERT_TRUE(Eventually([&] { return FailedLogins() > failedBefore; })) << rig->sim.command(std::string("stats ") + kHall);
    EXPECT_NE(core::kDeviceOnline, center.GetDeviceState(id));

    DEVICE_INFO* stored = center.FindDevice(id);
    ASSERT_NE(nullptr, stored);
    const DEVICE_INFO record = *stored;
    stored->Release();
    DeviceInfoPage page;
    page.SetDeviceInfo(0, &record, false);
    ASSERT_EQ(DeviceInfoPage::kModeChange, page.Mode());
    page.m_passWord->setText(QStringLiteral("right"));
    page.onOkClicked();
    EXPECT_TRUE(WaitForState(id, core::kDeviceOnline)) << "state " << center.GetDeviceState(id);
}

TEST_F(DevicesDevsimTest, ARefusedChannelNameWriteIsShownAndTheNamesStay)
{
    CDeviceLink link(*CConfigureHandle::GetInstance(), nullptr);
    const int id = AddByHand("right");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(WaitForState(id, core::kDeviceOnline));
    KD_CHANNELNAME_CFG names;
    std::memset(&names, 0, sizeof names);
    ASSERT_EQ(0, center.GetChannelNames(id, &names));
    devices::StoreChannelName(names, 0, QStringLiteral("Renamed"));
    CConfigureHandle::GetInstance()->SetChannelName(id, names);
    EXPECT_TRUE(Eventually([&] { return !prompts.isEmpty(); }));
    EXPECT_EQ(QStringList{QStringLiteral("Config.tip.Set param error!")}, prompts);
    // The data center holds the edited names all the same; the untouched channel keeps its own.
    EXPECT_EQ(QStringLiteral("Renamed"), center.GetChannelName(id, 0));
    EXPECT_EQ(QStringLiteral("Hall-Door"), center.GetChannelName(id, 1));
}

TEST_F(DevicesDevsimTest, AFoundRecorderJoinsWithTheCommonLogin)
{
    CDeviceAddPage page;
    page.SwitchPage(0);
    // Search progress reaches the page as the main window passes it on: from the dispatch thread.
    hub.SetReceiver(hub::Receiver::DevicePageSearch, [&page](const COMMAND_MSG& msg, const COMMAND_MSG*) {
        const int result = msg.Result;
        const int total = msg.Channel;
        const int protocol = msg.SubType;
        QMetaObject::invokeMethod(
            &page, [&page, result, total, protocol] { page.slot_searchResult(result, total, protocol); },
            Qt::QueuedConnection);
    });
    page.slot_Onsearch();
    std::vector<QString> addresses;
    for (const char* name : {kHall, kDock}) {
        const simtest::Endpoint at = rig->sim.device(name);
        addresses.push_back(QStringLiteral("%1:%2").arg(QString::fromStdString(at.ip)).arg(at.port));
    }
    std::vector<int> rows;
    ASSERT_TRUE(Eventually([&] {
        rows.clear();
        for (int r = 0; r < page.m_searchtableWidget->rowCount(); ++r) {
            const QString found = page.m_searchtableWidget->item(r, devices::kColAddress)->text() + QLatin1Char(':') +
                                  page.m_searchtableWidget->item(r, devices::kColPort)->text();
            if (std::find(addresses.begin(), addresses.end(), found) != addresses.end())
                rows.push_back(r);
        }
        return rows.size() == addresses.size();
    })) << "rows found: " << page.m_searchtableWidget->rowCount();

    // The common login of the batch dialog goes with every checked row.
    for (int row : rows)
        page.m_searchtableWidget->item(row, devices::kColName)->setCheckState(Qt::Checked);
    int asked = 0;
    devices::SetDialogAnswerer([&asked](QDialog& dialog) {
        auto* login = qobject_cast<CChangeDeviceNetWidget*>(&dialog);
        if (login == nullptr)
            return int(QDialog::Rejected);
        ++asked;
        login->m_edUserName->setText(QStringLiteral("admin"));
        login->m_edPassWord->setText(QStringLiteral("right"));
        login->slot_onbtnOk();
        return login->result();
    });
    page.slot_OnaddSelected();
    EXPECT_EQ(1, asked);
    for (const QString& address : addresses) {
        DEVICE_INFO* added = center.FindDeviceByAddress(address.toUtf8().constData());
        ASSERT_NE(nullptr, added) << address.toStdString();
        const int id = added->ID;
        EXPECT_STREQ("right", added->PassWord);
        added->Release();
        EXPECT_TRUE(WaitForState(id, core::kDeviceOnline)) << address.toStdString() << " state " << center.GetDeviceState(id);
    }
    hub.ClearReceiver(hub::Receiver::DevicePageSearch);
}

TEST_F(DevicesDevsimTest, ADeletedDeviceLeavesTheDeviceTheTreeItsVideoGroupAndTheFile)
{
    const int id = AddByHand("right");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(WaitForState(id, core::kDeviceOnline));
    ASSERT_TRUE(Eventually([] { return Stat(" sessions=") > 0; }));
    ORG_INFO watch;
    watch.OrgType = core::kOrgVideoGroup;
    std::strcpy(watch.OrgName, "Watch");
    ASSERT_GT(center.AddGroup(watch), 0);
    ASSERT_TRUE(center.FindVideoGroupByName(watch));
    center.AddVideoGroupChannel(Video_Channel{id, watch.ID, 1});
    tree->AddVideoGroup(Video_Channel{id, watch.ID, 1});
    ASSERT_NE(nullptr, tree->DeviceItem(id));
    ASSERT_EQ(1, tree->GroupItem(watch.ID)->childCount());

    // The device list page deletes the selected row after its question.
    CDeviceAddPage page;
    page.SwitchPage(0);
    ASSERT_EQ(1, page.m_tableWidget->rowCount());
    page.m_tableWidget->selectRow(0);
    page.slot_Ondel();
    EXPECT_EQ(QStringList{QStringLiteral("Tip.Are you sure to delete the device?")}, prompts);

    DEVICE_INFO* gone = center.FindDevice(id);
    EXPECT_EQ(nullptr, gone);
    if (gone != nullptr)
        gone->Release();
    EXPECT_TRUE(Eventually([] { return Stat(" sessions=") == 0; })) << rig->sim.command(std::string("stats ") + kHall);
    EXPECT_EQ(nullptr, tree->DeviceItem(id));
    EXPECT_EQ(0, tree->GroupItem(watch.ID)->childCount());
    int groupId = 0;
    QList<Video_Channel> channels;
    for (int more = center.FirstVideoGroup(groupId, channels); more == 0;
         more = center.NextVideoGroup(groupId, channels))
        EXPECT_TRUE(channels.isEmpty()) << "video group " << groupId;
    ASSERT_EQ(0, center.SaveDeviceFile());
    QFile file(loaded->DeviceFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(kHall));
}

TEST_F(DevicesDevsimTest, ADeletedGroupTakesItsDevicesFromDevsimTheTreeTheVideoGroupsAndTheFile)
{
    const int id = AddByHand("right");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(WaitForState(id, core::kDeviceOnline));
    ASSERT_TRUE(Eventually([] { return Stat(" sessions=") > 0; }));
    // The recorder moves into an area of its own; one of its channels is in a video group beside it.
    ORG_INFO hallway;
    hallway.OrgType = core::kOrgArea;
    std::strcpy(hallway.OrgName, "Hallway");
    ASSERT_GT(center.AddGroup(hallway), 0);
    DEVICE_INFO* stored = center.FindDevice(id);
    ASSERT_NE(nullptr, stored);
    DEVICE_INFO moved = *stored;
    stored->Release();
    moved.OrgID = hallway.ID;
    ASSERT_EQ(0, center.UpdateDevice(id, moved));
    ORG_INFO watch;
    watch.OrgType = core::kOrgVideoGroup;
    std::strcpy(watch.OrgName, "Watch");
    ASSERT_GT(center.AddGroup(watch), 0);
    center.AddVideoGroupChannel(Video_Channel{id, watch.ID, 1});
    tree->Rebuild();
    ASSERT_NE(nullptr, tree->DeviceItem(id));
    ASSERT_EQ(1, tree->GroupItem(watch.ID)->childCount());

    // The group manager deletes the area after its question.
    CGroupManagerWidget manager;
    const QList<QTreeWidgetItem*> found = manager.Tree()->findItems(QStringLiteral("Hallway"), Qt::MatchRecursive);
    ASSERT_EQ(1, found.size());
    manager.Tree()->setCurrentItem(found.first());
    manager.slot_DelGroup();
    EXPECT_EQ(QStringList{QStringLiteral("Tip.The Operation will delete all the sub group and device,make sure you "
                                         "want't to delete!")},
              prompts);

    EXPECT_EQ(0, DeviceIdOf(kHall));
    EXPECT_TRUE(Eventually([] { return Stat(" sessions=") == 0; })) << rig->sim.command(std::string("stats ") + kHall);
    EXPECT_EQ(nullptr, tree->DeviceItem(id));
    EXPECT_EQ(nullptr, tree->GroupItem(hallway.ID));
    ASSERT_NE(nullptr, tree->GroupItem(watch.ID));
    EXPECT_EQ(0, tree->GroupItem(watch.ID)->childCount());
    int groupId = 0;
    QList<Video_Channel> channels;
    for (int more = center.FirstVideoGroup(groupId, channels); more == 0;
         more = center.NextVideoGroup(groupId, channels))
        EXPECT_TRUE(channels.isEmpty()) << "video group " << groupId;
    ASSERT_EQ(0, center.SaveDeviceFile());
    QFile file(loaded->DeviceFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_FALSE(saved.contains(kHall));
    EXPECT_FALSE(saved.contains("Hallway"));
    EXPECT_TRUE(saved.contains("Watch"));
}

// The same rig over the test adapter that passes configuration straight to devsim, listed as
// protocol 0 in a program tree of the test's own: the one adapter here that writes channel names,
// so the names the pages write reach devsim.
class ProbeDevsimTest : public DevicesDevsimTest {
protected:
    static void SetUpTestSuite()
    {
        DevicesDevsimTest::SetUpTestSuite();
        probeTree = new QTemporaryDir;
        bustest::WriteDevlinkAdapterTree(*probeTree, 0, QStringLiteral("Probe"));
        probeProtocols = new CDataCenter;
        probe = new CSdkManager(probeTree->path() + QStringLiteral("/bin"), probeProtocols);
        probe->LoadAllSdk();
    }
    static void TearDownTestSuite()
    {
        delete probe;
        probe = nullptr;
        delete probeProtocols;
        probeProtocols = nullptr;
        delete probeTree;
        probeTree = nullptr;
        DevicesDevsimTest::TearDownTestSuite();
    }
    CSdkManager* Sdk() override { return probe; }

    // Channel `channel`'s name as devsim keeps it, read over a connection of the test's own.
    static std::string DevsimName(const simtest::Endpoint& at, int channel)
    {
        devlink::DeviceLink link;
        simproto::DeviceInfo info;
        std::vector<uint8_t> block;
        if (link.connect(at.ip, static_cast<uint16_t>(at.port)) != simproto::Status::kOk ||
            link.login("admin", "right", &info) != simproto::Status::kOk ||
            link.getConfig(simproto::kConfigChannelName, channel, &block) != simproto::Status::kOk)
            return "(unread)";
        return std::string(block.begin(), block.end());
    }

    static QTemporaryDir* probeTree;
    static CDataCenter* probeProtocols;
    static CSdkManager* probe;
};

QTemporaryDir* ProbeDevsimTest::probeTree = nullptr;
CDataCenter* ProbeDevsimTest::probeProtocols = nullptr;
CSdkManager* ProbeDevsimTest::probe = nullptr;

TEST_F(ProbeDevsimTest, ChannelNamesWrittenThroughTheProbeReachDevsimAndAReadReturnsThem)
{
    ASSERT_NE(nullptr, probe->GetNetSdk(0)) << "the probe adapter did not load";
    const simtest::Endpoint dock = rig->sim.device(kDock);
    DEVICE_INFO record;
    std::strcpy(record.DevName, kDock);
    std::strcpy(record.Adress, dock.ip.c_str());
    std::strcpy(record.UserName, "admin");
    std::strcpy(record.PassWord, "right");
    record.Port = dock.port;
    record.DevFac = 0;
    record.TotalChannel = 2;
    ASSERT_EQ(0, desk->AddDevice(record));
    const int id = DeviceIdOf(kDock);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(WaitForState(id, core::kDeviceOnline)) << "state " << center.GetDeviceState(id);

    int refreshed = 0;
    int failed = 0;
    CConfigureHandle* handle = CConfigureHandle::GetInstance();
    const QMetaObject::Connection onRefresh =
        QObject::connect(handle, &CConfigureHandle::sig_RefreshChannelName, [&refreshed](long) { ++refreshed; });
    const QMetaObject::Connection onFailure = QObject::connect(
        handle, &CConfigureHandle::sig_GetChannelNameResult, [&failed](long, int) { ++failed; });

    // A long name first, then a shorter one over it: devsim keeps only the shorter.
    const struct {
        QString first;
        QString second;
    } writes[] = {{QStringLiteral("Dock-North-Gate-Long"), QStringLiteral("Quay \u00c9st")},
                  {QStringLiteral("Lo"), QStringLiteral("Pier")}};
    for (const auto& write : writes) {
        KD_CHANNELNAME_CFG names;
        std::memset(&names, 0, sizeof names);
        ASSERT_EQ(0, center.GetChannelNames(id, &names));
        devices::StoreChannelName(names, 0, write.first);
        devices::StoreChannelName(names, 1, write.second);
        const int before = refreshed;
        handle->SetChannelName(id, names);
        ASSERT_TRUE(Eventually([&] { return refreshed > before; })) << write.first.toStdString();
        EXPECT_EQ(write.first.toStdString(), DevsimName(dock, 0));
        EXPECT_EQ(write.second.toStdString(), DevsimName(dock, 1));
    }
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(" | ").toStdString();

    // A read from the device (264) brings devsim's names back into the data center.
    KD_CHANNELNAME_CFG blank;
    std::memset(&blank, 0, sizeof blank);
    center.SetChannelNames(id, &blank);
    const int before = refreshed;
    handle->GetChannelName(id);
    ASSERT_TRUE(Eventually([&] { return refreshed > before || failed > 0; }));
    EXPECT_EQ(0, failed);
    EXPECT_EQ(QStringLiteral("Lo"), center.GetChannelName(id, 0));
    EXPECT_EQ(QStringLiteral("Pier"), center.GetChannelName(id, 1));
    QObject::disconnect(onRefresh);
    QObject::disconnect(onFailure);
}

}  // namespace
