/*
 * Finds a version note by its section name in an ELF image, decodes four numbers from it and
 * formats them as text lines. Reading goes from the file header to the section table, then to the
 * section names and last to the note, each stage taking its offsets from the one before. A failure
 * at any stage yields no value, and the text builder then leaves out that source's line.
 */
#include "app/mainwnd/version/FileVersion.h"

#include "app/core/InitLanguage.h"
#include "app/mainwnd/version/VersionConstants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace version {

namespace {

constexpr int kElfHeaderSize = 64;
constexpr int kSectionHeaderSize = 64;
constexpr int kNoteHeaderSize = 12;

// Reads `width` bytes from the highest down, so 34 12 (hex) gives 0x1234. The caller must have
// checked that at + width lies inside `bytes`.
uint64_t Le(const QByteArray& bytes, int at, int width)
{
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Exactly `size` bytes at `offset`, or nothing when the file does not hold them.
std::optional<QByteArray> ReadRange(QIODevice& device, uint64_t offset, uint64_t size)
{
    const uint64_t fileSize = static_cast<uint64_t>(device.size());
    // The offset is compared first so that the subtraction cannot wrap, and offset + size is never
    // formed because it could overflow. With a 100-byte file, offset 90 and size 20, 20 exceeds
    // the 10 bytes left and the read is refused.
    if (size > kMaxTableBytes || offset > fileSize || size > fileSize - offset)
        return std::nullopt;
    if (!device.seek(static_cast<qint64>(offset)))
        return std::nullopt;
    QByteArray bytes = device.read(static_cast<qint64>(size));
    if (static_cast<uint64_t>(bytes.size()) != size)
        return std::nullopt;
    return bytes;
}

uint64_t Align4(uint64_t n)
{
    // Rounds up to a multiple of four: 8 stays 8, 9 becomes 12.
    return (n + 3) & ~uint64_t{3};
}

std::optional<FileVersion> ParseNote(const QByteArray& note)
{
    if (note.size() < kNoteHeaderSize)
        return std::nullopt;
    const uint64_t nameSize = Le(note, 0, 4);
    const uint64_t descSize = Le(note, 4, 4);
    // The array size counts the terminating zero, as the note's name size must: 7 letters give 8.
    const uint64_t ownerSize = sizeof(kNoteOwner);
    if (Le(note, 8, 4) != kNoteType || nameSize != ownerSize || descSize < 8)
        return std::nullopt;
    const uint64_t descAt = kNoteHeaderSize + Align4(nameSize);
    // The name lies in front of descAt, so this check also covers the memcmp below. With an 8-byte
    // name descAt is 12 + 8 = 20, and the note needs at least 28 bytes.
    if (descAt + 8 > static_cast<uint64_t>(note.size()))
        return std::nullopt;
    if (std::memcmp(note.constData() + kNoteHeaderSize, kNoteOwner, ownerSize) != 0)
        return std::nullopt;
    FileVersion version{};
    for (int i = 0; i < 4; ++i)
        version[i] = static_cast<uint16_t>(Le(note, static_cast<int>(descAt) + 2 * i, 2));
    return version;
}

}  // namespace

std::optional<FileVersion> ReadFileVersion(QIODevice& device)
{
    const auto header = ReadRange(device, 0, kElfHeaderSize);
    // ELF magic, 64-bit class, little-endian data.
    if (!header || !header->startsWith("\x7f" "ELF") || header->at(4) != 2 || header->at(5) != 1)
        return std::nullopt;
    const uint64_t tableAt = Le(*header, 0x28, 8);
    const uint64_t entrySize = Le(*header, 0x3a, 2);
    const uint64_t count = Le(*header, 0x3c, 2);
    const uint64_t namesIndex = Le(*header, 0x3e, 2);
    // Rows of at least 64 bytes keep the field reads below inside their row, and the index test
    // also refuses a count of zero.
    if (entrySize < kSectionHeaderSize || namesIndex >= count)
        return std::nullopt;
    const auto table = ReadRange(device, tableAt, entrySize * count);
    if (!table)
        return std::nullopt;
    auto entry = [&](uint64_t index, int field, int width) {
        return Le(*table, static_cast<int>(index * entrySize) + field, width);
    };
    const auto names = ReadRange(device, entry(namesIndex, 0x18, 8), entry(namesIndex, 0x20, 8));
    if (!names)
        return std::nullopt;
    // Comparing the zero as well keeps a longer name with the same beginning from matching.
    const QByteArray wanted(kNoteSection, sizeof(kNoteSection));  // with its terminating zero
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t nameAt = entry(i, 0, 4);
        if (nameAt >= static_cast<uint64_t>(names->size()) ||
            names->mid(static_cast<qsizetype>(nameAt), wanted.size()) != wanted)
            continue;
        const auto note = ReadRange(device, entry(i, 0x18, 8), entry(i, 0x20, 8));
        // The first section with the wanted name decides; if its note is malformed the search does
        // not go on.
        return note ? ParseNote(*note) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<FileVersion> ReadFileVersion(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ReadFileVersion(file);
}

QString FileVersionText(const QList<VersionLineSource>& sources)
{
    QString text;
    for (const VersionLineSource& source : sources) {
        const auto version = ReadFileVersion(source.path);
        if (!version)
            continue;
        // The name is joined on after the numbers are filled in, so a percent sign in it is not
        // taken for a marker.
        text += source.name + QStringLiteral("\t%1.%2.%3.%4\r\n")
                                  .arg((*version)[0])
                                  .arg((*version)[1])
                                  .arg((*version)[2])
                                  .arg((*version)[3]);
    }
    return text;
}

QList<VersionLineSource> ProgramVersionSources(const QString& programPath)
{
    const QFileInfo program(programPath);
    const QDir folder = program.absoluteDir();
    const CInitLanguage* language = CInitLanguage::GetInstance();
    return {
        {program.fileName(), program.absoluteFilePath()},
        {language->Translate(QLatin1String(kBackupNameKey)), folder.filePath(QLatin1String(kBackupFile))},
        {language->Translate(QLatin1String(kConfigNameKey)),
         QDir::cleanPath(folder.filePath(QLatin1String(kConfigFile)))},
    };
}

}  // namespace version
