/*
 * Reads the key text from the settings file, decodes it into a local key and hands that to the
 * codec only when all 8 bytes are valid.
 */
#include "app/core/util/PasswordKeySetting.h"

#include "app/core/util/HexCodec.h"
#include "app/core/util/PasswordCodec.h"

#include <QSettings>

bool ApplyPasswordKeySetting(const QString& iniPath)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    // Upper-cased because HexDecode refuses lower-case digits, which the setting may contain.
    const QByteArray text = settings.value(QLatin1String(kPasswordKeySettingName)).toString().toUpper().toLatin1();
    PasswordKey key{};
    size_t decoded = 0;
    if (text.size() != int(2 * key.size()) || !HexDecode(text.constData(), key.data(), key.size(), &decoded)
        || decoded != key.size())
        return false;
    SetPasswordKey(key);
    return true;
}
