/*
 * Checks the text protocol spoken with the backup program: command codes to texts and back, the
 * state an answer leads to, and the cutting of received bytes into lines. The conversions are
 * stateless, but CAnswerLines keeps an unended tail between Feed calls, and Clear resets it. Texts
 * keep their line feed throughout, since it is part of the match.
 */
#include "app/mainwnd/backup/BackupCommands.h"

#include <gtest/gtest.h>

namespace {

TEST(BackupCommandsTest, TextsAndCodesMapBothWays)
{
    const char* texts[] = {"qprocess::start\n", "qprocess::pause\n", "qprocess::resum\n", "qprocess::quite\n",
                           "qprocess::restart\n"};
    for (int code = 0; code < 5; ++code) {
        QByteArray text("kept");
        backup::BackupCommandText(code, text);
        EXPECT_EQ(text, QByteArray(texts[code]));
        int back = -1;
        backup::BackupCommandCode(text, back);
        EXPECT_EQ(back, code);
    }
    // Codes on either side of 0 to 4 leave the output untouched, so a caller must give it a
    // meaningful value first.
    QByteArray text("kept");
    backup::BackupCommandText(5, text);
    backup::BackupCommandText(-1, text);
    EXPECT_EQ(text, QByteArray("kept"));
    // The match is exact: a capital letter, a missing line feed or an added carriage return leaves
    // the code at 9.
    for (const char* other : {"qprocess::Start\n", "qprocess::start", "qprocess::start\r\n", ""}) {
        int code = 9;
        backup::BackupCommandCode(other, code);
        EXPECT_EQ(code, 9) << other;
    }
}

TEST(BackupCommandsTest, AnswersSetTheBackupState)
{
    struct Case {
        QByteArray answer;
        std::optional<int> state;
    };
    // An unknown line yields 2, just as a start does, while quit and restart yield no state at
    // all.
    const Case cases[] = {
        {"qprocess::start\n", 2}, {"qprocess::resum\n", 2}, {"qprocess::pause\n", 3},
        {"qprocess::quite\n", std::nullopt}, {"qprocess::restart\n", std::nullopt}, {"junk\n", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backup::StateForAnswer(c.answer), c.state) << c.answer.constData();
}

TEST(BackupCommandsTest, AnswerLinesWaitForTheLineFeedAndSplitMergedLines)
{
    backup::CAnswerLines lines;
    EXPECT_TRUE(lines.Feed("qprocess::pa").isEmpty());
    EXPECT_TRUE(lines.HasPartial());
    EXPECT_EQ(lines.Feed("use\nqprocess::start\nqpro"),
              (QList<QByteArray>{"qprocess::pause\n", "qprocess::start\n"}));
    EXPECT_TRUE(lines.HasPartial());
    // Without this the held "qpro" would be put in front of the next answer.
    lines.Clear();
    EXPECT_EQ(lines.Feed("qprocess::quite\n"), QList<QByteArray>{"qprocess::quite\n"});
    EXPECT_FALSE(lines.HasPartial());
}

TEST(BackupCommandsTest, BytesWithoutALineFeedAreHeldOnlyUpToAnAnswersLength)
{
    struct Case {
        QList<QByteArray> pieces;
        bool overlong;
        QList<QByteArray> lastLines;
    };
    // 64 bytes is the longest unended run that is held; the 65th makes it overlong, whether it
    // comes in the same piece or a later one.
    const QByteArray longest(64, 'x');
    const Case cases[] = {
        {{longest}, false, {}},
        {{longest + "x"}, true, {}},
        {{longest, "x"}, true, {}},
        // Lines before the unended run still come out; nothing after it is taken.
        {{"qprocess::pause\n" + longest + "xx"}, true, {"qprocess::pause\n"}},
        {{longest + "x", "\nqprocess::start\n"}, true, {}},
        // A long line that ends is a line (unknown answers keep their meaning).
        {{longest + "x\n"}, false, {longest + "x\n"}},
    };
    for (const Case& c : cases) {
        backup::CAnswerLines lines;
        // Holds the result of the final Feed only, so lines returned for earlier pieces are not
        // compared.
        QList<QByteArray> last;
        for (const QByteArray& piece : c.pieces)
            last = lines.Feed(piece);
        EXPECT_EQ(lines.IsOverlong(), c.overlong) << c.pieces.join('|').constData();
        EXPECT_EQ(last, c.lastLines) << c.pieces.join('|').constData();
        if (c.overlong) {
            EXPECT_FALSE(lines.HasPartial());
        }
        // Clear must lift the overlong mark too, or the following line would be ignored.
        lines.Clear();
        EXPECT_EQ(lines.Feed("qprocess::start\n"), QList<QByteArray>{"qprocess::start\n"});
    }
}

}  // namespace
