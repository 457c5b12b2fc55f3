#pragma once
// What the TV-wall tests against devsim share: devsim playing a camera "Cam" (four channels) and a
// decoder "Hall" (two outputs), an adapter manager whose only adapter is the test adapter
// (protocol 12), and a user whose device list holds both and whose wall has one monitor bound to
// the decoder.
#include "app/core/DataCenter.h"
#include "app/sdk/SdkManager.h"
#include "app/tvwall/MyTreeForChTour.h"
#include "app/tvwall/TVWallPageForm.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/models/TreeNodeInfo.h"
#include "tests/app/bus/support/DevlinkAdapterTree.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/sim/support/DevsimProcess.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QString>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <string>

namespace tvwalltest {

constexpr int kAdapterId = 12;
constexpr int kCamId = 1;
constexpr int kHallId = 7;

// One per test suite.
class DecoderWorld {
    QTemporaryDir m_tree;
    CDataCenter m_protocols;  // the adapter manager's protocol list; outlives it

public:
    // Starts devsim with the two devices at the given loopback addresses and loads the adapter;
    // false with `error` set when devsim did not start.
    bool Start(const std::string& camIp, const std::string& hallIp)
    {
        const std::string xml = "<DevSim><Device name=\"Cam\" family=\"SK\" ip=\"" + camIp +
                                "\" port=\"0\" user=\"admin\" password=\"s3cret\">"
                                "<Channels count=\"4\" width=\"176\" height=\"144\" fps=\"5\"/></Device>"
                                "<Device name=\"Hall\" family=\"GT\" ip=\"" + hallIp +
                                "\" port=\"0\" user=\"admin\" password=\"right\" type=\"4\" decoder=\"1\" outputs=\"2\">"
                                "<Channels count=\"1\" width=\"176\" height=\"144\" fps=\"5\"/></Device></DevSim>";
        if (!sim.start(xml, &error))
            return false;
        if (!bustest::WriteDevlinkAdapterTree(m_tree, kAdapterId, QStringLiteral("Direct"))) {
            error = "the test adapter could not be placed";
            return false;
        }
        manager = std::make_unique<CSdkManager>(m_tree.path() + QStringLiteral("/bin"), &m_protocols);
        manager->LoadAllSdk();
        return true;
    }

    // Loads Cam and Hall as the user's devices into `center`, and the wall layout with one monitor
    // of 161 x 121 pixels at the canvas's corner bound to Hall.
    std::unique_ptr<coretest::LoadedDataCenter> LoadUser(CDataCenter& center)
    {
        const std::string list = R"(<?xml version="1.0" encoding="UTF-8" ?><GlobalID ID="30" />
            <OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo><DeviceInfo>)" +
                                 Record(kCamId, "Cam", 1, "s3cret") + Record(kHallId, "Hall", 4, "right") +
                                 "</DeviceInfo>";
        auto loaded = std::make_unique<coretest::LoadedDataCenter>(center, list.c_str());
        QFile layout(center.GetUserFolder() + QStringLiteral("/TVWall.xml"));
        if (layout.open(QIODevice::WriteOnly))
            layout.write("<TVWALL WIDTH=\"600\" HEIGHT=\"400\"><MONITOR LEFT=\"0\" TOP=\"0\" WIDTH=\"161\" "
                         "HEIGHT=\"121\" DEVID=\"7\"/></TVWALL>");
        return loaded;
    }

    // The value of `field` in devsim's stats line of Hall, empty when it has none.
    std::string HallStat(const std::string& field)
    {
        const std::string line = sim.command("stats Hall");
        const size_t at = line.find(" " + field + "=");
        if (at == std::string::npos)
            return std::string();
        const size_t start = at + field.size() + 2;
        return line.substr(start, line.find(' ', start) - start);
    }

    // What Hall's stats show for an enabled entry of Cam's channel (0-based) as its source.
    std::string CamSource(int channel)
    {
        const simtest::Endpoint cam = sim.device("Cam");
        return "1:0@" + cam.ip + ":" + std::to_string(cam.port) + "/ch" + std::to_string(channel);
    }

    simtest::DevsimProcess sim;
    std::unique_ptr<CSdkManager> manager;
    std::string error;

private:
    std::string Record(int id, const char* name, int type, const char* password)
    {
        const simtest::Endpoint at = sim.device(name);
        return "<Device ID=\"" + std::to_string(id) + "\" bIp=\"0\" MAC=\"\" DevName=\"" + name + "\" Adress=\"" +
               at.ip + "\" Port=\"" + std::to_string(at.port) + "\" UserName=\"admin\" PassWord=\"" + password +
               "\" TotalChannel=\"4\" DigitChannel=\"0\" AlarmChannel=\"0\" DevFac=\"12\" DevType=\"" +
               std::to_string(type) + "\" OrgID=\"0\" />";
    }
};

// On the page's tour form of the output read last: drops Cam's channel (0-based) onto the list,
// makes the output tour its sources ("multiple") with a stay of 15 s, and applies it.
inline void ApplyCamChannelTour(const Ui_CTVWallPage& ui, int channel)
{
    TREE_NODE_INFO node;
    std::memset(&node, 0, sizeof node);
    node.type = treenode::kNodeChannel;
    node.id = kCamId;
    node.channel = channel;
    ui.m_treeChannelList->dropNodes({&node});
    ui.m_cbLinkMode->setCurrentIndex(1);
    ui.m_spStayTime->setValue(15);
    ui.m_applyBtn->click();
}

// A test suite over one world: the fixtures derive from it and start it in their SetUpTestSuite.
class DecoderSuite : public ::testing::Test {
protected:
    static void StartWorld(const std::string& camIp, const std::string& hallIp)
    {
        world = new DecoderWorld;
        if (world->Start(camIp, hallIp)) {
            sim = &world->sim;
            manager = world->manager.get();
        }
    }

    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
        sim = nullptr;
        manager = nullptr;
    }

    static inline DecoderWorld* world = nullptr;
    static inline simtest::DevsimProcess* sim = nullptr;  // null when devsim did not start
    static inline CSdkManager* manager = nullptr;
};

}  // namespace tvwalltest
