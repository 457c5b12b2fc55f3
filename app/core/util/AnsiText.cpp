/*
 * Converts text between UTF-8 and the ANSI code page through single 16-bit units. ASCII bytes are
 * copied without asking the platform; other characters go through its code page functions. Both
 * loops advance by the length of the character just read and end at the terminating zero, which no
 * step may jump over. A character that cannot be converted is dropped and the loop goes on behind
 * it.
 */
#include "app/core/util/AnsiText.h"

#include "platform/CodePage.h"

#include <QByteArray>

int Utf8DecodeChar(const char* in, uint16_t* unit)
{
    const auto lead = uint8_t(in[0]);
    int length;
    uint32_t bits;
    if (lead < 0x80) {
        length = 1;
        bits = lead;
    } else if (lead >= 0xC0 && lead <= 0xDF) {
        length = 2;
        bits = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        bits = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        length = 4;
        bits = lead & 0x07;
    } else if (lead >= 0xF8 && lead <= 0xFB) {
        length = 5;
        bits = lead & 0x03;
    } else if (lead >= 0xFC && lead <= 0xFD) {
        length = 6;
        bits = lead & 0x01;
    } else {
        // Bytes 0x80 to 0xBF, 0xFE and 0xFF end up here; Utf8ToAnsi skips such a byte and tries
        // the next.
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (in[i] == '\0')
            return 0;
        // Each further byte adds six bits: E4 B8 AD starts as 0x4, becomes 0x138 and then 0x4E2D.
        bits = bits << 6 | (uint8_t(in[i]) & 0x3F);
    }
    *unit = uint16_t(bits);
    return length;
}

int Utf8EncodeChar(uint16_t unit, char* out)
{
    if (unit < 0x80) {
        out[0] = char(unit);
        return 1;
    }
    if (unit < 0x800) {
        out[0] = char(0xC0 | (unit >> 6));
        out[1] = char(0x80 | (unit & 0x3F));
        return 2;
    }
    out[0] = char(0xE0 | (unit >> 12));
    out[1] = char(0x80 | ((unit >> 6) & 0x3F));
    out[2] = char(0x80 | (unit & 0x3F));
    return 3;
}

int AnsiPairToWide(const char pair[2], char16_t out[2])
{
    return platform::AnsiToWide(pair, 2, out, 2);
}

int WideToAnsi(char16_t unit, char out[2])
{
    const int n = platform::WideToAnsi(&unit, 1, out, 2);
    // A failure counts as no bytes, so callers can add the result to a length without a check.
    return n < 0 ? 0 : n;
}

int Utf8ToAnsi(const char* utf8, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    size_t written = 0;
    const char* p = utf8;
    while (p && *p) {
        uint16_t unit = 0;
        const int length = Utf8DecodeChar(p, &unit);
        if (length == 0)
            break;
        if (length < 0) {
            ++p;
            continue;
        }
        char bytes[2] = {};
        int count = 1;
        if (length == 1)
            bytes[0] = char(unit);
        else
            count = WideToAnsi(char16_t(unit), bytes);
        // One byte stays reserved for the terminator. With outSize 4 and "ab" written, a two-byte
        // character would need 2 + 2 bytes where 3 are free, so the text ends as "ab" rather than
        // with half a character.
        if (written + size_t(count) > outSize - 1)
            break;
        for (int i = 0; i < count; ++i)
            out[written++] = bytes[i];
        p += length;
    }
    out[written] = '\0';
    return 0;
}

QString AnsiToUtf8(const char* ansi)
{
    QByteArray utf8;
    for (const char* p = ansi; p && *p;) {
        if (uint8_t(*p) < 0x80) {
            utf8.append(*p++);
            continue;
        }
        // A lone lead byte at the end is dropped; taking it as a pair would move p past the
        // terminator.
        if (p[1] == '\0')
            break;
        char16_t wide[2] = {};
        char encoded[3];
        if (AnsiPairToWide(p, wide) >= 1)
            utf8.append(encoded, Utf8EncodeChar(uint16_t(wide[0]), encoded));
        p += 2;
    }
    return QString::fromUtf8(utf8);
}
