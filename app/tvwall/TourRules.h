#pragma once
// The decoder page's rules on one output's tour record, apart from the widgets: the tour list's
// rows, filling a free entry from a dropped camera channel, the screen texts, and the settings
// form read from and written into the record.
#include "app/tvwall/DecoderTourBlock.h"

#include <QString>

struct DEVICE_INFO;

namespace tvwall {

// Column 1 of an entry's row: its name, else "<address>:<channel + 1>".
QString TourRowText(const DECODER_TOUR_ENTRY& entry);
// The first entry within the entry count that takes no part in the tour; -1 when none.
int FirstFreeEntry(const DECODER_OUTPUT_TOUR& record);
// Makes the entry show channel `channel` (0-based) of the device; its name is
// "<address>:<channel + 1>".
void FillEntryFromDevice(DECODER_TOUR_ENTRY& entry, const DEVICE_INFO& device, int channel);
// What screen i of the decoder's monitors shows for record i: `multipleText` in multiple mode,
// else the current entry's "<address>:<channel + 1>"; empty when the current entry is out of range.
QString ScreenText(const DECODER_OUTPUT_TOUR& record, const QString& multipleText);

// The settings form of one record. A combo index of -1 stands for a value outside the combo's
// range: it is shown as no choice and written back unchanged.
struct TourForm {
    bool enable = false;
    int audioVideo = 2;
    int decodePolicy = 2;  // combo index: the value + 2
    int linkMode = 0;
    int stayTime = 0;
    QString entryNumber;  // the current entry, 1-based
};

inline constexpr int kAudioVideoChoices = 3;
inline constexpr int kDecodePolicyChoices = 5;
inline constexpr int kLinkModeChoices = 2;

TourForm FormOfRecord(const DECODER_OUTPUT_TOUR& record);
void ApplyForm(DECODER_OUTPUT_TOUR& record, const TourForm& form);

}  // namespace tvwall
