/*
 * Sets up a temporary user folder holding an XML device list and makes a caller's data center load
 * it, so a test starts from known groups, devices and video channels. The user name and folder are
 * set first, because the three load calls take no path and depend on them. The groups are then
 * loaded before the devices that name them by OrgID, and the video group channels, which refer to
 * both, come last.
 */
#pragma once
// A data center loaded from a small device list: user "admin" in <tree>/User/admin.
#include "app/core/DataCenter.h"

#include "CoreTestUtil.h"

namespace coretest {

// Groups: 0 root > 5 > 7 > 9, 0 > 6, and video group 20 under 0.
// Devices: 1 (group 5, 10.0.0.1:8000), 2 (group 7, kind 2 serial), 3 (group 9, kind 3 cloud id),
// 4 (group 6, 10.0.0.1:8000 again), 12 (group 6, kind 4 cloud id "cloud-a").
inline const char* kAdminDeviceList = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="30" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0">
    <Org ID="5" OrgID="0" OrgName="North" OrgType="0">
      <Org ID="7" OrgID="5" OrgName="Hall" OrgType="0">
        <Org ID="9" OrgID="7" OrgName="Door" OrgType="0" />
      </Org>
    </Org>
    <Org ID="6" OrgID="0" OrgName="South" OrgType="0" />
    <Org ID="20" OrgID="0" OrgName="Watch" OrgType="1" />
  </Org>
</OrgInfo>
<DeviceInfo>
  <Device ID="1" bIp="0" MAC="" DevName="Gate" Adress="10.0.0.1" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="5" />
  <Device ID="2" bIp="2" MAC="SERIAL0123456789SERIAL0123456789" DevName="" Adress="ddns.example" Port="9000" UserName="u" PassWord="p" TotalChannel="8" DigitChannel="0" AlarmChannel="0" DevFac="10" DevType="1" OrgID="7" />
  <Device ID="3" bIp="3" MAC="" DevName="Cloud" Adress="CLOUDID0123456789CLOUDID01234567" Port="0" UserName="u" PassWord="p" TotalChannel="1" DigitChannel="0" AlarmChannel="0" DevFac="11" DevType="1" OrgID="9" />
  <Device ID="4" bIp="0" MAC="" DevName="Twin" Adress="10.0.0.1" Port="8000" UserName="u" PassWord="p" TotalChannel="1" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="1" OrgID="6" />
  <Device ID="12" bIp="4" MAC="" DevName="CloudB" Adress="cloud-a" Port="0" UserName="u" PassWord="p" TotalChannel="1" DigitChannel="0" AlarmChannel="0" DevFac="7" DevType="1" OrgID="6" />
</DeviceInfo>
<VideoChannelInfo>
  <Video ID="1" ChannelNo="0" OrgID="20" />
  <Video ID="3" ChannelNo="0" OrgID="20" />
  <Video ID="99" ChannelNo="0" OrgID="20" />
</VideoChannelInfo>
)";

class LoadedDataCenter {
public:
    // The center is used only during construction, while the tree stays a member so that tests can
    // reach its files afterwards. The default list also has a video entry for device 99, which has
    // no Device element, so loading meets an ID it cannot match.
    explicit LoadedDataCenter(CDataCenter& center, const char* deviceList = kAdminDeviceList)
    {
        m_tree.Write(QStringLiteral("User/admin/data.xml"), deviceList);
        center.SetCurrentUserName(QStringLiteral("admin"));
        center.SetUserFolder(m_tree.Path(QStringLiteral("User/admin")));
        center.LoadGroups();
        center.LoadDevices();
        center.LoadVideoGroupChannels();
    }
    TempTree& Tree() { return m_tree; }
    // Full path of the list written by the constructor, for tests that read the file again or
    // change it.
    QString DeviceFile() const { return m_tree.Path(QStringLiteral("User/admin/data.xml")); }

private:
    TempTree m_tree;
};

}  // namespace coretest
