// The alarm linkage page offscreen, driven as a user drives it: a source from the list, policies
// by double-click on the device tree, the editors of a selected row, save, cancel and the backup
// restart question, over the handle bench's devices and a real "alarmlink.xml".
#include "tests/app/alarm/LinkageTestBench.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <vector>

using linkagetest::LinkageBench;

namespace {

// Each test starts with a fresh fixture whose page already shows one source, video channel index 2
// of device 1, and then drives the page through its widgets and signals. What an action did is
// read back from the table cells, from the rule under edit, or from the live store and the file
// that a save reaches. The bench gathers prompts in a list that tests compare as a whole, so a
// test clears it before a step whose message it checks. Indexes passed in are zero-based, while
// the table shows channels, windows and decoder outputs counted from one.
constexpr int kChannelNode = 2;
// A device node is addressed by its device number alone, a channel node by device number and
// channel index.
constexpr int kDeviceNode = 1;

class AlarmLinkagePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Devices 1 "Gate" (4 channels), 2 at 10.0.0.2 (2), 3 "Dome" (IP camera), 4 "Yard" (4),
        // which also stands on the TV wall as a decoder.
        b.bench.center.SetTvWallDecoders({{4, 1}});
        // Must follow SetTvWallDecoders, so that the page finds the decoder when it updates its
        // list.
        b.page->slot_updateDecoder();
        // Adding the source also makes it the page's current one, which the tests rely on:
        // policies need an open source to go into.
        b.AddSource(1, 2, kLinkVideoChannel);
        b.prompts.clear();
    }
    QTableWidget* Table() { return b.ui().m_tableAlarm; }
    QString Cell(int row, int column) { return Table()->item(row, column)->text(); }
    // The windows come in row order, not sorted, so a result also tells where a new row was put.
    std::vector<int> Windows()
    {
        std::vector<int> windows;
        for (int row = 0; row < Table()->rowCount(); ++row)
            windows.push_back(Cell(row, 2).toInt());
        return windows;
    }
    // Clicks the delete button that column 6 holds as a cell widget. Pending events run first, so
    // that the lookup meets a settled table. A failed ASSERT leaves only this helper; the calling
    // test goes on with the row still in place.
    void DeleteRow(int row)
    {
        QApplication::processEvents();
        auto* button = qobject_cast<QPushButton*>(Table()->cellWidget(row, 6));
        ASSERT_NE(button, nullptr);
        button->click();
    }

    // The test framework builds the fixture anew for each test, so devices, stores and prompts
    // don't carry over.
    LinkageBench b;
};

TEST_F(AlarmLinkagePageTest, NewSourceOpensEmptyWithItsAlarmTypes)
{
    EXPECT_TRUE(b.page->isVisible());
    QComboBox* types = b.ui().m_cmbAlarmType;
    // The item data holds the link type that the rule is found by; the text is only its label.
    ASSERT_EQ(types->count(), 3);
    EXPECT_EQ(types->itemText(0), QStringLiteral("Alarm.Motion"));
    EXPECT_EQ(types->itemData(2).toInt(), kLinkVideoLost);
    EXPECT_EQ(types->currentIndex(), 0);
    EXPECT_EQ(Table()->rowCount(), 0);
    EXPECT_FALSE(b.ui().m_btnSound->isChecked());
    EXPECT_FALSE(b.ui().m_ckLinkSave->isChecked());
    EXPECT_EQ(b.ui().m_cmbTimeAfter->currentText(), QStringLiteral("20"));
    // isHidden asks for the group's own state, so the answer doesn't depend on whether its parents
    // are on screen.
    EXPECT_FALSE(b.ui().m_groupBoxLinkSave->isHidden());
    types->setCurrentIndex(1);
    EXPECT_TRUE(b.ui().m_groupBoxLinkSave->isHidden());  // recording is set on the first type only
    // Indexes run from 0 to 256. Choosing index 5 in a later test stores preset 5, so there index
    // and number agree.
    EXPECT_EQ(b.ui().m_spPreset->count(), 257);

    // An alarm input offers the sensor alarm only.
    b.AddSource(1, 0, kLinkAlarmInput);
    ASSERT_EQ(types->count(), 1);
    EXPECT_EQ(types->itemData(0).toInt(), kLinkAlarmSensor);
}

