#pragma once
// The channel-name editor's rules: which channel each of the 16 edits shows on a page, whether it
// can be edited, and how a name goes into and out of the 4224-byte block.
#include "SDK/include/AdapterInterface.h"

#include <QString>

namespace devices {

// The channel (from 0) that edit `pair` shows on the first or the second page.
int PairChannel(int pair, bool firstPage);
// Whether that channel can be edited for a device of `count` channels (at most 32 exist).
bool PairEditable(int pair, bool firstPage, int count);
// The name of a channel as the edit shows it: UTF-8 up to the field's terminator (or its end),
// at most 32 characters.
QString ChannelNameText(const KD_CHANNELNAME_CFG& cfg, int channel);
// Clears the channel's 128-byte field and writes the text's UTF-8 bytes with a terminator.
void StoreChannelName(KD_CHANNELNAME_CFG& cfg, int channel, const QString& text);

}  // namespace devices
