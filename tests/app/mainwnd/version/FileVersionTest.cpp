/*
 * Builds small ELF images in memory and checks which of them yield a version. MakeElf makes a
 * valid image and lets the caller bend single fields with Put, and Read passes the bytes to
 * ReadFileVersion through a buffer. Later tests go through real files: the running binary, and
 * temporary files listed by FileVersionText. A damaged or foreign image must give no version,
 * never a wrong one.
 */
#include "app/mainwnd/version/FileVersion.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

// Writes the lowest byte first, as a little-endian image needs: 0x0102 with width 2 becomes 02 01.
// The bytes must already exist in the array.
void Put(QByteArray& bytes, int at, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// A minimal 64-bit ELF image: header, the note, the section names, then three section headers
// (null, names, note). `edit` may bend any field before the image is returned.
QByteArray MakeElf(const std::function<void(QByteArray&)>& edit = {},
                   const char* owner = "Tavren3", uint16_t a = 3, uint16_t b = 1, uint16_t c = 0,
                   uint16_t d = 12)
{
    QByteArray elf(64, '\0');
    elf.replace(0, 4, "\x7f" "ELF");
    elf[4] = 2;  // 64-bit
    elf[5] = 1;  // little-endian
    const int noteAt = elf.size();
    // 28 bytes: three 4-byte fields for name size, content size and type, then 8 bytes of owner
    // name and 8 of content. The content is the four version numbers, 2 bytes each.
    QByteArray note(28, '\0');
    Put(note, 0, 8, 4);
    Put(note, 4, 8, 4);
    Put(note, 8, 1, 4);
    // Padded with zeros or cut to exactly 8 bytes, so any owner keeps the layout and the stated
    // name size.
    note.replace(12, 8, QByteArray(owner).leftJustified(8, '\0', true));
    Put(note, 20, a, 2);
    Put(note, 22, b, 2);
    Put(note, 24, c, 2);
    Put(note, 26, d, 2);
    elf += note;
    const int namesAt = elf.size();
    // The length is given because the text contains zeros, which would end it early. The names
    // start at offsets 1 and 11, the values put into the headers below.
    const QByteArray names("\0.shstrtab\0.note.tavren.version\0", 32);
    elf += names;
    // Aligns the section table to 8 bytes: 64 + 28 + 32 = 124 is padded to 128.
    while (elf.size() % 8)
        elf += '\0';
    const int tableAt = elf.size();
    // The first header stays all zero, as ELF requires for section 0.
    elf += QByteArray(3 * 64, '\0');
    Put(elf, tableAt + 64 + 0, 1, 4);  // ".shstrtab"
    Put(elf, tableAt + 64 + 0x18, namesAt, 8);
    Put(elf, tableAt + 64 + 0x20, names.size(), 8);
    Put(elf, tableAt + 128 + 0, 11, 4);  // ".note.tavren.version"
    Put(elf, tableAt + 128 + 0x18, noteAt, 8);
    Put(elf, tableAt + 128 + 0x20, note.size(), 8);
    // The ELF header fields for the section table: its offset, the size of an entry, the number of
    // entries and the index of the names section.
    Put(elf, 0x28, tableAt, 8);
    Put(elf, 0x3a, 64, 2);
    Put(elf, 0x3c, 3, 2);
    Put(elf, 0x3e, 1, 2);
    if (edit)
        edit(elf);
    return elf;
}

// Takes the bytes by value because QBuffer needs an array it may modify.
std::optional<version::FileVersion> Read(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return version::ReadFileVersion(buffer);
}

// Two bytes are enough for these small images. The casts matter because char may be signed: the
// offset 128 is stored as 0x80, which would otherwise turn negative.
int TableAt(const QByteArray& elf)
{
    return static_cast<uint8_t>(elf[0x28]) | static_cast<uint8_t>(elf[0x29]) << 8;
}

struct BadImage {
    const char* what;
    std::function<void(QByteArray&)> edit;
};

TEST(FileVersionTest, ReadsTheNoteOfAWellFormedImage)
{
    const auto version = Read(MakeElf());
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, (version::FileVersion{3, 1, 0, 12}));
    // 65535 is the largest value of a 16-bit field and must not come back as negative.
    EXPECT_EQ(Read(MakeElf({}, "Tavren3", 65535, 0, 7, 1)), (version::FileVersion{65535, 0, 7, 1}));
}

