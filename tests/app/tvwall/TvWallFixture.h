/*
 * Gives widget tests a filled data center and automatic answers to prompts, with no device or bus
 * behind them. Constructing the world loads the device list and installs an answerer that records
 * each prompt and returns `answer`. A test then marks decoders online with a number of screens and
 * builds its widgets. Data center and answerer are shared by the process, so the destructor resets
 * the device states, the wall's decoders and the answerer.
 */
#pragma once
// The TV-wall widget tests' world: a data center with two decoders and a camera, prompts answered
// by the test and recorded with their titles.
#include "app/core/DataCenter.h"
#include "app/widgets/TipsDlg.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QStringList>

#include <memory>

namespace tvwalltest {

// 7 "Hall" and 8 "Dock" are decoders (4 outputs; Dock says 33), 1 is a camera of 16 channels.
inline const char* kDeviceList = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="30" />
<OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo>
<DeviceInfo>
  <Device ID="1" bIp="0" MAC="" DevName="Cam" Adress="192.168.1.20" Port="8000" UserName="admin" PassWord="secret" TotalChannel="16" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="1" OrgID="0" />
  <Device ID="7" bIp="0" MAC="" DevName="Hall" Adress="127.0.0.40" Port="3000" UserName="admin" PassWord="pw" TotalChannel="0" DigitChannel="4" AlarmChannel="0" DevFac="12" DevType="4" OrgID="0" />
  <Device ID="8" bIp="0" MAC="" DevName="Dock" Adress="127.0.0.41" Port="3000" UserName="admin" PassWord="pw" TotalChannel="0" DigitChannel="33" AlarmChannel="0" DevFac="12" DevType="4" OrgID="0" />
</DeviceInfo>
)";

struct Prompt {
    QString text;
    QString title;
};

// Only one should exist at a time, since a second would replace the first one's answerer.
class TvWallWorld {
public:
    TvWallWorld() : loaded(*CDataCenter::GetInstance(), kDeviceList)
    {
        TipsDlg::SetAnswerer([this](TipsDlg& tips) {
            prompts.push_back({tips.Text(), tips.title()});
            return answer;
        });
    }
    ~TvWallWorld()
    {
        // The answerer captures this object, so it must not stay installed after it.
        TipsDlg::SetAnswerer(TipsDlg::Answerer());
        CDataCenter* center = CDataCenter::GetInstance();
        for (int id : {1, 7, 8})
            center->RemoveDeviceState(id);
        center->SetTvWallDecoders({});
    }
    QString folder() const { return CDataCenter::GetInstance()->GetUserFolder(); }
    void online(int id, int screens)
    {
        CDataCenter::GetInstance()->SetDeviceState(id, 2);
        CDataCenter::GetInstance()->SetDecoderScreenDiv(id, screens);
    }

    coretest::LoadedDataCenter loaded;
    std::vector<Prompt> prompts;
    // Read at each prompt, so a change applies from the next prompt on.
    int answer = 1;
};

}  // namespace tvwalltest
