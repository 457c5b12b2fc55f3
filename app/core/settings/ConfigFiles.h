#pragma once
// Load and save of the settings record through the global file "<program>/../User/Config.ini"
// and the per-user file "<userdir>/Config.ini". Each writer touches only its own keys; every
// other key and section of a file stays as it was.
#include "app/core/settings/ConfigInfo.h"

#include <QString>

namespace settings {

// The global file's path, empty when "../User" does not exist beside the program folder.
QString GlobalConfigPath(const QString& programDir);

// Reads both files into `info`: global keys that are conditional keep their value when the file
// leaves them empty; every per-user key is taken as it stands, then empty paths, a zero free-space
// limit and zero log days are corrected. Without a user folder the per-user part is skipped.
void LoadConfigFiles(const QString& userDir, const QString& programDir, CONFIG_INFO* info);

// Writes `info` into the global file (when "../User" exists) and then into the per-user file.
// Passwords go out protected. False when a file could not be written.
bool SaveConfigFiles(const QString& userDir, const QString& programDir, const CONFIG_INFO& info);

}  // namespace settings
