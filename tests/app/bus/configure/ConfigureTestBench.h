#pragma once
// A configuration module over copies of the fake adapter (GT, protocol 9, unless told), a data center with a small
// device list and a router stand-in that keeps what the module sends. Handlers run on the
// calling thread.
#include "app/bus/configure/ConfigureMdl.h"

#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/core/records/ProtocolIds.h"
#include "app/sdk/SdkManager.h"
#include "tests/app/bus/RecordingModule.h"
#include "tests/app/bus/support/FakeAdapterControl.h"
#include "tests/app/bus/support/LoginCommand.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/sdk/SdkTestTree.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bustest {

// 1 GT by address, 2 GT by cloud id, 3 an adapter that is not loaded.
inline const char* kConfigureDeviceList = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="30" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0" />
</OrgInfo>
<DeviceInfo>
  <Device ID="1" bIp="0" MAC="" DevName="A" Adress="127.0.0.1" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="0" />
  <Device ID="2" bIp="3" MAC="" DevName="B" Adress="CLOUD2" Port="0" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="0" />
  <Device ID="3" bIp="0" MAC="" DevName="C" Adress="127.0.0.3" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="5" DevType="1" OrgID="0" />
</DeviceInfo>
)";


// The login handle device 1 holds when the bench marks it online.
inline constexpr int kBenchLoginHandle = 7;

class ConfigureTestBench {
public:
    // One copy of the fake adapter per protocol id, in this order in the SDK list; `gt` is
    // the one of protocol 9 when there is one.
    explicit ConfigureTestBench(const std::vector<int>& protocolIds = {protocol::kGt})
    {
        std::string list = "<NetSDK><Total Number=\"" + std::to_string(protocolIds.size()) + "\">";
        std::vector<std::string> paths;
        for (int id : protocolIds) {
            const QString folder = QStringLiteral("P%1").arg(id);
            paths.push_back(tree.Install(FakeAdapterPath(), folder + QStringLiteral("/libP.so")));
            list += "<NetSDKName path=\"" + folder.toStdString() + "/libP.so\" fac=\"" + std::to_string(id) +
                    "\" Dirpath=\"" + folder.toStdString() + "\" Info=\"P\" decode=\"1\"/>";
        }
        list += "</Total></NetSDK><PlaySDK><Total Number=\"0\"/></PlaySDK>";
        tree.WriteList(QByteArray::fromStdString(list));
        loaded = std::make_unique<coretest::LoadedDataCenter>(center, kConfigureDeviceList);
        sdk = std::make_unique<CSdkManager>(tree.ProgramFolder(), &center);
        sdk->LoadAllSdk();
        for (size_t i = 0; i < protocolIds.size(); ++i) {
            fakes[protocolIds[i]] = std::make_unique<FakeAdapterControl>(paths[i]);
            fakes[protocolIds[i]]->Reset();
        }
        gt = fakes.count(protocol::kGt) != 0 ? fakes[protocol::kGt].get() : nullptr;
        CONFIGURE_ENVIRONMENT env;
        env.center = &center;
        env.sdk = sdk.get();
        env.handles = &handles;
        module = std::make_unique<CConfigureMdl>(&router, env);
    }

    ~ConfigureTestBench() { module.reset(); }

    void SetOnline(int deviceId, int handle)
    {
        center.EditDevice(deviceId, [handle](DEVICE_INFO& d) { d.LoginHandle = handle; });
        center.SetDeviceState(deviceId, core::kDeviceOnline);
    }

    static MODULE_MSG Request(int code, int deviceId, int channel = 0)
    {
        MODULE_MSG msg = LoginCommand(code, MSG_KIND_REQUEST, deviceId);
        msg.DstModule = MODULE_CONFIGURE;
        msg.Channel = channel;
        return msg;
    }

    // Hands the module one message and lets it handle it on the calling thread.
    void Post(const MODULE_MSG& msg)
    {
        module->PushMessage(msg);
        module->ProcessOneMessage();
    }

    // What the module has sent since the last call.
    std::vector<MODULE_MSG> Sent() { return router.TakeNewMessages(); }

    // The Result of the single reply the request got, or 99 when it got none.
    int Run(const MODULE_MSG& msg)
    {
        Post(msg);
        int result = 99;
        for (const MODULE_MSG& sent : Sent())
            if (sent.Kind == MSG_KIND_REPLY && sent.Code == msg.Code)
                result = sent.Result;
        return result;
    }

    SdkTestTree tree;
    CDataCenter center;
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    std::unique_ptr<CSdkManager> sdk;
    std::map<int, std::unique_ptr<FakeAdapterControl>> fakes;
    FakeAdapterControl* gt = nullptr;
    CHandleTable handles;
    RecordingModule router{nullptr, true};
    std::unique_ptr<CConfigureMdl> module;
};

}  // namespace bustest
