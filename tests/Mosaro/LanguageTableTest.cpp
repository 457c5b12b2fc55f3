/*
 * Feeds small INI-style texts through CLanguageTable and checks which value comes back for a
 * "Section/Name" key, then checks the process-wide lookup behind TranslateString. The table tests
 * build their own table from a path, with TempTree putting the file on disk, so they do not depend
 * on each other. The last test sets process-wide state that nothing here resets, so its first
 * expectation needs a process in which no language file has been set.
 */
#include "Mosaro/LanguageTable.h"

#include "tests/app/core/CoreTestUtil.h"

#include <gtest/gtest.h>

namespace {

using coretest::TempTree;

struct LineCase {
    const char* file;
    // Section, slash, entry name. An entry that comes before any section has an empty section
    // part, as in "/k".
    const char* name;
    const char* value;
};

TEST(LanguageTableTest, LineRules)
{
    // Brackets mark a section line wherever they stand and are dropped from the name: x=[y] opens
    // x=y, and [Str]ing] opens String. A value ends at the second equals sign, so a=b=c yields b.
    const LineCase cases[] = {
        {"[String]\nMosaro.Stop=Stop\n", "String/Mosaro.Stop", "Stop"},
        // Nothing is trimmed: the name keeps its trailing space, the value its leading one.
        {"[String]\nWnd.Play = Play\n", "String/Wnd.Play ", " Play"},
        {"[String]\nWnd.Play = Play\n", "String/Wnd.Play", ""},
        {"[String]\na=b=c\n", "String/a", "b"},
        {"x=[y]\nk=v\n", "x=y/k", "v"},
        {"k=v\n[String]\n", "/k", "v"},
        {"[String]\nk=first\nk=second\n", "String/k", "second"},
        {"[String]\nno equals sign\n", "String/no equals sign", ""},
        {"[Str]ing]\nk=v\n", "String/k", "v"},
    };
    for (const LineCase& c : cases) {
        TempTree tree;
        CLanguageTable table(tree.Write(QStringLiteral("lang.ini"), c.file));
        EXPECT_EQ(QString::fromUtf8(c.value), table.GetValue(QString::fromUtf8(c.name))) << c.file;
    }
}

TEST(LanguageTableTest, MissingFileGivesAnEmptyTable)
{
    for (const QString& path : {QString(), QStringLiteral("/nonexistent/lang.ini")}) {
        CLanguageTable table(path);
        EXPECT_EQ(path, table.Path());
        EXPECT_EQ(QString(), table.GetValue(QStringLiteral("String/Mosaro.Stop")));
    }
}

TEST(LanguageTableTest, BinaryFileGivesNoTexts)
{
    TempTree tree;
    // The explicit length keeps the bytes after the leading NUL, which a plain C string would cut
    // off.
    CLanguageTable table(tree.Write(QStringLiteral("lang.ini"), QByteArray("\x00\xff\xfe[\x01\n\x80=\x00", 10)));
    EXPECT_EQ(QString(), table.GetValue(QStringLiteral("String/Mosaro.Stop")));
}

TEST(LanguageTableTest, SetValueAndGetValue)
{
    CLanguageTable table{QString()};
    table.SetValue(QStringLiteral("String/k"), QStringLiteral("v"));
    EXPECT_EQ(QStringLiteral("v"), table.GetValue(QStringLiteral("String/k")));
    // An absent entry reads as empty and stays empty.
    EXPECT_EQ(QString(), table.GetValue(QStringLiteral("String/absent")));
    EXPECT_EQ(QString(), table.GetValue(QStringLiteral("String/absent")));
}

// The process-wide table: the first non-empty path wins.
TEST(LanguageTableTest, ProcessTableTakesTheFirstNonEmptyPath)
{
    TempTree tree;
    const QString first = tree.Write(QStringLiteral("first.ini"),
                                     "[String]\nMosaro.Stop=Stop\nWnd.Play = Play\nMosaro.Empty=\n");
    const QString second = tree.Write(QStringLiteral("second.ini"), "[String]\nMosaro.Stop=Halt\n");
    const QString key = QStringLiteral("Mosaro.Stop");

    // With no table set, a key translates to itself, and an empty path leaves that unchanged.
    EXPECT_EQ(key, TranslateString(key));
    SetMosaroLanguageFile(QString());
    EXPECT_EQ(key, TranslateString(key));
    SetMosaroLanguageFile(first);
    EXPECT_EQ(QStringLiteral("Stop"), TranslateString(key));
    SetMosaroLanguageFile(second);
    EXPECT_EQ(QStringLiteral("Stop"), TranslateString(key));

    // Wnd.Play misses because the file's name ends in a space; Mosaro.Empty is found but empty.
    // Both fall back to the key.
    for (const char* absent : {"Mosaro.Absent", "Wnd.Play", "Mosaro.Empty"})
        EXPECT_EQ(QString::fromUtf8(absent), TranslateString(QString::fromUtf8(absent)));
}

}  // namespace
