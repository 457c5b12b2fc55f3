/*
 * Converts rights between buttons, mask and text, and checks what was typed for a user. A check
 * answers with the text key of its refusal or nullptr, so CheckNewUser can pass on CheckPassword's
 * answer unchanged. RightsText and RightsMask must number the rights alike, and the order of kKeys
 * fixes that numbering for display.
 */
#include "app/system/users/UserRules.h"

#include "app/core/users/UserFolder.h"
#include "app/core/util/PasswordCodec.h"
#include "app/system/users/UserConstants.h"

namespace users {

QString RightsText(int mask, const Translator& tr)
{
    static const char* const kKeys[kRightCount] = {"User.MonitorPlan", "User.Playback",      "User.PTZCtrl",
                                                   "User.BackUp",      "User.Device Manage", "User.Decode Manage",
                                                   "User.Alarm Link",  "User.E-map"};
    QString text;
    for (int bit = 0; bit < kRightCount; ++bit) {
        if ((mask & (1 << bit)) == 0)
            continue;
        // The separator depends on the bit alone: mask 0x11 joins two texts with a comma, mask 2
        // gives one text with a blank in front.
        if (bit == 4)
            text += QLatin1Char(',');
        else if (bit != 0)
            text += QLatin1Char(' ');
        text += tr(kKeys[bit]);
    }
    return text;
}

int RightsMask(const std::array<bool, 8>& checked)
{
    int mask = 0;
    // Runs from the high bit down so that checked[0] ends in bit 0: with 0 and 2 checked, the mask
    // goes 1, 2, 5.
    for (int bit = kRightCount - 1; bit >= 0; --bit)
        mask = (mask << 1) | (checked[static_cast<size_t>(bit)] ? 1 : 0);
    return mask;
}

const char* CheckPassword(const QString& password, const QString& confirm)
{
    if (password != confirm)
        return kPasswordWrongKey;
    if (!PasswordFits(password))
        return kPasswordTooLongKey;
    return nullptr;
}

const char* CheckNewUser(const QString& password, const QString& confirm, const QString& name, bool taken)
{
    if (const char* refused = CheckPassword(password, confirm))
        return refused;
    // The limit counts UTF-8 bytes, not characters: ten two-byte letters count as 20.
    if (name.isEmpty() || static_cast<size_t>(name.toUtf8().size()) > kMaxNameBytes || !core::IsUserFolderName(name))
        return kNameMissingKey;
    if (taken)
        return kUserExistsKey;
    return nullptr;
}

bool KeepsPassword(const QString& password, const QString& confirm)
{
    return password.isEmpty() && confirm.isEmpty();
}

bool PicturePathFits(const QString& path)
{
    return static_cast<size_t>(path.toUtf8().size()) <= kMaxPicturePathBytes;
}

QString LogText(const QString& translatedKey, const QString& name)
{
    return translatedKey + name;
}

}  // namespace users
