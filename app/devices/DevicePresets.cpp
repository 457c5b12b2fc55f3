/*
 * Works out the login values for a model in layers: general defaults first, then the protocol's
 * table entry, then the operator's settings. Each layer replaces only what it has a value for, so
 * the order decides which one wins.
 */
#include "app/devices/DevicePresets.h"

#include "app/core/DataCenter.h"
#include "app/core/records/ProtocolIds.h"
#include "app/core/util/IniReader.h"
#include "app/devices/DevicesConstants.h"

namespace devices {
namespace {

struct PRESET_DEFAULT {
    int protocol;
    const char* password;
    const char* port;  // null: the dialog's default port
    bool selectIpc;
    bool lockType;
};

constexpr PRESET_DEFAULT kDefaults[] = {
    {protocol::kOnvif, "", nullptr, true, true},
    {3, "qorty", "37777", false, false},
    {4, "90618", "8000", false, false},
    {5, "", "34567", false, false},
    {6, "qorty", "6666", true, false},
    {7, "qorty", "554", false, false},
    {9, "", "80", false, false},
    {14, "qorty", "30001", false, false},
};

}  // namespace

QString DefaultPort(int oem)
{
    return QLatin1String(oem == kOemTwo ? kOemTwoPort : kDefaultPort);
}

MODEL_PRESET ModelPreset(int protocol, int oem, const PresetSetting& setting)
{
    MODEL_PRESET preset;
    preset.userName = QLatin1String(kDefaultUser);
    preset.port = DefaultPort(oem);
    // A protocol without an entry keeps the general port, an empty password and a free device
    // type. For edition 2, protocol 4 moves from port 3333 to 8000, while kOnvif, whose port is
    // null, stays at 3333.
    for (const PRESET_DEFAULT& entry : kDefaults) {
        if (entry.protocol != protocol)
            continue;
        preset.password = QLatin1String(entry.password);
        if (entry.port != nullptr)
            preset.port = QLatin1String(entry.port);
        preset.selectIpc = entry.selectIpc;
        preset.lockDeviceType = entry.lockType;
    }
    if (setting) {
        // The value reached so far is passed as the fallback, so a missing key changes nothing.
        preset.password = setting(QStringLiteral("DevicePreset/Password%1").arg(protocol), preset.password);
        preset.port = setting(QStringLiteral("DevicePreset/Port%1").arg(protocol), preset.port);
    }
    return preset;
}

PresetSetting GlobalPresetSettings()
{
    const QString file = CDataCenter::GetInstance()->GetProgramFolder() + QStringLiteral("/../User/Config.ini");
    // The path is captured by value, so the returned function can outlive this call. An empty
    // entry counts as not set.
    return [file](const QString& key, const QString& fallback) {
        const QString value = CIniReader(file).Value(key);
        return value.isEmpty() ? fallback : value;
    };
}

}  // namespace devices
