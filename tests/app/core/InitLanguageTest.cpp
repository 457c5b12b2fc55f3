/*
 * Checks how the interface language is chosen and texts are translated. Init scans the Language
 * folder beside the program folder, SelectLanguage matches the name in Config.ini against the
 * files found, and Translate then looks up keys in the chosen file. A text that cannot be found
 * comes back as its own key, so callers always have something to show. Most tests write small ini
 * files into a temporary tree and run these steps in that order.
 */
#include "app/core/InitLanguage.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

namespace {

using coretest::TempTree;

// Tip.Empty has a key but no text, for the test that treats an empty translation as a missing one.
const QByteArray kEnglish =
    "[Info]\nLanguage=English\nAuthor=Team\n"
    "[String]\nTip.Success!=Done\nSystem.Prompt=Prompt\nTip.Empty=\n";

// Builds a tree with the given language files and the global Config.ini naming `configured`.
class LanguageTree {
public:
    // The only language file is English, so any other configured name tests a failed selection.
    explicit LanguageTree(const QByteArray& configured)
    {
        m_tree.Write(QStringLiteral("Language/English.ini"), kEnglish);
        m_tree.Write(QStringLiteral("User/Config.ini"), "[Basic]\nLanguage=" + configured + "\n");
    }
    TempTree& Tree() { return m_tree; }
    QString Config() const { return m_tree.Path(QStringLiteral("User/Config.ini")); }

private:
    TempTree m_tree;
};

// One configured name with the results expected of it. The locale columns are separate from
// `selected` because a locale is set even when no file matches.
struct SelectionRow {
    const char* configured;
    bool selected;
    const char* successText;  // Translate("Tip.Success!")
    QLocale::Language language;
    QLocale::Territory territory;
};

class SelectionTest : public ::testing::TestWithParam<SelectionRow> {};

TEST_P(SelectionTest, SelectsByExactNameAndMapsTheLocale)
{
    const SelectionRow& row = GetParam();
    LanguageTree tree(row.configured);
    CInitLanguage language;
    // Init succeeds in every row, since it only gathers the files; whether the configured name
    // exists is decided by SelectLanguage.
    ASSERT_TRUE(language.Init(tree.Tree().ProgramFolder()));
    EXPECT_EQ(row.selected, language.SelectLanguage(tree.Config()));
    EXPECT_EQ(QString::fromUtf8(row.successText), language.Translate(QStringLiteral("Tip.Success!")));
    EXPECT_EQ(QStringLiteral("Tip.Absent"), language.Translate(QStringLiteral("Tip.Absent")));
    // A failed selection leaves the file name empty, which is how other code can tell that no
    // language is active.
    EXPECT_EQ(row.selected, !language.GetLanguageFile().isEmpty());
    EXPECT_EQ(language.GetLanguageFile(), language.GetLanguageFileArg());
    EXPECT_EQ(row.language, language.GetLocale().language());
    EXPECT_EQ(row.territory, language.GetLocale().territory());
}

// Only the exact "English" finds a file; "english" fails on case alone. The locale follows the
// configured name even without a file, and both "english" and the empty name end up with English
// for the United States.
INSTANTIATE_TEST_SUITE_P(
    Names, SelectionTest,
    ::testing::Values(SelectionRow{"English", true, "Done", QLocale::English, QLocale::UnitedStates},
                      SelectionRow{"english", false, "Tip.Success!", QLocale::English, QLocale::UnitedStates},
                      SelectionRow{"Chinese", false, "Tip.Success!", QLocale::Chinese, QLocale::China},
                      SelectionRow{"TradChinese", false, "Tip.Success!", QLocale::Chinese, QLocale::Taiwan},
                      SelectionRow{"FRANCAIS", false, "Tip.Success!", QLocale::French, QLocale::France},
                      SelectionRow{"Polan", false, "Tip.Success!", QLocale::Polish, QLocale::Poland},
                      SelectionRow{"Russian", false, "Tip.Success!", QLocale::Russian, QLocale::Russia},
                      SelectionRow{"Spanish", false, "Tip.Success!", QLocale::Spanish, QLocale::Spain},
                      SelectionRow{"", false, "Tip.Success!", QLocale::English, QLocale::UnitedStates}));

TEST(InitLanguage, EmptyTranslationShowsTheKey)
{
    LanguageTree tree("English");
    CInitLanguage language;
    language.Init(tree.Tree().ProgramFolder());
    ASSERT_TRUE(language.SelectLanguage(tree.Config()));
    EXPECT_EQ(QStringLiteral("Tip.Empty"), language.Translate(QStringLiteral("Tip.Empty")));
    // An empty key has no entry in this file and gives an empty string.
    EXPECT_EQ(QString(), language.Translate(QString()));
}

// Two files both claim the name English with different texts, among others that must be passed
// over, so the result shows both the filter and the order of the scan.
TEST(InitLanguage, SkipsFilesWithoutNameAndTakesTheFirstOfTwoNames)
{
    TempTree tree;
    tree.Write(QStringLiteral("Language/a_noinfo.ini"), "[String]\nTip.Success!=Nothing\n");
    tree.Write(QStringLiteral("Language/b_English.ini"), "[Info]\nLanguage=English\n[String]\nTip.Success!=First\n");
    tree.Write(QStringLiteral("Language/C_English.ini"), "[Info]\nLanguage=English\n[String]\nTip.Success!=Second\n");
    tree.Write(QStringLiteral("Language/notes.txt"), "[Info]\nLanguage=Notes\n");
    tree.Write(QStringLiteral("Language/d_Upper.INI"), "[Info]\nLanguage=Upper\n");
    tree.Write(QStringLiteral("Language/.e_hidden.ini"), "[Info]\nLanguage=Hidden\n");
    tree.Write(QStringLiteral("User/Config.ini"), "[Basic]\nLanguage=English\n");

    CInitLanguage language;
    language.Init(tree.ProgramFolder());
    // Three files count: b_English, C_English and d_Upper, whose capital extension is accepted.
    // The file without a name, the .txt file and the hidden one are left out.
    ASSERT_EQ(3, language.Languages().size());
    // Files are sorted without regard to case, so d_Upper is last. In plain byte order C_English
    // would come before b_English and its "Second" would win below.
    EXPECT_EQ(QStringLiteral("Upper"), language.Languages().at(2).name);
    ASSERT_TRUE(language.SelectLanguage(tree.Path(QStringLiteral("User/Config.ini"))));
    EXPECT_EQ(QStringLiteral("First"), language.Translate(QStringLiteral("Tip.Success!")));
    // The path is built from the program folder with "..", so the test compares only its end.
    EXPECT_TRUE(language.GetLanguageFile().endsWith(QStringLiteral("/../Language/b_English.ini")));
}

// The value "[one]" is taken for a section header, so the lines after it no longer belong to
// [String] and their keys stay untranslated.
TEST(InitLanguage, BracketsInATranslationEndTheStringSection)
{
    TempTree tree;
    tree.Write(QStringLiteral("Language/English.ini"),
               "[Info]\nLanguage=English\n[String]\nA.One=[one]\nA.Two=two\n=Blank\n");
    tree.Write(QStringLiteral("User/Config.ini"), "[Basic]\nLanguage=English\n");
    CInitLanguage language;
    language.Init(tree.ProgramFolder());
    ASSERT_TRUE(language.SelectLanguage(tree.Path(QStringLiteral("User/Config.ini"))));
    EXPECT_EQ(QStringLiteral("A.Two"), language.Translate(QStringLiteral("A.Two")));
    // The line "=Blank" gives the empty key a text, but here it comes after the brackets and is
    // lost too.
    EXPECT_EQ(QString(), language.Translate(QString()));

    // The same line without the brackets before it does count, which shows that they caused the
    // loss above.
    tree.Write(QStringLiteral("Language/English.ini"), "[Info]\nLanguage=English\n[String]\n=Blank\n");
    // A new object reads the rewritten file, so nothing loaded earlier can affect the result.
    CInitLanguage again;
    again.Init(tree.ProgramFolder());
    ASSERT_TRUE(again.SelectLanguage(tree.Path(QStringLiteral("User/Config.ini"))));
    EXPECT_EQ(QStringLiteral("Blank"), again.Translate(QString()));
}

// Each line of the key is looked up separately and the results are joined with line breaks again,
// so a message made of several known sentences needs no entry of its own.
TEST(InitLanguage, AKeyOfSeveralLinesIsTranslatedLineByLine)
{
    TempTree tree;
    tree.Write(QStringLiteral("Language/English.ini"),
               "[Info]\nLanguage=English\n[String]\nThe device is offline!=Offline.\nLog in first!=Log in.\n");
    tree.Write(QStringLiteral("User/Config.ini"), "[Basic]\nLanguage=English\n");
    CInitLanguage language;
    language.Init(tree.ProgramFolder());
    ASSERT_TRUE(language.SelectLanguage(tree.Path(QStringLiteral("User/Config.ini"))));
    EXPECT_EQ(QStringLiteral("Offline.\nLog in."), language.Translate(QStringLiteral("The device is offline!\nLog in first!")));
    // A line without its text shows its key; the others are still translated.
    EXPECT_EQ(QStringLiteral("Offline.\nTip.Absent"), language.Translate(QStringLiteral("The device is offline!\nTip.Absent")));
}

// The tree has neither a Language folder nor a Config.ini. Selection fails without any other
// effect, and Translate still returns the key.
TEST(InitLanguage, NoLanguageFolderLeavesKeys)
{
    TempTree tree;
    CInitLanguage language;
    language.Init(tree.ProgramFolder());
    EXPECT_FALSE(language.SelectLanguage(tree.Path(QStringLiteral("User/Config.ini"))));
    EXPECT_EQ(QStringLiteral("System.Prompt"), language.Translate(QStringLiteral("System.Prompt")));
    EXPECT_TRUE(language.GetLanguageFile().isEmpty());
}

}  // namespace
