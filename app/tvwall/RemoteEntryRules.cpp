/*
 * Converts between a tour entry and the editor's form. OpenEntry maps the protocol code to a list
 * position and fills only the fields used for that code, and SaveRemoteForm writes the form's
 * fields back into an entry. Channels are stored from 0 and shown from 1.
 */
#include "app/tvwall/RemoteEntryRules.h"

namespace tvwall {

namespace {

constexpr int kCodeCamera = 0;
constexpr int kCodeRtspAsCamera = 3;
constexpr int kCodeHuangHe = 8;
constexpr int kRtspPosition = 1;

}  // namespace

QStringList DeviceTypeKeys()
{
    return {QStringLiteral("IPC"),         QStringLiteral("Rtsp"),        QStringLiteral("Kelmar"),
            QStringLiteral("RtspSony"),    QStringLiteral("RtspHuangHe"), QStringLiteral("NCPT_BELL"),
            QStringLiteral("VIVOTECK"),    QStringLiteral("RtspSANYO"),   QStringLiteral("RtspSANSUMG"),
            QStringLiteral("RtspXWRJ")};
}

// Several codes share a row: 5 and 6 both open at position 3, RtspSony. The results index
// DeviceTypeKeys, so reordering that list means changing this table as well.
int DeviceTypePosition(int code)
{
    switch (code) {
    case 0: return 0;
    case 1:
    case 3: return 1;
    case 2: return 2;
    case 5:
    case 6: return 3;
    case 4:
    case 8: return 4;
    case 7: return 5;
    case 9:
    case 14: return 9;
    case 11: return 6;
    case 12: return 7;
    case 13: return 8;
    default: return -1;
    }
}

RemoteForm OpenEntry(const DECODER_TOUR_ENTRY& entry, int sourceChannels)
{
    RemoteForm form;
    form.deviceType = DeviceTypePosition(entry.deviceType);
    if (entry.deviceType == kCodeCamera || entry.deviceType == kCodeRtspAsCamera) {
        form.name = EntryName(entry);
        form.ip = EntryAddress(entry);
        form.port = QString::number(entry.port);
        // For a source with 4 channels the items are 1 to 4; a stored channel 3 selects item "4",
        // and a stored 6 selects nothing. A count of 0 gives no items and no selection.
        if (sourceChannels >= 0) {
            for (int c = 1; c <= sourceChannels; ++c)
                form.channels << QString::number(c);
            form.channelIndex = entry.remoteChannel >= 0 && entry.remoteChannel < sourceChannels ? entry.remoteChannel : -1;
        } else {
            // Widened before 1 is added, so the largest 32-bit value does not overflow.
            form.channelText = QString::number(static_cast<int64_t>(entry.remoteChannel) + 1);
        }
        form.streamType = entry.streamType;
        form.transport = entry.transport;
        form.presetEnabled = entry.presetEnabled != 0;
        form.preset = QString::number(entry.preset);
        form.userName = EntryUserName(entry);
        form.password = EntryPassword(entry);
        if (entry.deviceType == kCodeRtspAsCamera)
            form.deviceType = kRtspPosition;
    } else if (entry.deviceType == kCodeHuangHe) {
        // Only the address and channel are filled for this code. Codes outside both branches keep
        // the form's defaults apart from the device type.
        form.ip = EntryAddress(entry);
        form.channelText = QString::number(static_cast<int64_t>(entry.remoteChannel) + 1);
    }
    return form;
}

void SaveRemoteForm(DECODER_TOUR_ENTRY& entry, const RemoteForm& form)
{
    if (form.deviceType >= 0)
        entry.deviceType = form.deviceType;
    SetEntryName(entry, form.name);
    SetEntryAddress(entry, form.ip);
    // toInt gives 0 for empty or non-numeric text, so such a port, or preset below, is stored as
    // 0.
    entry.port = form.port.toInt();
    entry.remoteChannel = form.channelIndex >= 0 ? form.channelIndex : 0;
    // A negative value means nothing is selected and keeps what the entry holds; the transport is
    // treated the same way.
    if (form.streamType >= 0)
        entry.streamType = form.streamType;
    if (form.transport >= 0)
        entry.transport = form.transport;
    entry.presetEnabled = form.presetEnabled ? 1 : 0;
    entry.preset = form.preset.toInt();
    SetEntryUserName(entry, form.userName);
    SetEntryPassword(entry, form.password);
}

}  // namespace tvwall
