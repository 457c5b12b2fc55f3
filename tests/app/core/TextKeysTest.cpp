// Every text key the sources hand to the language manager has its line in every shipped language
// file; the scan that finds the keys, on small sources of each form.
#include "TextKeySources.h"

#include "tests/support/LanguageKeys.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

namespace {

// Only these two section words reach the small sources, so in the rows below "Other.Section" must
// not count as a key while "Dev.IP" must.
const QSet<QString> kSections{QStringLiteral("Tip"), QStringLiteral("Dev")};

// One small source and the keys it must yield. The keys may be listed in any order, but each only
// once, because the scan's map holds a key once however often it occurs.
struct ScanRow {
    const char* name;
    const char* source;
    std::vector<const char*> keys;
};

class ScanTest : public ::testing::TestWithParam<ScanRow> {};

// Runs the scan on a single source and compares the complete set of keys, so a key found by
// mistake fails a row just as a missed one does.
TEST_P(ScanTest, FindsTheKeysOfEachForm)
{
    textkeys::SourceKeyScan scan(kSections);
    scan.AddSource(QStringLiteral("a.cpp"), QString::fromUtf8(GetParam().source));
    std::vector<QString> found;
    // Keys() returns a std::map, so the keys arrive sorted and without duplicates; the places they
    // were found at are not checked here.
    for (const auto& [key, where] : scan.Keys())
        found.push_back(key);
    std::vector<QString> expected;
    for (const char* key : GetParam().keys)
        expected.emplace_back(QString::fromUtf8(key));
    // Sorted by the same QString order as the map, which makes the comparison independent of how a
    // row lists its keys.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, found);
}

// The wrapper rows need the scan to follow `key` through functions: Ask reaches Translate only by
// way of Tr, so the literal at Ask's call is a key. In LineBreakEscape the raw string gives the
// scan a backslash and an n, and the expected key has a real line break, so escapes must be
// decoded. The NotKeys row holds near misses: comments, a placeholder, a file name, an unknown
// section and a slash in place of the point.
INSTANTIATE_TEST_SUITE_P(
    Forms, ScanTest,
    ::testing::Values(
        ScanRow{"ManagerCall", R"(x = lang->Translate(QStringLiteral("OK"));)", {"OK"}},
        ScanRow{"LibraryCall", R"(x = TranslateString(QLatin1String("Wnd.Play"));)", {"Wnd.Play"}},
        ScanRow{"Wrapper",
                "QString Say(const char* key) { return m->Translate(QLatin1String(key)); }\n"
                "void f() { Say(\"Cancel\"); Say(\"Prompt\"); }",
                {"Cancel", "Prompt"}},
        ScanRow{"WrapperOfWrapper",
                "QString Tr(const char* key) { return m->Translate(QLatin1String(key)); }\n"
                "bool Ask(const char* key) { return box(Tr(key)); }\nvoid f() { Ask(\"Really?\"); }",
                {"Really?"}},
        ScanRow{"NamedConstant",
                "constexpr const char* kTitleKey = \"Version\";\nvoid f() { l->Translate(QLatin1String(ns::kTitleKey)); }",
                {"Version"}},
        ScanRow{"KeyFormInATable", R"(const char* kKinds[] = {"Dev.Name", "Dev.IP", "Tip.Save failed!"};)",
                {"Dev.IP", "Dev.Name", "Tip.Save failed!"}},
        ScanRow{"TranslatedTemplate", R"(x = l->Translate("QFrame#w{border: 1px solid %1}").arg(c);)", {"QFrame#w{border: 1px solid %1}"}},
        ScanRow{"LineBreakEscape", R"(x = Translate(QStringLiteral("Tip.One\nTwo"));)", {"Tip.One\nTwo"}},
        ScanRow{"NotKeys",
                "// Tr(\"Commented\") and \"Tip.Commented\"\n"
                "/* \"Dev.Block\" */ s.Value(\"Basic/Language\"); x = \"Dev.%1\"; y = \"Tip.png\";\n"
                "z = \"Other.Section\"; w = \"Dev/Path\"; Tr(QStringLiteral(\"Dev.Sect_%1\").arg(1));",
                {}},
        ScanRow{"SettingsFunctionIsNoTranslator",
                "QString Value(const QString& key) { return m_table.value(key); }\nvoid f() { Value(\"Basic/Title\"); }",
                {}}),
    [](const ::testing::TestParamInfo<ScanRow>& info) { return std::string(info.param.name); });

// A text as shown on screen, and whether it must be taken for a key that was left untranslated.
struct LookalikeRow {
    const char* shown;
    bool key;
};

class LookalikeTest : public ::testing::TestWithParam<LookalikeRow> {};

TEST_P(LookalikeTest, TellsKeysFromTexts)
{
    // The table sets traps. "OK" is a key whose text is the same word, so showing it proves
    // nothing. "Dev.2 firmware" has a key's form but is the text of Dev.Version. "Tip.The device
    // is not online!" is absent here and still counts, since Tip is a section of the table and no
    // space follows the point.
    const testsupport::Translations texts{{QStringLiteral("Tip.Login success"), QStringLiteral("Logged in")},
                                          {QStringLiteral("OK"), QStringLiteral("OK")},
                                          {QStringLiteral("LoginOut"), QStringLiteral("Log Out")},
                                          {QStringLiteral("Dev.Version"), QStringLiteral("Dev.2 firmware")}};
    const testsupport::KeyLookalike lookalike(texts);
    EXPECT_EQ(GetParam().key, lookalike(QString::fromUtf8(GetParam().shown))) << GetParam().shown;
}

INSTANTIATE_TEST_SUITE_P(Texts, LookalikeTest,
                         ::testing::Values(LookalikeRow{"Tip.Login success", true}, LookalikeRow{"LoginOut", true},
                                           LookalikeRow{"Tip.The device is not online!", true},
                                           LookalikeRow{"Logged in", false}, LookalikeRow{"OK", false},
                                           LookalikeRow{"Dev.2 firmware", false}, LookalikeRow{"Tip. Read this", false},
                                           LookalikeRow{"Camera.1", false}, LookalikeRow{"127.0.0.1", false}));

// A key with line breaks passes when each of its lines has a text of its own; one line without a
// text, here "Third!", fails the whole key.
TEST(TextKeys, LineBreakKeysHaveTextWhenEachLineHas)
{
    const testsupport::Translations texts{{QStringLiteral("First!"), QStringLiteral("One")},
                                          {QStringLiteral("Second!"), QStringLiteral("Two")}};
    EXPECT_TRUE(testsupport::HasText(texts, QStringLiteral("First!\nSecond!")));
    EXPECT_FALSE(testsupport::HasText(texts, QStringLiteral("First!\nThird!")));
    EXPECT_FALSE(testsupport::HasText(texts, QStringLiteral("Third!")));
}

TEST(TextKeys, EveryKeyOfTheSourcesHasItsLineInEveryLanguageFile)
{
    const QString root = QStringLiteral(TAVREN_SOURCE_DIR);
    const QStringList files = testsupport::LanguageFiles(root + QStringLiteral("/Language"));
    // Without this stop an empty list would let the loops at the end pass with nothing checked.
    ASSERT_FALSE(files.isEmpty());
    std::vector<testsupport::Translations> languages;
    QSet<QString> sections;
    for (const QString& file : files) {
        languages.push_back(testsupport::ReadTranslations(file));
        // The section words of all languages are joined, so a section that only one file has is
        // still searched for, and its keys are then demanded of the other files too.
        sections.unite(testsupport::KeySections(languages.back()));
    }

    // Built only after the last language file is read, because the scan takes its section words
    // once, in the constructor.
    textkeys::SourceKeyScan scan(sections);
    for (const char* folder : {"app", "Mosaro", "siblings"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile source(it.next());
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            // Cuts the root and the slash after it: with a root of "/src", "/src/app/a.cpp" is
            // named "app/a.cpp" in the failure message.
            scan.AddSource(source.fileName().mid(root.size() + 1), QString::fromUtf8(source.readAll()));
        }
    }
    const std::map<QString, QString> keys = scan.Keys();
    // A folder that is missing or renamed yields no files and no error, so this lower bound is
    // what reveals a scan that found next to nothing.
    EXPECT_GT(keys.size(), 300u);
    for (qsizetype i = 0; i < files.size(); ++i) {
        for (const auto& [key, where] : keys) {
            // `languages` was filled in the order of `files`, so one index serves both. EXPECT
            // rather than ASSERT lets one run report every missing key in every file.
            EXPECT_TRUE(testsupport::HasText(languages[size_t(i)], key))
                << files.at(i).toStdString() << " has no text for \"" << key.toStdString() << "\" (" << where.toStdString() << ")";
        }
    }
}

}  // namespace
