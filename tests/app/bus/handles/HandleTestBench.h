#pragma once
// A live-view handle over a small device list, a fresh application context, recording doubles
// for everything outside the bus, and an injected clock.
#include "app/bus/handles/RealPlayHandle.h"

#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/PlayWndInfo.h"
#include "tests/app/bus/handles/HandleDoubles.h"
#include "tests/app/core/DataCenterTestUtil.h"

#include <atomic>
#include <memory>

namespace handletest {

// 1 "Gate" (4 channels, second capability 2), 2 "" at 10.0.0.2 (2 channels), 3 "Dome" a
// single-node device (type 3), 4 "Yard" (4 channels).
inline const char* kHandleDeviceList = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="30" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0">
    <Org ID="5" OrgID="0" OrgName="North" OrgType="0" />
  </Org>
</OrgInfo>
<DeviceInfo>
  <Device ID="1" bIp="0" MAC="" DevName="Gate" Adress="10.0.0.1" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="5" />
  <Device ID="2" bIp="0" MAC="" DevName="" Adress="10.0.0.2" Port="8000" UserName="u" PassWord="p" TotalChannel="2" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="1" OrgID="5" />
  <Device ID="3" bIp="0" MAC="" DevName="Dome" Adress="10.0.0.3" Port="8000" UserName="u" PassWord="p" TotalChannel="1" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="3" OrgID="5" />
  <Device ID="4" bIp="0" MAC="" DevName="Yard" Adress="10.0.0.4" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="0" DevFac="10" DevType="1" OrgID="5" />
</DeviceInfo>
)";

class HandleTestBench {
public:
    HandleTestBench()
    {
        BusClock clock;
        clock.now = [this] { return now.load(); };
        clock.sleep = [](unsigned long) {};
        handle = std::make_unique<CRealPlayHandle>(context, center, clock);
        HANDLE_HOST host;
        host.poster = &poster;
        host.relay = &relay;
        host.liveView = &liveView;
        host.alarmPages = &alarmPages;
        host.recordIndex = &index;
        handle->SetHost(host);
        center.EditDevice(1, [](DEVICE_INFO& d) { d.AudioChannel = 2; });
    }

    // The device logged in (login handle) and online.
    void Online(int devId, int loginHandle = 7)
    {
        center.EditDevice(devId, [loginHandle](DEVICE_INFO& d) { d.LoginHandle = loginHandle; });
        center.SetDeviceState(devId, core::kDeviceOnline);
    }

    // Puts live video of the device and channel into a live window, as an open would.
    void ShowLive(int window, int devId, int channel, int openMode = 1, int streamType = 1)
    {
        CPlayWndInfo* r = context.GetWndInfo(window);
        r->nDevID = devId;
        r->nChannelNo = channel;
        r->nState = 1;
        r->nPlayStatus = 1;
        r->nOpenMode = openMode;
        r->nRealPlayType = streamType;
    }

    coretest::TempTree tree;
    CDataCenter center;
    coretest::LoadedDataCenter loaded{center, kHandleDeviceList};
    CAppContext context{tree.ProgramFolder()};
    CallLog log;
    RecordingPoster poster;
    RecordingRelay relay{log};
    RecordingLiveView liveView{log};
    RecordingAlarmPages alarmPages{log};
    RecordingIndex index{log};
    std::atomic<int64_t> now{1700000000};
    std::unique_ptr<CRealPlayHandle> handle;
};

}  // namespace handletest
