/*
 * Reads one output's tour record into row texts, screen texts and a settings form, and writes
 * dropped channels and edited settings back into it. The entry found by FirstFreeEntry is one
 * FillEntryFromDevice can fill, which also marks it as taken. FormOfRecord and ApplyForm are a
 * pair and should work on the same record, since a value with no combo choice survives by being
 * left alone there. No state is kept between calls.
 */
#include "app/tvwall/TourRules.h"

#include "app/core/records/DeviceRecords.h"

#include <algorithm>
#include <cstring>

namespace tvwall {

namespace {

// With 3 choices, 0 to 2 pass through, while 3 or -4 become -1, which ApplyForm reads as "leave
// the record's value".
int IndexOrNone(int value, int choices) { return value >= 0 && value < choices ? value : -1; }

QString SourceText(const DECODER_TOUR_ENTRY& entry)
{
    return QStringLiteral("%1:%2").arg(EntryAddress(entry)).arg(entry.remoteChannel + 1);
}

// Taking the array by reference keeps its size N, so strnlen stops at the field's end even when
// the text has no terminating zero.
template <size_t N>
void CopyDeviceText(char* field, size_t capacity, const char (&text)[N])
{
    CopyEntryText(field, capacity, text, strnlen(text, N));
}

}  // namespace

QString TourRowText(const DECODER_TOUR_ENTRY& entry)
{
    const QString name = EntryName(entry);
    return name.isEmpty() ? SourceText(entry) : name;
}

int FirstFreeEntry(const DECODER_OUTPUT_TOUR& record)
{
    const int count = EntryCount(record);
    for (int e = 0; e < count; ++e) {
        if (record.entries[e].enabled == 0)
            return e;
    }
    return -1;
}

void FillEntryFromDevice(DECODER_TOUR_ENTRY& entry, const DEVICE_INFO& device, int channel)
{
    // Also takes the entry out of FirstFreeEntry's search, so the next drop lands on another one.
    entry.enabled = 1;
    entry.preset = 0;
    entry.streamType = 0;
    entry.remoteChannel = channel;
    entry.port = device.Port;
    CopyDeviceText(entry.address, sizeof entry.address, device.Adress);
    CopyDeviceText(entry.userName, sizeof entry.userName, device.UserName);
    CopyDeviceText(entry.password, sizeof entry.password, device.PassWord);
    entry.deviceType = 0;
    const QString address = QString::fromUtf8(device.Adress, static_cast<int>(strnlen(device.Adress, sizeof device.Adress)));
    SetEntryName(entry, QStringLiteral("%1:%2").arg(address).arg(channel + 1));
}

QString ScreenText(const DECODER_OUTPUT_TOUR& record, const QString& multipleText)
{
    // Any nonzero mode counts as multiple here, including values that FormOfRecord shows as no
    // choice.
    if (record.linkMode != 0)
        return multipleText;
    if (record.currentEntry < 0 || record.currentEntry >= kMaxTourEntries)
        return QString();
    return SourceText(record.entries[record.currentEntry]);
}

TourForm FormOfRecord(const DECODER_OUTPUT_TOUR& record)
{
    TourForm form;
    form.enable = record.enable != 0;
    form.audioVideo = IndexOrNone(record.audioVideo, kAudioVideoChoices);
    // Stored values -2 to 2 become indexes 0 to 4; a stored 3 becomes 5 and so -1.
    form.decodePolicy = IndexOrNone(record.decodePolicy + kDecodePolicyOffset, kDecodePolicyChoices);
    form.linkMode = IndexOrNone(record.linkMode, kLinkModeChoices);
    form.stayTime = record.stayTime;
    // Widened before adding 1, so the largest int cannot overflow.
    form.entryNumber = QString::number(static_cast<int64_t>(record.currentEntry) + 1);
    return form;
}

// Undoes FormOfRecord's shifts: index 0 is stored as policy -2, entry text "5" as 4. Text "0"
// gives -1, which is raised to 0.
void ApplyForm(DECODER_OUTPUT_TOUR& record, const TourForm& form)
{
    record.enable = form.enable ? 1 : 0;
    if (form.audioVideo >= 0)
        record.audioVideo = form.audioVideo;
    if (form.decodePolicy >= 0)
        record.decodePolicy = form.decodePolicy - kDecodePolicyOffset;
    if (form.linkMode >= 0)
        record.linkMode = form.linkMode;
    record.stayTime = form.stayTime;
    // An empty or unreadable number counts as entry 1.
    record.currentEntry = std::max(form.entryNumber.toInt() - 1, 0);
}

}  // namespace tvwall
