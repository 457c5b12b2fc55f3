/*
 * Maps the edits of two pages to channels and moves names between text and fixed fields, refusing
 * channels outside the block.
 */
#include "app/devices/ChannelNameRules.h"

#include "app/core/util/FixedText.h"
#include "app/devices/DevicesConstants.h"

namespace devices {

int PairChannel(int pair, bool firstPage)
{
    return firstPage ? pair : kNamesPerPage + pair;
}

bool PairEditable(int pair, bool firstPage, int count)
{
    const int channel = PairChannel(pair, firstPage);
    return channel < count && channel < kQelvChannelNameEntries;
}

QString ChannelNameText(const KD_CHANNELNAME_CFG& cfg, int channel)
{
    if (channel < 0 || channel >= kQelvChannelNameEntries)
        return QString();
    const char* name = cfg.Channels[channel].Name;
    // qstrnlen stops at the field's end, so a name without a terminator is not read beyond it.
    const QString text = QString::fromUtf8(name, static_cast<int>(qstrnlen(name, kQelvChannelNameBytes)));
    return text.left(kNameChars);
}

void StoreChannelName(KD_CHANNELNAME_CFG& cfg, int channel, const QString& text)
{
    if (channel < 0 || channel >= kQelvChannelNameEntries)
        return;
    // Cut before encoding: 32 characters of three bytes each make 96 bytes, which fit the field
    // with the terminator.
    const QByteArray utf8 = text.left(kNameChars).toUtf8();
    CopyFixedText(cfg.Channels[channel].Name, kQelvChannelNameBytes, utf8.constData(), static_cast<size_t>(utf8.size()));
}

}  // namespace devices
