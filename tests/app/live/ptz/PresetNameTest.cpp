// Preset names fit the device's 32-byte field: cut at a character boundary, never empty.
#include "app/live/ptz/PresetName.h"

#include "app/live/ptz/PtzConstants.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(PresetNameTest, NamesAreCutToWholeCharactersWithinTheField)
{
    struct Row {
        const char* name;
        QString text;
        int number;
        QByteArray expected;
    } rows[] = {
        {"empty gives the number", QString(), 7, "7"},
        {"short name stays", QStringLiteral("Gate"), 3, "Gate"},
        {"31 ASCII bytes stay", QString(31, QLatin1Char('a')), 1, QByteArray(31, 'a')},
        {"40 ASCII bytes cut to 31", QString(40, QLatin1Char('b')), 1, QByteArray(31, 'b')},
        // 16 two-byte characters are 32 bytes: the 16th does not fit whole.
        {"two-byte characters", QString(16, QChar(0x00E9)), 1, QString(15, QChar(0x00E9)).toUtf8()},
        // 30 ASCII and a three-byte character: only the ASCII fits.
        {"three-byte character at the end", QString(30, QLatin1Char('c')) + QChar(0x20AC), 1, QByteArray(30, 'c')},
    };
    for (const Row& r : rows) {
        const QByteArray bytes = ptz::PresetNameBytes(r.text, r.number);
        EXPECT_EQ(r.expected, bytes) << r.name;
        EXPECT_LE(bytes.size(), ptz::kPresetNameBytes) << r.name;
        EXPECT_TRUE(QString::fromUtf8(bytes).toUtf8() == bytes) << r.name;
    }
}

TEST(PresetNameTest, StoredNamesAreReadUpToTheirFieldEnd)
{
    PTZ_PRESET preset{};
    preset.PresetNo = 9;
    EXPECT_EQ(QStringLiteral("9"), ptz::ShownPresetName(preset));
    std::memset(preset.Name, 'x', sizeof(preset.Name));  // no terminating zero
    EXPECT_EQ(QString(32, QLatin1Char('x')), ptz::StoredPresetName(preset));
    char field[32];
    ptz::WritePresetName(QString(40, QLatin1Char('y')), 1, field, sizeof(field));
    EXPECT_EQ(31u, strnlen(field, sizeof(field)));
}

}  // namespace
