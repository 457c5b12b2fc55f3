/*
 * Checks how CIniReader turns the text of an ini file into values that are looked up by a
 * "section/key" text. A table of small files, each written into its own temporary folder, lists
 * the keys that must give a value and the keys that must read as empty. A separate test covers
 * readers that have no file behind them: they answer with empty texts, and a value set in memory
 * can still be read back.
 */
#include "app/core/util/IniReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// An absent key reads as an empty text, so a key listed in present with the value "" gives the
// same answer as an absent one.
struct IniCase {
    const char* name;
    const char* text;
    std::vector<std::pair<const char*, const char*>> present;  // key -> value
    std::vector<const char*> absent;
};

class IniReaderCases : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniReaderCases, ReadsWithItsOwnLineRules)
{
    const IniCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("t.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.text);
    // Closing flushes QFile's buffer, so the reader finds the whole text on disk.
    f.close();

    CIniReader reader(path);
    for (const auto& [key, value] : c.present)
        EXPECT_EQ(reader.Value(QString::fromUtf8(key)), QString::fromUtf8(value)) << "key " << key;
    for (const char* key : c.absent)
        EXPECT_TRUE(reader.Value(QString::fromUtf8(key)).isEmpty()) << "key " << key;
}

// Blanks belong to the key and the value: "Language = English" is found under "Language " as "
// English". Text ahead of the first section has an empty section name, hence "/k". The line
// name=a[1] loses its brackets and opens the section name=a1, so k=v below it is no longer in S.
INSTANTIATE_TEST_SUITE_P(
    Lines, IniReaderCases,
    ::testing::Values(
        IniCase{"plain", "[Info]\nLanguage=English\n", {{"Info/Language", "English"}}, {}},
        IniCase{"spaces_kept", "[Info]\nLanguage = English\n",
                {{"Info/Language ", " English"}}, {"Info/Language"}},
        IniCase{"value_ends_at_second_equals", "[S]\na=b=c\n", {{"S/a", "b"}}, {}},
        IniCase{"empty_value_and_empty_key", "[S]\nkey=\n=x\n", {{"S/key", ""}, {"S/", "x"}}, {}},
        IniCase{"key_before_any_section", "k=v\n[S]\n", {{"/k", "v"}}, {"S/k"}},
        IniCase{"bracket_line_is_a_section", "[S]\nname=a[1]\nk=v\n",
                {{"name=a1/k", "v"}}, {"S/name", "S/k"}},
        IniCase{"later_value_wins", "[S]\nk=1\nk=2\n", {{"S/k", "2"}}, {}},
        IniCase{"no_comment_syntax", "[S]\n;a=b\n# just words\n", {{"S/;a", "b"}}, {"S/# just words"}},
        IniCase{"windows_line_ends", "[S]\r\nk=v\r\n", {{"S/k", "v"}}, {}},
        IniCase{"utf8_bom_selects_utf8", "\xEF\xBB\xBF[S]\nk=\xE4\xB8\xAD\n", {{"S/k", "\xE4\xB8\xAD"}}, {}}),
    [](const ::testing::TestParamInfo<IniCase>& info) { return std::string(info.param.name); });

TEST(IniReader, MissingFileAndEmptyPathGiveEmptyTexts)
{
    CIniReader missing(QStringLiteral("/nonexistent/x.ini"));
    EXPECT_TRUE(missing.Value(QStringLiteral("Basic/Title")).isEmpty());
    CIniReader empty{QString()};
    EXPECT_TRUE(empty.Value(QStringLiteral("Basic/Title")).isEmpty());
    empty.SetValue(QStringLiteral("Basic/Title"), QStringLiteral("T"));
    EXPECT_EQ(empty.Value(QStringLiteral("Basic/Title")), QStringLiteral("T"));
}

}  // namespace
