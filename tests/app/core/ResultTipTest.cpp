/*
 * Checks which tip text a result message leads to, first as a bare key and then translated. A
 * table of message fields and expected keys runs through one parameterised test, while a separate
 * test loads a small language file and looks at the final text. Both depend on the shared language
 * instance, so it is released before and after use to keep a selected language from leaking into
 * other cases.
 */
#include "app/core/ResultTip.h"

#include "app/core/InitLanguage.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The three message fields the choice can depend on, with the key expected for them. An empty key
// means that the code has no tip.
struct TipRow {
    int32_t code;
    int32_t subType;
    int32_t result;
    const char* key;
};

COMMAND_MSG Message(const TipRow& row)
{
    COMMAND_MSG msg;
    // Fields that the row doesn't set are zero, so the tip can't depend on leftover stack
    // contents.
    std::memset(&msg, 0, sizeof msg);
    msg.Code = row.code;
    msg.SubType = row.subType;
    msg.Result = row.result;
    return msg;
}

class ResultTipTest : public ::testing::TestWithParam<TipRow> {
protected:
    // With no language selected every tip comes back as its key.
    void SetUp() override { CInitLanguage::ReleaseInstance(); }
    void TearDown() override { CInitLanguage::ReleaseInstance(); }
};

TEST_P(ResultTipTest, PicksTheTipByCodeAndField)
{
    EXPECT_EQ(QString::fromUtf8(GetParam().key), GetResultTip(Message(GetParam())));
}

// The code decides which field counts: 3 and 6 go by the sub-type, 14 and 403 by the result, and 7
// ignores both. Rows with a value in the other field prove it: {3, 0, -1} is still a success, and
// {14, -2, 0} is still the unknown capture error.
INSTANTIATE_TEST_SUITE_P(
    Codes, ResultTipTest,
    ::testing::Values(
        TipRow{7, 0, 0, "Tip.Playback or download error!"},
        TipRow{7, -5, -9, "Tip.Playback or download error!"},
        TipRow{3, 0, -1, "Tip.Success!"},
        TipRow{3, -1, 0, "Tip.Unknown error!"},
        TipRow{3, -2, 0, "Tip.Unknown error!"},
        TipRow{3, -3, 0, "Tip.The device is not online!"},
        TipRow{3, -5, 0, "Tip.Network time out"},
        TipRow{3, -7, 0, "Tip.Can't find the device!"},
        TipRow{3, -11, 0, "Tip.Error Happens When Open Channel"},
        TipRow{3, -12, 0, "Tip.Connect Camera Failed!"},
        TipRow{3, -13, 0, "Tip.The digi channel has not connected!"},
        TipRow{3, -14, 0, "Tip.Camera Is Opened"},
        TipRow{3, 0, -14, "Tip.Success!"},  // the sub-type decides, not the result
        TipRow{6, -1, 0, "Tip.Rtsp error!"},
        TipRow{6, 0, -1, "Tip.Unknown error!"},
        TipRow{14, 0, -8, "Tip.Capture error:No power!"},
        TipRow{14, 0, -7, "Tip.Capture error:The device is removed!"},
        TipRow{14, 0, -6, "Tip.Capture error:Login device failed!"},
        TipRow{14, 0, -2, "Tip.Capture error:Disk full!"},
        TipRow{14, 0, 0, "Tip.Capture error:Unknown error!"},
        TipRow{14, -2, 0, "Tip.Capture error:Unknown error!"},
        TipRow{403, 0, -10, "Tip.The channel is opened!"},
        TipRow{403, 0, -9, "Tip.Open file failed!"},
        TipRow{403, 0, -8, "Tip.No power!"},
        TipRow{403, 0, -7, "Tip.The device is removed!"},
        TipRow{403, 0, 0, "Tip.Unknown error!"},
        TipRow{5, 0, 0, ""},
        TipRow{160, -3, -3, ""}));

TEST(ResultTip, TranslatesThroughTheLanguageManager)
{
    coretest::TempTree tree;
    tree.Write(QStringLiteral("Language/English.ini"),
               "[Info]\nLanguage=English\n[String]\nTip.Success!=It worked\n");
    tree.Write(QStringLiteral("User/Config.ini"), "[Basic]\nLanguage=English\n");
    CInitLanguage::ReleaseInstance();
    // Init comes first because SelectLanguage gets just the path of the configuration; the folder
    // with the language files is known from Init.
    CInitLanguage::GetInstance()->Init(tree.ProgramFolder());
    ASSERT_TRUE(CInitLanguage::GetInstance()->SelectLanguage(tree.Path(QStringLiteral("User/Config.ini"))));

    EXPECT_EQ(QStringLiteral("It worked"), GetResultTip(Message({3, 0, 0, ""})));
    // A code without a tip stays empty with a language loaded too.
    EXPECT_EQ(QString(), GetResultTip(Message({5, 0, 0, ""})));
    CInitLanguage::ReleaseInstance();
}

}  // namespace
