// The alarm source list and its add dialog offscreen: sources added into the live store but not
// the file, removed from both, refreshed from the store, and the backup restart question.
#include "app/alarm/AddAlarmSourceDlg.h"
#include "tests/app/alarm/LinkageTestBench.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>

using linkagetest::LinkageBench;

namespace {

// A source is known by device, channel number and channel type together, and these tests follow it
// from the add dialog through the list to the page. The list edits a working copy and commits it
// to the live store, so the tests compare the two and, where it matters, the file as well. Signals
// of the list tell the page which source to show or that none is left, and spies count them. Each
// test, and each round of the restart test, has its own bench, because every step changes the
// stores.
TEST(AddAlarmSourceDlgTest, ChannelsAndInputsAndRefusals)
{
    LinkageBench b;
    // Two alarm inputs beside the device's four video channels make the six entries expected
    // below.
    b.bench.center.EditDevice(1, [](DEVICE_INFO& d) { d.AlarmChannel = 2; });
    // Put in place before the dialog is used, so that its check against existing sources has
    // something to find.
    b.LiveStore().AddSource(1, 1, kLinkVideoChannel);
    CAddAlarmSourceDlg dialog(nullptr, b.bench.context, b.bench.center);
    QComboBox* devices = dialog.DeviceCombo();
    ASSERT_EQ(devices->count(), 4);
    // Nothing is preselected in either combo, so a hasty OK is refused instead of adding the first
    // device.
    EXPECT_EQ(devices->currentIndex(), -1);
    EXPECT_EQ(devices->itemText(devices->findData(2)), QStringLiteral("10.0.0.2"));

    dialog.slot_onOk();
    EXPECT_EQ(dialog.MessageLabel()->text(), QStringLiteral("System.Prompt:Tip.Please select the device and channel!"));
    // A result of 0 here means that the refusal left the dialog without an accepted choice.
    EXPECT_EQ(dialog.result(), 0);

    devices->setCurrentIndex(devices->findData(1));
    QComboBox* channels = dialog.ChannelCombo();
    ASSERT_EQ(channels->count(), 6);
    EXPECT_EQ(channels->currentIndex(), -1);
    EXPECT_EQ(channels->itemText(4), QStringLiteral("Alarm.Alarm Channel1"));

    // Video channel 2 is a source already; alarm input 1 with the same number is not.
    channels->setCurrentIndex(1);
    dialog.slot_onOk();
    EXPECT_EQ(dialog.MessageLabel()->text(),
              QStringLiteral("System.Prompt:Tip.The alarm source is exist,please choose another source!"));
    EXPECT_EQ(dialog.result(), 0);
    // The inputs follow the four video channels, so index 5 is input 5 - 4 = 1. Its number equals
    // that of the existing video source, and only the type tells them apart.
    channels->setCurrentIndex(5);
    dialog.slot_onOk();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.m_lDevID, 1);
    EXPECT_EQ(dialog.m_nChannel, 1);
    EXPECT_EQ(dialog.m_nChannelType, kLinkAlarmInput);
}

TEST(AlarmSourceListTest, AddGoesToTheLiveStoreNotTheFile)
{
    LinkageBench b;
    QSignalSpy shown(b.list.get(), &CAlarmSourceList::sig_ShowCurrentAlarmLinkInfo);
    // Plays a user who leaves the dialog without choosing; no entry may appear.
    b.pickAnswer = false;
    b.AddSource(1, 0, kLinkAlarmInput);
    EXPECT_EQ(b.list->count(), 0);

    b.pickAnswer = true;
    b.AddSource(99, 0, kLinkVideoChannel);  // the device went while the dialog was open
    EXPECT_EQ(b.list->count(), 0);

    b.AddSource(1, 0, kLinkAlarmInput);
    ASSERT_EQ(b.list->count(), 1);
    EXPECT_EQ(b.list->item(0)->displayText(), QStringLiteral("Gate:Alarm.Alarm Channel1"));
    // The spy has been watching from the start, so a count of 1 also shows that the two failed
    // attempts sent nothing.
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(b.LiveStore().HasSource(1, 0, kLinkAlarmInput));
    EXPECT_FALSE(QFile::exists(b.AlarmLinkFile()));
    // The live store holds a copy: the working copy's source is the list's own.
    EXPECT_NE(b.LiveStore().FindSource(1, 0, kLinkAlarmInput), CAlarmSourceList::SourceOf(b.list->item(0)));
    EXPECT_EQ(b.list->WorkingCopy()->FindSource(1, 0, kLinkAlarmInput), CAlarmSourceList::SourceOf(b.list->item(0)));
}

