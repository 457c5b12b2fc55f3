#include "app/live/ptz/PresetName.h"

#include "app/live/ptz/PtzConstants.h"

#include <algorithm>
#include <cstring>

namespace ptz {

namespace {

// True for the bytes that continue a UTF-8 sequence.
bool IsContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

QByteArray PresetNameBytes(const QString& text, int presetNo)
{
    QByteArray bytes = (text.isEmpty() ? QString::number(presetNo) : text).toUtf8();
    if (bytes.size() <= kPresetNameBytes)
        return bytes;
    int end = kPresetNameBytes;
    // Step back to the first byte of the character that the cut would split.
    while (end > 0 && IsContinuation(bytes.at(end)))
        --end;
    bytes.truncate(end);
    return bytes;
}

void WritePresetName(const QString& text, int presetNo, char* field, int fieldSize)
{
    std::memset(field, 0, static_cast<size_t>(fieldSize));
    const QByteArray bytes = PresetNameBytes(text, presetNo);
    const int n = std::min(static_cast<int>(bytes.size()), fieldSize - 1);
    if (n > 0)
        std::memcpy(field, bytes.constData(), static_cast<size_t>(n));
}

QString StoredPresetName(const PTZ_PRESET& preset)
{
    return QString::fromUtf8(preset.Name, static_cast<int>(strnlen(preset.Name, sizeof(preset.Name))));
}

QString ShownPresetName(const PTZ_PRESET& preset)
{
    const QString name = StoredPresetName(preset);
    return name.isEmpty() ? QString::number(preset.PresetNo) : name;
}

}  // namespace ptz