TEST_F(AlarmLinkagePageTest, PoliciesTakeTheLowestFreeWindowAndAtMostNine)
{
    b.DoubleClick(kChannelNode, 1, 0);
    b.DoubleClick(kChannelNode, 1, 1);
    b.DoubleClick(kChannelNode, 1, 2);
    EXPECT_EQ(Windows(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Cell(0, 0), QStringLiteral("Gate"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("2"));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("20"));
    EXPECT_EQ(Cell(0, 4), QStringLiteral("Alarm.NoLink"));
    EXPECT_EQ(Cell(0, 5), QStringLiteral("Alarm.NoLink"));
    EXPECT_EQ(b.page->CurrentRow(), -1);  // an added row is not selected

    b.page->show();
    DeleteRow(1);
    EXPECT_EQ(Windows(), (std::vector<int>{1, 3}));
    // Windows 1 and 3 are in use, so the new policy fills the gap at 2. Its row still goes to the
    // end, which gives 1, 3, 2.
    b.DoubleClick(kChannelNode, 1, 3);
    EXPECT_EQ(Windows(), (std::vector<int>{1, 3, 2}));

    // The same channel twice, a group, a recorder's device node: refused or ignored.
    b.DoubleClick(kChannelNode, 1, 0);
    // The whole list is compared: the three adds and the delete before this must not have prompted
    // either.
    EXPECT_EQ(b.prompts, QStringList{QStringLiteral("Tip.This policy is exist!")});
    b.DoubleClick(kDeviceNode, 1);
    // The top index of the tree is a group, and the signal is emitted directly in place of a mouse
    // event. Neither this nor the recorder's node may add a row, so the count stays at 3.
    emit b.ui().m_treeDevice->doubleClicked(b.tree->index(0, 0));
    EXPECT_EQ(Table()->rowCount(), 3);

    // An IP camera's device node adds its channel 0; an unnamed device shows its address.
    b.DoubleClick(kDeviceNode, 3);
    b.DoubleClick(kChannelNode, 2, 0);
    b.DoubleClick(kChannelNode, 2, 1);
    for (int channel = 0; channel < 3; ++channel)
        b.DoubleClick(kChannelNode, 4, channel);
    // Three rows from before, one for the IP camera, two for device 2 and three for device 4 make
    // 9, so every window is in use.
    ASSERT_EQ(Table()->rowCount(), 9);
    EXPECT_EQ(Cell(3, 0), QStringLiteral("Dome"));
    EXPECT_EQ(Cell(4, 0), QStringLiteral("10.0.0.2"));
    b.prompts.clear();
    // Channel index 3 of device 4 has no policy yet, so the refusal comes from the full grid and
    // not from the check for duplicates.
    b.DoubleClick(kChannelNode, 4, 3);
    EXPECT_EQ(b.prompts, QStringList{QStringLiteral("Tip.All windows are exist!")});
    EXPECT_EQ(Table()->rowCount(), 9);
}

TEST_F(AlarmLinkagePageTest, StayTimeBoundsWhenAdding)
{
    const char* const kRange = "Tip.The stay time should be between 10 seconds and 12 hours!";
    // The bounds are inclusive: 12 hours are 12 * 3600 = 43200 seconds, so 9 and 43201 are the
    // nearest refused values. Text that is no number gets the range message, while an empty field
    // has a message of its own.
    const struct {
        const char* stay;
        const char* prompt;  // null: added
    } rows[] = {
        {"9", kRange}, {"43201", kRange}, {"abc", kRange}, {"", "Tip.Stay time can't be empty!"},
        {"10", nullptr}, {"43200", nullptr},
    };
    int channel = 0;
    for (const auto& row : rows) {
        b.prompts.clear();
        const int before = Table()->rowCount();
        b.ui().m_editStayTime->setText(QString::fromLatin1(row.stay));
        // The channel moves on only after a successful add. The four refused rows all try channel
        // 0, then "10" takes channel 0 and "43200" channel 1, so the duplicate message can't get
        // in the way.
        b.DoubleClick(kChannelNode, 4, channel);
        if (row.prompt != nullptr) {
            EXPECT_EQ(b.prompts, QStringList{QString::fromLatin1(row.prompt)}) << row.stay;
            EXPECT_EQ(Table()->rowCount(), before) << row.stay;
        } else {
            EXPECT_TRUE(b.prompts.isEmpty()) << row.stay;
            ASSERT_EQ(Table()->rowCount(), before + 1) << row.stay;
            // The old row count is the index of the row just appended.
            EXPECT_EQ(Cell(before, 3), QString::fromLatin1(row.stay));
            ++channel;
        }
    }
}

TEST_F(AlarmLinkagePageTest, SelectedRowIsEditedInPlace)
{
    b.DoubleClick(kChannelNode, 1, 0);
    b.DoubleClick(kChannelNode, 1, 1);
    // Pressing a cell is what selects the row for the editors. Column 3 is used here and column 0
    // further down, with the same effect.
    emit Table()->cellPressed(0, 3);
    EXPECT_EQ(b.page->CurrentRow(), 0);
    // In this combo the index equals the window number shown in the table, so window 1 is index 1
    // and choosing index 5 gives window 5.
    EXPECT_EQ(b.ui().m_cmbWndNo->currentIndex(), 1);

    // Window: another policy's window is refused, a free one is taken.
    LinkageBench::Choose(b.ui().m_cmbWndNo, 2);
    // Window 2 belongs to the second row. The refusal leaves the first row's own window 1 as it
    // was.
    EXPECT_EQ(b.prompts, QStringList{QStringLiteral("Tip.Current window exits!")});
    EXPECT_EQ(Cell(0, 2), QStringLiteral("1"));
    LinkageBench::Choose(b.ui().m_cmbWndNo, 5);
    EXPECT_EQ(Cell(0, 2), QStringLiteral("5"));

    // Stay time: any positive number, no message; empty changes nothing.
    emit b.ui().m_editStayTime->textEdited(QStringLiteral("5"));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("5"));
    emit b.ui().m_editStayTime->textEdited(QString());
    EXPECT_EQ(Cell(0, 3), QStringLiteral("5"));

    LinkageBench::Choose(b.ui().m_spPreset, 5);
    EXPECT_EQ(Cell(0, 4), QStringLiteral("5"));

    // TV wall: choosing the decoder clears the output, the output sets "name:output".
    QComboBox* decoders = b.ui().m_cmbDecoder;
    ASSERT_EQ(decoders->count(), 2);
    EXPECT_EQ(decoders->itemText(1), QStringLiteral("Yard"));
    LinkageBench::Choose(decoders, 1);
    // One entry for no output comes before the decoder's four outputs. Index 2 is therefore shown
    // as "Yard:2" and stored as output 1.
    EXPECT_EQ(b.ui().m_cmbDecoderChannel->count(), 5);
    EXPECT_EQ(Cell(0, 5), QStringLiteral("Alarm.NoLink"));
    LinkageBench::Choose(b.ui().m_cmbDecoderChannel, 2);
    EXPECT_EQ(Cell(0, 5), QStringLiteral("Yard:2"));
    ALARM_LINK_POLICY stored;
    // The edits are in the current rule without a save. A return value of 0 means that the policy
    // was found and copied into stored.
    ASSERT_EQ(b.page->CurrentRule()->FindPolicy(1, 0, stored), 0);
    // Window and output are stored from zero, so the shown 5 becomes 4 and the shown 2 becomes 1.
    // Stay time and preset are stored as shown.
    EXPECT_EQ(stored.window, 4);
    EXPECT_EQ(stored.stayTime, 5);
    EXPECT_EQ(stored.Prepoint, 5);
    EXPECT_EQ(stored.Decoder, 4);
    EXPECT_EQ(stored.DecoderChanner, 1);

    // The other row may not take the same output; selecting it loads its own values.
    b.prompts.clear();
    emit Table()->cellPressed(1, 0);
    EXPECT_EQ(decoders->currentIndex(), 0);
    LinkageBench::Choose(decoders, 1);
    // Choosing the decoder alone is accepted for a second row. The clash arises only here, with
    // the output that the first row already holds.
    LinkageBench::Choose(b.ui().m_cmbDecoderChannel, 2);
    EXPECT_EQ(b.prompts, QStringList{QStringLiteral("Tip.The decorder channel is used!")});
    EXPECT_EQ(Cell(1, 5), QStringLiteral("Alarm.NoLink"));
    emit Table()->cellPressed(0, 0);
    // The first row gets its decoder and output back, so the refused choice made in the other row
    // has not leaked into it.
    EXPECT_EQ(decoders->currentIndex(), 1);
    EXPECT_EQ(b.ui().m_cmbDecoderChannel->currentIndex(), 2);

    // After a delete no row is selected, and the editors change nothing.
    b.page->show();
    DeleteRow(0);
    EXPECT_EQ(b.page->CurrentRow(), -1);
    // The remaining row moved up to index 0 with window 2. It must not inherit the selection of
    // the deleted row, or this choice would change the wrong policy.
    LinkageBench::Choose(b.ui().m_cmbWndNo, 7);
    EXPECT_EQ(Cell(0, 2), QStringLiteral("2"));
}