TEST(AlarmSourceListTest, RemovalCommitsAndMovesToTheNeighbour)
{
    LinkageBench b;
    b.AddSource(1, 0, kLinkVideoChannel);
    b.AddSource(2, 1, kLinkVideoChannel);
    b.AddSource(4, 3, kLinkVideoChannel);
    // The spies are set up after the three adds, which send this signal too, so they count the
    // removals alone.
    QSignalSpy shown(b.list.get(), &CAlarmSourceList::sig_ShowCurrentAlarmLinkInfo);
    QSignalSpy hidden(b.list.get(), &CAlarmSourceList::sig_ShowAlarmPage);

    // With the middle entry gone, device 4 moves up from index 2 to index 1 and becomes the
    // current one.
    b.list->removeAt(1);
    ASSERT_EQ(b.list->count(), 2);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toInt(), 1);
    EXPECT_EQ(qvariant_cast<CMyListItem*>(shown.at(0).at(1)), b.list->item(1));
    EXPECT_EQ(b.page->EditSource()->GetDevID(), 4);
    EXPECT_FALSE(b.LiveStore().HasSource(2, 1, kLinkVideoChannel));
    auto stored = b.FileStore();
    EXPECT_TRUE(stored->HasSource(1, 0, kLinkVideoChannel));
    EXPECT_FALSE(stored->HasSource(2, 1, kLinkVideoChannel));
    EXPECT_TRUE(b.prompts.isEmpty());  // the backup program is not running

    // This removes the last entry while another remains, so the page must not be told to hide.
    // That comes only when the list runs empty.
    b.list->removeAt(1);
    EXPECT_EQ(hidden.count(), 0);
    b.list->removeAt(0);
    ASSERT_EQ(hidden.count(), 1);
    EXPECT_FALSE(hidden.at(0).at(0).toBool());
    EXPECT_FALSE(b.page->isVisible());
    // The page must drop its pointer as well, since the source it was editing has been removed.
    EXPECT_EQ(b.page->EditSource(), nullptr);
    EXPECT_FALSE(b.FileStore()->HasSource(1, 0, kLinkVideoChannel));
}

TEST(AlarmSourceListTest, RemovalAsksToRestartARunningBackup)
{
    // A restart takes both a running backup and the answer 1: in the first row the answer is
    // ready, but with state 0 the question isn't asked.
    const struct {
        int state;
        int answer;
        int prompts;
        int restarts;
    } rows[] = {{0, 1, 0, 0}, {2, 0, 1, 0}, {2, 1, 1, 1}};
    for (const auto& row : rows) {
        LinkageBench b;
        b.AddSource(1, 0, kLinkVideoChannel);
        b.bench.context.m_runState.nBackupState = row.state;
        b.answer = row.answer;
        // Adding the source is only preparation; clearing here makes the count cover the removal
        // alone.
        b.prompts.clear();
        QSignalSpy restarts(b.list.get(), &CAlarmSourceList::sig_sendBackProgressInfo);
        b.list->removeAt(0);
        EXPECT_EQ(b.prompts.size(), row.prompts) << row.state;
        ASSERT_EQ(restarts.count(), row.restarts) << row.state;
        if (row.restarts > 0) {
            EXPECT_EQ(restarts.at(0).at(0).toInt(), 4);
        }
    }
}

TEST(AlarmSourceListTest, RefreshListsStoredSourcesOfExistingDevices)
{
    LinkageBench b;
    // Added in the order 2, 99, 1, while the list is expected to show device 1 before device 2.
    b.LiveStore().AddSource(2, 0, kLinkVideoChannel);
    b.LiveStore().AddSource(99, 0, kLinkVideoChannel);
    b.LiveStore().AddSource(1, 0, kLinkAlarmInput);
    QSignalSpy shown(b.list.get(), &CAlarmSourceList::sig_ShowCurrentAlarmLinkInfo);
    b.list->slot_refreshAllAlarmList();
    ASSERT_EQ(b.list->count(), 2);
    EXPECT_EQ(b.list->item(0)->displayText(), QStringLiteral("Gate:Alarm.Alarm Channel1"));
    EXPECT_EQ(b.list->item(1)->displayText(), QStringLiteral("10.0.0.2:Alarm.Channel1"));
    // A refresh selects nothing and sends no source to the page, so the page stays hidden until
    // the user picks an entry.
    EXPECT_EQ(b.list->currentItem(), nullptr);
    EXPECT_EQ(shown.count(), 0);
    EXPECT_FALSE(b.page->isVisible());
    // The source of the deleted device leaves the working copy now, the live store at the next commit.
    EXPECT_FALSE(b.list->WorkingCopy()->HasSource(99, 0, kLinkVideoChannel));
    EXPECT_TRUE(b.LiveStore().HasSource(99, 0, kLinkVideoChannel));
    // The save carries the working copy over to the live store, and the source missing from the
    // copy disappears there too.
    b.list->slot_saveAlarmSource();
    EXPECT_FALSE(b.LiveStore().HasSource(99, 0, kLinkVideoChannel));

    // Picking an entry sends it to the page.
    b.list->setCurrentIndex(1);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(b.page->EditSource()->GetDevID(), 2);
}

}  // namespace
