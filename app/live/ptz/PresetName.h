#pragma once
// Preset names as the device stores them: a 32-byte field of UTF-8 with a terminating zero.
#include "app/core/records/PtzRecords.h"

#include <QByteArray>
#include <QString>

namespace ptz {

// The name sent with a set or delete: the text, or the preset number in decimal when it is empty;
// at most 31 bytes of UTF-8, cut before a character that would not fit whole.
QByteArray PresetNameBytes(const QString& text, int presetNo);
// Copies the name into a zeroed 32-byte field.
void WritePresetName(const QString& text, int presetNo, char* field, int fieldSize);
// A stored name, read up to its zero or the end of its field.
QString StoredPresetName(const PTZ_PRESET& preset);
// What a table shows as a preset's name: the name, or its number when the name is empty.
QString ShownPresetName(const PTZ_PRESET& preset);

}  // namespace ptz
