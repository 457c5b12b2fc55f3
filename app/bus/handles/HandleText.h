#pragma once
// Small text helpers of the handles: channel keys and translations.
#include <QString>

// "<device id>:<channel>", the key of a channel's live state, presets and flags.
inline QString ChannelKey(int devId, int channel)
{
    return QStringLiteral("%1:%2").arg(devId).arg(channel);
}

// The current language's text for a key such as "Tip.Login success".
QString TranslateKey(const char* key);
