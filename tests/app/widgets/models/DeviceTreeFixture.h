#pragma once
// A data center for the device tree tests, and a readable outline of a tree.
#include "DataCenterTestUtil.h"

#include <gtest/gtest.h>

#include "app/core/DataCenter.h"
#include "app/widgets/models/TreeNodeInfo.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <cstring>

namespace treetest {

// Groups: 0 Root > 5 North > 7 Hall; 0 > 6 South; 0 > 8 East > 9 Deep; 40 and 41 name each other
// as parent (a stored cycle).
// Devices: 1 Gate (5, 4 video, 2 alarm); 2 unnamed decoder (7, type 4, address 10.0.0.2);
// 3 "Cam 192.168.1.5" (6, 40 channels); 4 "Deep cam" (9); 5 "Lost" (40, the cycle);
// 6 "Orphan" (group 99 missing); 7 "CAM 192x168x1" (6).
inline const char* kTreeDeviceList = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="50" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0">
    <Org ID="5" OrgID="0" OrgName="North" OrgType="0">
      <Org ID="7" OrgID="5" OrgName="Hall" OrgType="0" />
    </Org>
    <Org ID="6" OrgID="0" OrgName="South" OrgType="0" />
    <Org ID="8" OrgID="0" OrgName="East" OrgType="0">
      <Org ID="9" OrgID="8" OrgName="Deep" OrgType="0" />
    </Org>
    <Org ID="40" OrgID="41" OrgName="LoopA" OrgType="0">
      <Org ID="41" OrgID="40" OrgName="LoopB" OrgType="0" />
    </Org>
  </Org>
</OrgInfo>
<DeviceInfo>
  <Device ID="1" bIp="0" MAC="" DevName="Gate" Adress="10.0.0.1" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="2" DevFac="9" DevType="1" OrgID="5" />
  <Device ID="2" bIp="0" MAC="" DevName="" Adress="10.0.0.2" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="4" OrgID="7" />
  <Device ID="3" bIp="0" MAC="" DevName="Cam 192.168.1.5" Adress="10.0.0.3" Port="8000" UserName="u" PassWord="p" TotalChannel="40" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="1" OrgID="6" />
  <Device ID="4" bIp="0" MAC="" DevName="Deep cam" Adress="10.0.0.4" Port="8000" UserName="u" PassWord="p" TotalChannel="1" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="1" OrgID="9" />
  <Device ID="5" bIp="0" MAC="" DevName="Lost" Adress="10.0.0.5" Port="8000" UserName="u" PassWord="p" TotalChannel="1" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="1" OrgID="40" />
  <Device ID="6" bIp="0" MAC="" DevName="Orphan" Adress="10.0.0.6" Port="8000" UserName="u" PassWord="p" TotalChannel="1" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="1" OrgID="99" />
  <Device ID="7" bIp="0" MAC="" DevName="CAM 192x168x1" Adress="10.0.0.7" Port="8000" UserName="u" PassWord="p" TotalChannel="1" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="1" OrgID="6" />
</DeviceInfo>
)";

inline const char* kEmptyDeviceList = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="50" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0">
    <Org ID="5" OrgID="0" OrgName="North" OrgType="0" />
  </Org>
</OrgInfo>
<DeviceInfo>
</DeviceInfo>
)";

// Stored channel names of device 1: "N0", "N1", "N2" and an empty slot 3.
inline void StoreGateNames(CDataCenter& center)
{
    KD_CHANNELNAME_CFG names{};
    for (int i = 0; i < 3; ++i)
        std::snprintf(names.Channels[i].Name, sizeof names.Channels[i].Name, "N%d", i);
    center.SetChannelNames(1, &names);
}

// A new device of one channel per `channels` at a unique address of 10.1.1.x.
inline DEVICE_INFO NewDevice(int id, const char* name, int group, int devType, int channels)
{
    DEVICE_INFO device;
    device.ID = id;
    std::snprintf(device.DevName, sizeof device.DevName, "%s", name);
    std::snprintf(device.Adress, sizeof device.Adress, "10.1.1.%d", id);
    device.Port = 8000;
    device.OrgID = group;
    device.DevType = devType;
    device.TotalChannel = channels;
    return device;
}

// Runs `change` on the data center's shared record of a device.
template <typename Change>
void EditDevice(CDataCenter& center, int id, Change change)
{
    DEVICE_INFO* device = center.FindDevice(id);
    ASSERT_NE(device, nullptr);
    change(*device);
    device->Release();
}

// One line per row, indented by depth; channel rows only when asked.
inline void OutlineRows(const QAbstractItemModel& model, const QModelIndex& parent, int depth, bool channels,
                        QStringList& lines)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const TREE_NODE_INFO* node = treenode::RecordOf(index);
        if (!channels && node != nullptr && node->type == treenode::kNodeChannel)
            continue;
        lines << QString(depth, QLatin1Char(' ')) + index.data().toString();
        OutlineRows(model, index, depth + 1, channels, lines);
    }
}

inline QStringList Outline(const QAbstractItemModel& model, bool channels = false)
{
    QStringList lines;
    OutlineRows(model, QModelIndex(), 0, channels, lines);
    return lines;
}

// The first row with this text, depth-first.
inline QModelIndex FindRow(const QAbstractItemModel& model, const QString& text, const QModelIndex& parent = {})
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data().toString() == text)
            return index;
        const QModelIndex below = FindRow(model, text, index);
        if (below.isValid())
            return below;
    }
    return {};
}

// The texts of the children of that row; none when there is no such row.
inline QStringList ChildTexts(const QAbstractItemModel& model, const QString& text)
{
    const QModelIndex parent = FindRow(model, text);
    QStringList texts;
    if (!parent.isValid())
        return texts;
    for (int row = 0; row < model.rowCount(parent); ++row)
        texts << model.index(row, 0, parent).data().toString();
    return texts;
}

}  // namespace treetest
