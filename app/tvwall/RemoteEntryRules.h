#pragma once
// The remote channel editor's rules, apart from the widgets: which device-type position an
// entry's protocol code opens at, what the form shows for an entry, and how the form is written
// back into the entry.
#include "app/tvwall/DecoderTourBlock.h"

#include <QString>
#include <QStringList>

namespace tvwall {

// The language keys of the device-type list, in list order.
QStringList DeviceTypeKeys();
// The list position an opened entry's code selects; -1 for none (10, above 14, negative).
int DeviceTypePosition(int code);

struct RemoteForm {
    int deviceType = 0;  // list position; -1: none, written back as the entry's code unchanged
    QString name;
    QString ip;
    QString port;
    QStringList channels;  // items of the channel combo box
    int channelIndex = -1;
    QString channelText;   // the channel combo box's editable text when it has no items
    int streamType = 0;
    int transport = 0;
    bool presetEnabled = false;
    QString preset;
    QString userName;
    QString password;
};

// The form for an entry; `sourceChannels` is the channel count of the device found at the
// entry's address and port, -1 when there is none.
RemoteForm OpenEntry(const DECODER_TOUR_ENTRY& entry, int sourceChannels);
// Writes the form into the entry; its enabled field stays.
void SaveRemoteForm(DECODER_TOUR_ENTRY& entry, const RemoteForm& form);

}  // namespace tvwall
