#pragma once
// The login defaults the device dialog puts in when the operator picks a model. They are settings
// ("DevicePreset/Password<protocol>" and "DevicePreset/Port<protocol>" of the global Config.ini) whose defaults are
// the values each family ships with.
#include <QString>

#include <functional>

namespace devices {

struct MODEL_PRESET {
    QString userName;
    QString password;
    QString port;
    bool selectIpc = false;      // the device type becomes IPC
    bool lockDeviceType = false; // ... and cannot be changed
};

// Reads one setting: the value of `key`, or `fallback` when it is not set.
using PresetSetting = std::function<QString(const QString& key, const QString& fallback)>;

// The defaults of `protocol` for OEM edition `oem`; `setting` overrides them (unset: the defaults).
MODEL_PRESET ModelPreset(int protocol, int oem, const PresetSetting& setting = PresetSetting());
// The port the dialog starts with and returns to for address logins.
QString DefaultPort(int oem);
// The settings of the program's global Config.ini.
PresetSetting GlobalPresetSettings();

}  // namespace devices