TEST(FileVersionTest, BadOrLyingImagesGiveNoVersion)
{
    // Each case bends one thing in a valid image. The wrapping ones are chosen so that offset plus
    // size overflows 64 bits to a small number: the table offset of 2^64 - 9 plus 192 bytes of
    // headers gives 183, inside the 320-byte image. A bounds check that simply adds the two would
    // accept them. A note of 20 bytes has room for the sizes and the owner but not for the
    // version, and a count of 2 puts the note's header outside the table.
    const BadImage cases[] = {
        {"empty", [](QByteArray& e) { e.clear(); }},
        {"header cut", [](QByteArray& e) { e.truncate(40); }},
        {"table cut", [](QByteArray& e) { e.chop(10); }},
        {"not ELF", [](QByteArray& e) { e[1] = 'X'; }},
        {"32-bit class", [](QByteArray& e) { e[4] = 1; }},
        {"big-endian", [](QByteArray& e) { e[5] = 2; }},
        {"table past the end", [](QByteArray& e) { Put(e, 0x28, 1u << 30, 8); }},
        {"table offset wraps", [](QByteArray& e) { Put(e, 0x28, ~uint64_t{0} - 8, 8); }},
        {"entry size too small", [](QByteArray& e) { Put(e, 0x3a, 16, 2); }},
        {"names index out of range", [](QByteArray& e) { Put(e, 0x3e, 3, 2); }},
        {"names past the end", [](QByteArray& e) { Put(e, TableAt(e) + 64 + 0x18, 1u << 20, 8); }},
        {"names size wraps", [](QByteArray& e) { Put(e, TableAt(e) + 64 + 0x20, ~uint64_t{0}, 8); }},
        {"name offset past names", [](QByteArray& e) { Put(e, TableAt(e) + 128, 4000, 4); }},
        {"note past the end", [](QByteArray& e) { Put(e, TableAt(e) + 128 + 0x18, 1u << 24, 8); }},
        {"note size wraps", [](QByteArray& e) { Put(e, TableAt(e) + 128 + 0x20, ~uint64_t{0} - 63, 8); }},
        {"note too short", [](QByteArray& e) { Put(e, TableAt(e) + 128 + 0x20, 20, 8); }},
        {"note name size lies", [](QByteArray& e) { Put(e, 64, 200, 4); }},
        {"note type", [](QByteArray& e) { Put(e, 72, 2, 4); }},
        {"no note section", [](QByteArray& e) { Put(e, 0x3c, 2, 2); }},
    };
    for (const BadImage& c : cases)
        EXPECT_FALSE(Read(MakeElf(c.edit))) << c.what;
    EXPECT_FALSE(Read(MakeElf({}, "Other3"))) << "foreign owner";
}

TEST(FileVersionTest, OurOwnBinariesCarryTheProjectVersion)
{
    // On Linux this path is the running test program, so the check covers a note made by the real
    // build and not by MakeElf.
    const auto version = version::ReadFileVersion(QStringLiteral("/proc/self/exe"));
    ASSERT_TRUE(version);
    EXPECT_EQ(QStringLiteral("%1.%2.%3.%4")
                  .arg((*version)[0]).arg((*version)[1]).arg((*version)[2]).arg((*version)[3]),
              QStringLiteral(TAVREN_TEST_VERSION));
}

TEST(FileVersionTest, TextHasALineOnlyForFilesWithAVersion)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is closed when the lambda returns, so its bytes are written out before a test reads
    // it.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString good = write("good", MakeElf());
    // 100 bytes still hold the whole note, which ends at 92, but the section table at 128 is gone,
    // so the note cannot be found.
    const QString cut = write("cut", MakeElf().left(100));
    const QString other = write("other", MakeElf({}, "Tavren3", 1, 2, 3, 4));
    const QString missing = dir.filePath(QStringLiteral("missing"));

    EXPECT_EQ(version::FileVersionText({{QStringLiteral("Tavren3"), good}}),
              QStringLiteral("Tavren3\t3.1.0.12\r\n"));
    EXPECT_EQ(version::FileVersionText({{QStringLiteral("A"), missing}}), QString());
    EXPECT_EQ(version::FileVersionText({{QStringLiteral("A"), cut}}), QString());
    // The file without a version leaves no empty line and does not stop the ones after it.
    EXPECT_EQ(version::FileVersionText({{QStringLiteral("A"), good},
                                        {QStringLiteral("B"), missing},
                                        {QStringLiteral("C"), other}}),
              QStringLiteral("A\t3.1.0.12\r\nC\t1.2.3.4\r\n"));
}

TEST(FileVersionTest, ProgramSourcesLieBesideTheProgram)
{
    // The folders come from the program's own path: the second file lies in the same folder, the
    // third in the lib folder next to it.
    const auto sources = version::ProgramVersionSources(QStringLiteral("/opt/t/bin/Tavren3"));
    ASSERT_EQ(sources.size(), 3);
    EXPECT_EQ(sources[0].name, QStringLiteral("Tavren3"));
    EXPECT_EQ(sources[0].path, QStringLiteral("/opt/t/bin/Tavren3"));
    EXPECT_EQ(sources[1].path, QStringLiteral("/opt/t/bin/Halcor3"));
    EXPECT_EQ(sources[2].path, QStringLiteral("/opt/t/lib/libFerrun.so"));
}

}  // namespace
