#pragma once
// The password codec's key as a setting of the global settings file. Without the key the codec
// keeps its default, so files written by earlier versions still read.
#include <QString>

// Key in the global Config.ini: 16 hex digits (8 bytes).
inline constexpr const char* kPasswordKeySettingName = "Security/PasswordKey";

// Reads the key from the INI file and makes it the codec's key. False, with the key unchanged,
// when the file has no such entry or the entry is not 16 hex digits.
bool ApplyPasswordKeySetting(const QString& iniPath);