TEST_F(AlarmLinkagePageTest, SaveCommitsStoreAndFileAndCancelRestores)
{
    QSignalSpy saved(b.page.get(), &CAlarmLinkagePage::sig_saveAlarmSource);
    b.page->show();
    // A rule without policies is refused before anything is committed, so the saved signal must
    // stay silent.
    b.ui().m_btnSave->click();
    EXPECT_EQ(b.prompts, QStringList{QStringLiteral("Tip.Please add at least one linkage object!")});
    EXPECT_EQ(saved.count(), 0);

    b.DoubleClick(kChannelNode, 1, 2);
    b.ui().m_btnSound->setChecked(true);
    b.ui().m_btnAlarmCap->setChecked(true);
    b.ui().m_ckLinkSave->setChecked(true);
    b.ui().m_cmbTimeAfter->setCurrentIndex(2);  // 60 s
    b.ui().m_btnSave->click();
    ASSERT_EQ(saved.count(), 1);
    const auto fromFile = b.FileStore();
    // The same checks run on the store in memory and on one read from the file. fromFile has to
    // live through the loop, because the loop holds a plain pointer into it.
    for (CAlarmLinkManager* store : {&b.LiveStore(), fromFile.get()}) {
        CAlarmLinkSource* source = store->FindSource(1, 2, kLinkVideoChannel);
        ASSERT_NE(source, nullptr);
        const CAlarmLinkRule* rule = source->FindRule(kLinkMotion);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->Sound, 1);
        EXPECT_EQ(rule->Capture, 1);
        // Emap was not switched on, so it must stay 0 beside the options that were.
        EXPECT_EQ(rule->Emap, 0);
        EXPECT_EQ(rule->AlarmRecord, 1);
        EXPECT_EQ(rule->TimeBefore, 0);
        EXPECT_EQ(rule->TimeAfter, 60);
        EXPECT_TRUE(rule->HasPolicy(1, 2));
    }

    // Unsaved edits survive a switch of type and back, and go with Cancel.
    b.DoubleClick(kChannelNode, 4, 0);
    b.ui().m_cmbAlarmType->setCurrentIndex(1);
    // Each alarm type has its own rule, so the second type shows no rows while the first keeps its
    // two, one saved and one not.
    EXPECT_EQ(Table()->rowCount(), 0);
    b.ui().m_cmbAlarmType->setCurrentIndex(0);
    EXPECT_EQ(Table()->rowCount(), 2);
    b.ui().m_btnCancel->click();
    // Cancel returns to the last save, not to an empty rule: the saved policy, the sound and the
    // 60 seconds are still there.
    ASSERT_EQ(Table()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 0), QStringLiteral("Gate"));
    EXPECT_TRUE(b.ui().m_btnSound->isChecked());
    EXPECT_EQ(b.ui().m_cmbTimeAfter->currentText(), QStringLiteral("60"));
}

