#pragma once
// What the TV-wall tests against devsim share: a run tree whose only adapter is the test adapter
// (protocol 12), and the device-list entries of the devices devsim plays.
#include "tests/sim/support/DevsimProcess.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace tvwalltest {

constexpr int kAdapterId = 12;

// Puts the test adapter and an SDKInfo.xml listing it into `root`; the program folder is root/bin.
inline void StageTestAdapter(const QString& root)
{
    QDir(root).mkpath(QStringLiteral("bin"));
    QDir(root).mkpath(QStringLiteral("SDK/Direct"));
    QFile::copy(QStringLiteral(BUS_TEST_PLUGIN_DIR "/libDevlinkAdapter.so"), root + QStringLiteral("/SDK/Direct/libDirect.so"));
    QFile list(root + QStringLiteral("/SDK/SDKInfo.xml"));
    list.open(QIODevice::WriteOnly);
    list.write("<NetSDK><Total Number=\"1\"><NetSDKName path=\"Direct/libDirect.so\" fac=\"12\" Dirpath=\"Direct\" "
               "Info=\"Direct\" decode=\"1\"/></Total></NetSDK><PlaySDK><Total Number=\"0\"/></PlaySDK>");
}

// One `Device` entry of data.xml, reached through the test adapter.
inline std::string DeviceRecord(int id, const char* name, const simtest::Endpoint& at, int type, const char* password)
{
    return "<Device ID=\"" + std::to_string(id) + "\" bIp=\"0\" MAC=\"\" DevName=\"" + name + "\" Adress=\"" + at.ip +
           "\" Port=\"" + std::to_string(at.port) + "\" UserName=\"admin\" PassWord=\"" + password +
           "\" TotalChannel=\"4\" DigitChannel=\"0\" AlarmChannel=\"0\" DevFac=\"12\" DevType=\"" +
           std::to_string(type) + "\" OrgID=\"0\" />";
}

// A device list with one root group and the given entries.
inline std::string DeviceList(const std::string& entries)
{
    return R"(<?xml version="1.0" encoding="UTF-8" ?><GlobalID ID="30" />
        <OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo><DeviceInfo>)" +
           entries + "</DeviceInfo>";
}

// The value of `field` in devsim's stats line of a device, empty when it has none.
inline std::string Stat(simtest::DevsimProcess& sim, const std::string& device, const std::string& field)
{
    const std::string line = sim.command("stats " + device);
    const size_t at = line.find(" " + field + "=");
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + field.size() + 2;
    return line.substr(start, line.find(' ', start) - start);
}

}  // namespace tvwalltest
