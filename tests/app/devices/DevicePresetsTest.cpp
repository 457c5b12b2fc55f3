// Model presets: each family's defaults, the OEM edition's port, and settings that override them.
#include "app/devices/DevicePresets.h"

#include <gtest/gtest.h>

namespace {

using devices::MODEL_PRESET;

// The second number matters only for some models: with 2, protocols 1 and 11 change from port
// 34567 to 3333, while 5 has 34567 even then. Protocol -1 gets the same values as 11 does with 0.
TEST(DevicePresetsTest, FamilyDefaults)
{
    struct Row {
        int protocol;
        int oem;
        const char* password;
        const char* port;
        bool ipc;
        bool locked;
    } rows[] = {
        {3, 0, "qorty", "37777", false, false}, {4, 0, "90618", "8000", false, false},
        {6, 0, "qorty", "6666", true, false},   {9, 0, "", "80", false, false},
        {14, 0, "qorty", "30001", false, false}, {1, 0, "", "34567", true, true},
        {1, 2, "", "3333", true, true},          {7, 0, "qorty", "554", false, false},
        {5, 2, "", "34567", false, false},       {11, 0, "", "34567", false, false},
        {11, 2, "", "3333", false, false},       {-1, 0, "", "34567", false, false},
    };
    for (const Row& r : rows) {
        const MODEL_PRESET preset = devices::ModelPreset(r.protocol, r.oem);
        EXPECT_EQ(QStringLiteral("admin"), preset.userName) << r.protocol;
        EXPECT_EQ(QLatin1String(r.password), preset.password) << r.protocol;
        EXPECT_EQ(QLatin1String(r.port), preset.port) << r.protocol << " oem " << r.oem;
        EXPECT_EQ(r.ipc, preset.selectIpc) << r.protocol;
        EXPECT_EQ(r.locked, preset.lockDeviceType) << r.protocol;
    }
}

TEST(DevicePresetsTest, SettingsReplaceThePasswordAndPort)
{
    const devices::PresetSetting setting = [](const QString& key, const QString& fallback) {
        // The key ends in the protocol number, so this replaces the password of protocol 3 alone.
        if (key == QStringLiteral("DevicePreset/Password3"))
            return QStringLiteral("site-secret");
        // Handing back the fallback keeps the built-in value; a setting has to do this for each
        // key it does not know.
        return fallback;
    };
    const MODEL_PRESET preset = devices::ModelPreset(3, 0, setting);
    EXPECT_EQ(QStringLiteral("site-secret"), preset.password);
    // The port was asked for under another key and got its fallback, so overriding the password
    // leaves 37777 in place.
    EXPECT_EQ(QStringLiteral("37777"), preset.port);
}

}  // namespace