TEST_F(AlarmLinkagePageTest, BackupRestartFollowsTheWrittenFile)
{
    b.DoubleClick(kChannelNode, 1, 2);
    // Backup state 0 asks nothing, even with an answer of 1 ready. States 2 and 3 ask once, and
    // only the answer 1 leads to a restart.
    const struct {
        int state;
        int answer;
        int prompts;
        int restarts;
    } rows[] = {{0, 1, 0, 0}, {2, 0, 1, 0}, {3, 1, 1, 1}};
    for (const auto& row : rows) {
        b.bench.context.m_runState.nBackupState = row.state;
        b.answer = row.answer;
        b.prompts.clear();
        // The file goes before each round, so that finding it afterwards proves that this round
        // wrote it.
        QFile::remove(b.AlarmLinkFile());
        bool fileBeforeRestart = false;
        QSignalSpy restarts(b.page.get(), &CAlarmLinkagePage::sig_sendBackProgressInfo);
        // The check runs while the signal is being sent, which shows what the file held at that
        // moment. A look after the click couldn't tell whether the file was written before or
        // after the signal.
        const auto check = QObject::connect(b.page.get(), &CAlarmLinkagePage::sig_sendBackProgressInfo, [&] {
            fileBeforeRestart = b.FileStore()->FindSource(1, 2, kLinkVideoChannel) != nullptr;
        });
        b.page->show();
        b.ui().m_btnSave->click();
        // The lambda refers to a local of this round, so it must be disconnected before that
        // variable goes out of scope.
        QObject::disconnect(check);
        EXPECT_EQ(b.prompts.size(), row.prompts) << row.state;
        ASSERT_EQ(restarts.count(), row.restarts) << row.state;
        if (row.restarts > 0) {
            EXPECT_EQ(restarts.at(0).at(0).toInt(), 4);
            EXPECT_TRUE(fileBeforeRestart);
        }
        // Cancel in the question still saves.
        EXPECT_TRUE(QFile::exists(b.AlarmLinkFile())) << row.state;
    }
}

