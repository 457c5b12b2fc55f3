#pragma once
// The device pages offscreen over a small device list in the process-wide data center, with a
// recording desk in place of the main window and answered prompts and dialogs.
#include "app/core/DataCenter.h"
#include "app/devices/DeviceDesk.h"
#include "tests/app/core/DataCenterTestUtil.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace devicestest {

// Root 0 > North 5 > Hall 7; Root > South 6. 1 "Gate" (GT, group 5), 2 a serial-number device
// (group 7), 3 "Yard" (KLW at 127.0.1.2:34567, group 6).
inline const char* kPageDeviceList = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="30" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0">
    <Org ID="5" OrgID="0" OrgName="North" OrgType="0">
      <Org ID="7" OrgID="5" OrgName="Hall" OrgType="0" />
    </Org>
    <Org ID="6" OrgID="0" OrgName="South" OrgType="0" />
  </Org>
</OrgInfo>
<DeviceInfo>
  <Device ID="1" bIp="0" MAC="" DevName="Gate" Adress="10.0.0.1" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="5" />
  <Device ID="2" bIp="2" MAC="SN-22" DevName="" Adress="ddns.example" Port="9000" UserName="u" PassWord="p" TotalChannel="8" DigitChannel="0" AlarmChannel="0" DevFac="10" DevType="1" OrgID="7" />
  <Device ID="3" bIp="0" MAC="" DevName="Yard" Adress="127.0.1.2" Port="34567" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="0" DevFac="10" DevType="2" OrgID="6" />
</DeviceInfo>
)";

// The main window's part, over the data center's own rules.
class RecordingDesk : public devices::IDeviceDesk {
public:
    explicit RecordingDesk(CDataCenter& center) : m_center(center) {}
    int AddDevice(DEVICE_INFO device) override;
    int ModifyDevice(DEVICE_INFO device) override;
    void DeleteDevice(DEVICE_INFO device) override;
    int AddGroup(ORG_INFO* group) override;
    int EditGroup(ORG_INFO group) override;
    int DeleteGroup(ORG_INFO group) override;
    int PostCommand(COMMAND_MSG* msg) override;
    void ShowTipMessage(const QString& text, bool show) override;

    std::vector<DEVICE_INFO> added;
    std::vector<DEVICE_INFO> modified;
    std::vector<int> deleted;
    std::vector<int> deletedGroups;
    std::vector<COMMAND_MSG> posted;
    QStringList tips;

private:
    CDataCenter& m_center;
};

class DevicePagesTest : public ::testing::Test {
protected:
    DevicePagesTest();
    ~DevicePagesTest() override;

    // Registers protocols under the display texts "P<id>".
    void ListProtocols(std::initializer_list<int> ids);
    // The operator events pushed so far, oldest first.
    QStringList TakeEvents();

    CDataCenter& center;
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    RecordingDesk desk{center};
    // Texts of the prompts shown, and the answer each prompt gets.
    QStringList prompts;
    int promptAnswer = 1;
    // Answers each dialog the pages run; returns its exec() result.
    std::function<int(QDialog&)> dialogs = [](QDialog&) { return 0; };
};

}  // namespace devicestest
