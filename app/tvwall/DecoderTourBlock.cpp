#include "app/tvwall/DecoderTourBlock.h"

#include "app/core/util/FixedText.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace tvwall {

namespace {

template <size_t N>
QByteArray FieldBytes(const char (&field)[N])
{
    return QByteArray(field, static_cast<int>(strnlen(field, N)));
}

// Latin-1 text cut byte-wise: every character is one byte.
template <size_t N>
void SetLatin1(char (&field)[N], const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    const size_t n = std::min(static_cast<size_t>(bytes.size()), N - 1);
    std::memcpy(field, bytes.constData(), n);
    std::memset(field + n, 0, N - n);
}

}  // namespace

int EntryCount(const DECODER_OUTPUT_TOUR& record)
{
    return std::clamp(record.entryCount, 0, kMaxTourEntries);
}

QString EntryName(const DECODER_TOUR_ENTRY& entry) { return QString::fromUtf8(FieldBytes(entry.name)); }
QString EntryAddress(const DECODER_TOUR_ENTRY& entry) { return QString::fromLatin1(FieldBytes(entry.address)); }
QString EntryUserName(const DECODER_TOUR_ENTRY& entry) { return QString::fromLatin1(FieldBytes(entry.userName)); }
QString EntryPassword(const DECODER_TOUR_ENTRY& entry) { return QString::fromLatin1(FieldBytes(entry.password)); }

void SetEntryName(DECODER_TOUR_ENTRY& entry, const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    CopyFixedText(entry.name, sizeof entry.name, bytes.constData(), static_cast<size_t>(bytes.size()));
}

void SetEntryAddress(DECODER_TOUR_ENTRY& entry, const QString& address) { SetLatin1(entry.address, address); }
void SetEntryUserName(DECODER_TOUR_ENTRY& entry, const QString& user) { SetLatin1(entry.userName, user); }
void SetEntryPassword(DECODER_TOUR_ENTRY& entry, const QString& password) { SetLatin1(entry.password, password); }

void CopyEntryText(char* field, size_t capacity, const char* text, size_t length)
{
    CopyFixedText(field, capacity, text, length);
}

}  // namespace tvwall