TEST_F(AlarmLinkagePageTest, StoredRulesWithStrayValuesLoadAndSaveBack)
{
    // A stored rule: a policy in window 9 (outside the grid), one on a decoder that is gone, a
    // post-alarm time no entry offers.
    CAlarmLinkSource* source = b.list->WorkingCopy()->FindSource(1, 2, kLinkVideoChannel);
    ASSERT_NE(source, nullptr);
    CAlarmLinkRule* rule = source->AddRule(kLinkMotion);
    // The channel is left at its default; the lookups at the end find these policies under channel
    // 0.
    ALARM_LINK_POLICY stray;
    stray.DevID = 1;
    // Windows are stored from zero and the grid has nine, so 0 to 8 are valid. The value 9 shows
    // as "10" in the table and matches no entry of the window combo.
    stray.window = 9;
    stray.stayTime = 30;
    rule->AddPolicy(stray);
    ALARM_LINK_POLICY lostDecoder;
    lostDecoder.DevID = 4;
    lostDecoder.window = 0;
    lostDecoder.stayTime = 30;
    lostDecoder.Decoder = 77;
    lostDecoder.DecoderChanner = 1;
    rule->AddPolicy(lostDecoder);
    // The copy also carries the lost decoder. Its window, 1, stays in use although the policy gets
    // no row.
    ALARM_LINK_POLICY goneCamera = lostDecoder;
    goneCamera.DevID = 99;
    goneCamera.window = 1;
    rule->AddPolicy(goneCamera);
    rule->AlarmRecord = 1;
    rule->TimeAfter = 37;
    // The rule was changed behind the page's back, so the source is picked again to load it.
    b.list->setCurrentIndex(0);

    ASSERT_EQ(Table()->rowCount(), 2);  // the gone camera keeps its policy, without a row
    EXPECT_EQ(Cell(0, 2), QStringLiteral("10"));
    EXPECT_EQ(Cell(1, 5), QStringLiteral("Alarm.NoLink"));
    // 37 seconds match no entry, so nothing is selected rather than a nearby time.
    EXPECT_EQ(b.ui().m_cmbTimeAfter->currentIndex(), -1);
    emit Table()->cellPressed(0, 0);
    EXPECT_EQ(b.ui().m_cmbWndNo->currentIndex(), -1);
    // The search for a free window must go over the policies and not the rows: 9, 0 and 1 are
    // stored, so the lowest free one is 2, shown as "3". Going by rows would give window 2, which
    // the gone camera holds.
    b.DoubleClick(kChannelNode, 1, 1);
    EXPECT_EQ(Cell(2, 2), QStringLiteral("3"));  // windows 1 and 2 are taken

    b.page->show();
    b.ui().m_btnSave->click();
    // With recording ticked, a time must be selected. Once it is unticked the save goes through,
    // and the stored 37 is kept rather than replaced.
    EXPECT_EQ(b.prompts, QStringList{QStringLiteral("Tip.Please select the true alarm link record save time!")});
    b.ui().m_ckLinkSave->setChecked(false);
    b.ui().m_btnSave->click();
    const auto stored = b.FileStore();
    const CAlarmLinkRule* written = stored->FindSource(1, 2, kLinkVideoChannel)->FindRule(kLinkMotion);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->TimeAfter, 37);
    ALARM_LINK_POLICY kept;
    ASSERT_EQ(written->FindPolicy(4, 0, kept), 0);
    // The cell showed no link, yet the number of the missing decoder must survive the save.
    EXPECT_EQ(kept.Decoder, 77);
    EXPECT_TRUE(written->HasPolicy(99, 0));
}

}  // namespace
