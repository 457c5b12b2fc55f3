#pragma once
// The decoder tour configuration exchanged with a decoder as one block (device configuration
// type 49): what each output channel shows, one source continuously or a list of sources in turn.
// The block travels to the adapter as it lies in memory: 32-bit little-endian ints and
// zero-terminated 8-bit strings in fixed fields; reserved bytes are carried through unchanged.
#include "app/tvwall/TvWallConstants.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace tvwall {

// One source of an output's tour.
struct DECODER_TOUR_ENTRY {
    int32_t enabled;      // 1 takes part in the tour; 0 also marks the entry free
    char name[32];        // UTF-8
    char address[64];     // Latin-1 address text
    uint8_t reserved1[448];
    int32_t port;
    char userName[32];
    char password[32];
    int32_t deviceType;   // protocol code of the source; 0 for a camera of the device tree
    int32_t remoteChannel;  // 0-based
    int32_t streamType;   // 0 main, 1 sub
    int32_t preset;
    int32_t presetEnabled;
    int32_t transport;    // 0 TCP, 1 UDP
    uint8_t reserved2[20];
};

// One output channel's tour record.
struct DECODER_OUTPUT_TOUR {
    int32_t enable;
    int32_t reserved1;
    int32_t linkMode;      // 0 single (current entry), 1 multiple (enabled entries in turn)
    int32_t stayTime;      // seconds per entry in multiple mode
    int32_t currentEntry;  // 0-based
    int32_t reserved2;
    int32_t decodePolicy;  // -2 .. 2
    int32_t audioVideo;    // 0 video, 1 audio, 2 both
    uint8_t reserved3[20];
    int32_t entryCount;    // set by the decoder, never by the pages
    DECODER_TOUR_ENTRY entries[kMaxTourEntries];
    uint8_t reserved4[32];
};

struct DECODER_TOUR_CFG {
    int32_t reserved;
    DECODER_OUTPUT_TOUR outputs[kMaxDecoderOutputs];
};

static_assert(sizeof(DECODER_TOUR_ENTRY) == 660, "tour entry size");
static_assert(offsetof(DECODER_TOUR_ENTRY, name) == 4, "entry name");
static_assert(offsetof(DECODER_TOUR_ENTRY, address) == 36, "entry address");
static_assert(offsetof(DECODER_TOUR_ENTRY, reserved1) == 100, "entry reserved");
static_assert(offsetof(DECODER_TOUR_ENTRY, port) == 548, "entry port");
static_assert(offsetof(DECODER_TOUR_ENTRY, userName) == 552, "entry user name");
static_assert(offsetof(DECODER_TOUR_ENTRY, password) == 584, "entry password");
static_assert(offsetof(DECODER_TOUR_ENTRY, deviceType) == 616, "entry device type");
static_assert(offsetof(DECODER_TOUR_ENTRY, remoteChannel) == 620, "entry channel");
static_assert(offsetof(DECODER_TOUR_ENTRY, streamType) == 624, "entry stream type");
static_assert(offsetof(DECODER_TOUR_ENTRY, preset) == 628, "entry preset");
static_assert(offsetof(DECODER_TOUR_ENTRY, presetEnabled) == 632, "entry preset enabled");
static_assert(offsetof(DECODER_TOUR_ENTRY, transport) == 636, "entry transport");
static_assert(offsetof(DECODER_TOUR_ENTRY, reserved2) == 640, "entry tail");
static_assert(sizeof(DECODER_OUTPUT_TOUR) == 21208, "output record size");
static_assert(offsetof(DECODER_OUTPUT_TOUR, linkMode) == 8, "link mode");
static_assert(offsetof(DECODER_OUTPUT_TOUR, stayTime) == 12, "stay time");
static_assert(offsetof(DECODER_OUTPUT_TOUR, currentEntry) == 16, "current entry");
static_assert(offsetof(DECODER_OUTPUT_TOUR, decodePolicy) == 24, "decode policy");
static_assert(offsetof(DECODER_OUTPUT_TOUR, audioVideo) == 28, "audio and video");
static_assert(offsetof(DECODER_OUTPUT_TOUR, reserved3) == 32, "record reserved");
static_assert(offsetof(DECODER_OUTPUT_TOUR, entryCount) == 52, "entry count");
static_assert(offsetof(DECODER_OUTPUT_TOUR, entries) == 56, "entries");
static_assert(offsetof(DECODER_OUTPUT_TOUR, reserved4) == 21176, "record tail");
static_assert(sizeof(DECODER_TOUR_CFG) == 678660, "tour block size");
static_assert(offsetof(DECODER_TOUR_CFG, outputs) == 4, "first output record");

// The entry count a page may walk: the decoder's value clamped to 0..32.
int EntryCount(const DECODER_OUTPUT_TOUR& record);

// Text fields, read never past their field.
QString EntryName(const DECODER_TOUR_ENTRY& entry);      // UTF-8
QString EntryAddress(const DECODER_TOUR_ENTRY& entry);   // Latin-1
QString EntryUserName(const DECODER_TOUR_ENTRY& entry);  // Latin-1
QString EntryPassword(const DECODER_TOUR_ENTRY& entry);  // Latin-1

// Writing text fields: cut to the field less its terminator (UTF-8 at a character boundary).
void SetEntryName(DECODER_TOUR_ENTRY& entry, const QString& name);
void SetEntryAddress(DECODER_TOUR_ENTRY& entry, const QString& address);
void SetEntryUserName(DECODER_TOUR_ENTRY& entry, const QString& user);
void SetEntryPassword(DECODER_TOUR_ENTRY& entry, const QString& password);
// Raw bytes (a device record's own text) written the same way.
void CopyEntryText(char* field, size_t capacity, const char* text, size_t length);

}  // namespace tvwall
