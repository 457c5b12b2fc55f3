#pragma once
// A login module over two fake adapters (GT as protocol 9, KLW as protocol 10, each its own
// copy of the plug-in, so both number their logins from 1), a data center with a small device
// list, an injected clock and a router stand-in that keeps what the module sends.
#include "app/bus/login/LoginDeviceMdl.h"

#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/sdk/SdkManager.h"
#include "tests/app/bus/RecordingModule.h"
#include "tests/app/bus/support/LoginCommand.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/sdk/SdkTestTree.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace bustest {

// 1 GT by address, 2 GT by host name, 3 GT by DDNS serial, 4 an adapter that is not loaded,
// 5 KLW by address, 6 GT by cloud id (kind 4), 7 GT by a host name that does not resolve.
inline const char* kLoginDeviceList = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="30" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0" />
</OrgInfo>
<DeviceInfo>
  <Device ID="1" bIp="0" MAC="" DevName="A" Adress="127.0.0.1" Port="8000" UserName="u" PassWord="secret1" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="0" />
  <Device ID="2" bIp="1" MAC="" DevName="B" Adress="cam.local" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="0" />
  <Device ID="3" bIp="2" MAC="SERIAL3" DevName="C" Adress="" Port="0" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="0" />
  <Device ID="4" bIp="0" MAC="" DevName="D" Adress="127.0.0.4" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="5" DevType="1" OrgID="0" />
  <Device ID="5" bIp="0" MAC="" DevName="E" Adress="127.0.0.5" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="10" DevType="1" OrgID="0" />
  <Device ID="6" bIp="4" MAC="" DevName="F" Adress="CLOUD6" Port="0" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="0" />
  <Device ID="7" bIp="1" MAC="" DevName="G" Adress="nowhere.local" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="0" />
</DeviceInfo>
)";

class LoginTestBench {
public:
    explicit LoginTestBench(bool startThreads = false)
    {
        const std::string gtPath = tree.Install(FakeAdapterPath(), QStringLiteral("GT/libGT.so"));
        const std::string klwPath = tree.Install(FakeAdapterPath(), QStringLiteral("KLW/libKLW.so"));
        tree.WriteList(R"(<NetSDK><Total Number="2">
            <NetSDKName path="GT/libGT.so" fac="9" Dirpath="GT" Info="GT" decode="1"/>
            <NetSDKName path="KLW/libKLW.so" fac="10" Dirpath="KLW" Info="KLW" decode="1"/>
            </Total></NetSDK><PlaySDK><Total Number="0"/></PlaySDK>)");
        loaded = std::make_unique<coretest::LoadedDataCenter>(center, kLoginDeviceList);
        sdk = std::make_unique<CSdkManager>(tree.ProgramFolder(), &center);
        sdk->LoadAllSdk();
        gt = std::make_unique<FakeAdapterControl>(gtPath);
        klw = std::make_unique<FakeAdapterControl>(klwPath);
        gt->Reset();
        klw->Reset();

        LOGIN_ENVIRONMENT env;
        env.center = &center;
        env.sdk = sdk.get();
        env.resolve = [](const std::string& host) {
            return host == "cam.local" ? std::string("127.0.0.2") : std::string();
        };
        env.clock.now = [this] { return now.load(); };
        env.clock.sleep = [](unsigned long) { QThread::usleep(200); };
        env.startThreads = startThreads;
        module = std::make_unique<CLoginDeviceMdl>(&router, env);
    }

    ~LoginTestBench() { module.reset(); }

    // Hands the module one message and lets it handle it on the calling thread.
    void Post(int code, int kind, int deviceId, int param5 = 0, int subType = 0)
    {
        module->PushMessage(LoginCommand(code, kind, deviceId, param5, subType));
        module->ProcessOneMessage();
    }

    // What the module has sent since the last call.
    std::vector<MODULE_MSG> Sent() { return router.TakeNewMessages(); }

    // The Result of the reply to a 202, or 99 when none was sent.
    int Login(int deviceId, bool queueFirst = true)
    {
        if (queueFirst)
            Post(CMD_AUTO_LOGIN_ADD, MSG_KIND_NOTIFY, deviceId);
        Post(CMD_LOGIN_DEVICE, MSG_KIND_REQUEST, deviceId);
        for (const MODULE_MSG& msg : Sent())
            if (msg.Kind == MSG_KIND_REPLY && msg.Code == CMD_LOGIN_DEVICE)
                return msg.Result;
        return 99;
    }

    int Handle(int deviceId)
    {
        int handle = -1;
        center.EditDevice(deviceId, [&handle](DEVICE_INFO& d) { handle = d.LoginHandle; });
        return handle;
    }

    SdkTestTree tree;
    CDataCenter center;
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    std::unique_ptr<CSdkManager> sdk;
    std::unique_ptr<FakeAdapterControl> gt;
    std::unique_ptr<FakeAdapterControl> klw;
    std::atomic<int64_t> now{1700000000};
    RecordingModule router{nullptr, true};
    std::unique_ptr<CLoginDeviceMdl> module;
};

}  // namespace bustest
