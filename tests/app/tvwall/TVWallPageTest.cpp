// The decoder page offscreen, over a fake decoder link that answers from another thread as the
// dispatch thread does.
#include "app/tvwall/DecoderLink.h"
#include "app/tvwall/GridPanel.h"
#include "app/tvwall/GridPanelItem.h"
#include "app/tvwall/MyLabel.h"
#include "app/tvwall/MyTreeForChTour.h"
#include "app/tvwall/TVWall.h"
#include "app/tvwall/TVWallOption.h"
#include "app/tvwall/TVWallPage.h"
#include "app/core/AppContext.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/models/MyDeviceListModeModel.h"
#include "app/widgets/models/TreeNodeInfo.h"
#include "tests/app/tvwall/TvWallFixture.h"
#include "tests/app/widgets/WidgetEvents.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace tvwall;
using tvwalltest::TvWallWorld;
using widgettest::Press;

// Gives the tests a press at a fixed point just inside the widget, for cases where the position
// does not matter.
void Press(QWidget* w) { widgettest::Press(w, QPoint(3, 3)); }

// The block pointer is borrowed from the page. It has to stay valid until the request is answered,
// because the worker reads or fills it only then.
struct Call {
    int decoder;
    int output;
    void* block;
};

// Requests are only recorded here. A test answers them when it chooses, which lets it look at the
// page while a request is still outstanding.
class FakeLink : public CDecoderLink {
public:
    std::vector<Call> reads, writes, divisions;
    std::vector<int> logins;
    // What the simulated decoder holds.
    std::unique_ptr<DECODER_TOUR_CFG> decoder = std::make_unique<DECODER_TOUR_CFG>();

    // Outputs that a test does not set up read back as disabled records with no entries.
    FakeLink() { std::memset(decoder.get(), 0, sizeof(DECODER_TOUR_CFG)); }
    void GetDecoderConfig(int d, int o, void* b) override { reads.push_back({d, o, b}); }
    void SetDecoderConfig(int d, int o, void* b) override { writes.push_back({d, o, b}); }
    // A division request has no block, so the Call fields are reused: the output field holds the
    // "one" argument and the block pointer carries the output number. Tests that look at divisions
    // must read them that way.
    void SetDecoderScreenDiv(int d, int one, int o) override { divisions.push_back({d, one, reinterpret_cast<void*>(static_cast<intptr_t>(o))}); }
    void LoginDevice(int d) override { logins.push_back(d); }

    // Answers the oldest unanswered read the way the configuration module's worker does: the
    // decoder's record of that output into the request's block, then the signal, from its thread.
    void answerRead(bool ok)
    {
        // Using at() makes the test fail with an exception if it answers more reads than the page
        // has asked for.
        const Call call = reads.at(answeredReads++);
        std::thread worker([&] {
            if (ok) {
                auto* block = static_cast<DECODER_TOUR_CFG*>(call.block);
                block->outputs[call.output] = decoder->outputs[call.output];
            }
            emit updateDigiChTourCfg(ok);
        });
        // Once the worker has been joined, its signal has been emitted. Processing events then
        // runs the slots queued for this thread, so the page has reacted by the time the call
        // returns.
        worker.join();
        QCoreApplication::processEvents();
    }
    void answerWrite(bool ok)
    {
        const Call call = writes.at(answeredWrites++);
        std::thread worker([&] {
            // The block is read when the write is answered, not when it is requested. A page that
            // passed its edited block would therefore have later edits leak into the decoder. A
            // failed write leaves the decoder's record unchanged.
            if (ok)
                decoder->outputs[call.output] = static_cast<DECODER_TOUR_CFG*>(call.block)->outputs[call.output];
            emit digiChTourSeted(ok);
        });
        worker.join();
        QCoreApplication::processEvents();
    }
    // For signals that answer no recorded read or write, such as a finished login. Delivery works
    // as in the answers above.
    void emitFromWorker(const std::function<void()>& f)
    {
        std::thread worker(f);
        worker.join();
        QCoreApplication::processEvents();
    }
    // Answered calls stay in the vectors so that tests can still inspect them; these indexes mark
    // the next one to answer.
    size_t answeredReads = 0;
    size_t answeredWrites = 0;
};

class TVWallPageTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the page goes before the link and the world it
    // uses. The form and monitor pointers are borrowed from the page and must not outlive it.
    TvWallWorld world;
    FakeLink link;
    std::unique_ptr<CTVWallPage> page;
    const Ui_CTVWallPage* ui = nullptr;
    CGridPanelItem* hallMonitor = nullptr;

    void SetUp() override
    {
        // A login handle other than zero makes decoder 7 count as logged in, so selecting one of
        // its screens reads at once instead of logging in first.
        CDataCenter::GetInstance()->EditDevice(7, [](DEVICE_INFO& d) { d.LoginHandle = 3; });
        world.online(7, 4);
        QFile f(world.folder() + QStringLiteral("/TVWall.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<TVWALL WIDTH=\"700\" HEIGHT=\"500\">"
                "<MONITOR LEFT=\"0\" TOP=\"0\" WIDTH=\"121\" HEIGHT=\"121\" DEVID=\"7\"/>"
                "<MONITOR LEFT=\"200\" TOP=\"0\" WIDTH=\"121\" HEIGHT=\"121\" DEVID=\"8\"/></TVWALL>");
        // Closing flushes the buffered text to disk. The page loads the layout while it is
        // constructed, so the file has to be complete before the next line.
        f.close();
        page = std::make_unique<CTVWallPage>(nullptr, &link);
        ui = &page->form();
        hallMonitor = ui->m_TVWall->decoderItems().value(7);
        // The lookup gives null when the layout did not load. Stopping here keeps the tests from
        // pressing screens on a null monitor.
        ASSERT_NE(hallMonitor, nullptr);
        page->changeEditMode(EDITMODE_TOUR);
    }

    // Refers to what the simulated decoder holds, not to the page's edited block. Changes show on
    // the page only after a read, and edits on the page arrive here only after a successful write.
    DECODER_OUTPUT_TOUR& decoderRecord(int output) { return link.decoder->outputs[output]; }
};

TEST_F(TVWallPageTest, ModesShowTheirParts)
{
    page->changeEditMode(EDITMODE_TVWALL);
    EXPECT_TRUE(ui->rightStack->isHidden());
    EXPECT_FALSE(ui->bottom->isHidden());
    EXPECT_TRUE(ui->m_TVWall->canvas()->isEditable());
    page->changeEditMode(EDITMODE_TOUR);
    EXPECT_FALSE(ui->rightStack->isHidden());
    EXPECT_TRUE(ui->bottom->isHidden());
    EXPECT_FALSE(ui->m_TVWall->canvas()->isEditable());

    // Link mode 1 tours several entries and needs a stay time; mode 0 shows one entry and needs
    // its number. Only the box that applies is visible.
    ui->m_cbLinkMode->setCurrentIndex(1);
    EXPECT_TRUE(ui->m_leCfgNum->isHidden());
    EXPECT_FALSE(ui->m_spStayTime->isHidden());
    ui->m_cbLinkMode->setCurrentIndex(0);
    EXPECT_FALSE(ui->m_leCfgNum->isHidden());
    EXPECT_TRUE(ui->m_spStayTime->isHidden());
}

TEST_F(TVWallPageTest, SelectingAScreenReadsItsOutput)
{
    DECODER_OUTPUT_TOUR& r = decoderRecord(2);
    r.enable = 1;
    r.decodePolicy = -2;
    r.audioVideo = 1;
    r.entryCount = 3;
    r.entries[0].enabled = 1;
    r.entries[2].enabled = 1;
    SetEntryName(r.entries[0], QStringLiteral("Gate"));
    SetEntryAddress(r.entries[0], QStringLiteral("10.0.0.9"));
    // No control shows this byte. It is set so that the end of the test can tell whether the write
    // carried the whole record.
    r.reserved4[7] = 0x42;

    Press(hallMonitor->screen(2));
    EXPECT_EQ(ui->m_lbtagetChannel->text(), QStringLiteral("Device:Hall Channel3"));
    ASSERT_EQ(link.reads.size(), 1u);
    EXPECT_EQ(link.reads[0].output, 2);
    EXPECT_NE(link.reads[0].block, &page->tourBlock()) << "the edited block is never handed out";
    // The settings stay locked while the read is outstanding, so the user cannot edit a record
    // that the answer is about to replace.
    EXPECT_FALSE(ui->rightStack->isEnabled());

    link.answerRead(true);
    EXPECT_TRUE(ui->rightStack->isEnabled());
    EXPECT_TRUE(ui->m_checkable->isChecked());
    EXPECT_EQ(ui->m_cbDecodePolicy->currentIndex(), 0);
    EXPECT_EQ(ui->m_cbAVDecode->currentIndex(), 1);
    // The current entry is stored from zero and shown from one, so 0 appears as "1".
    EXPECT_EQ(ui->m_leCfgNum->text(), QStringLiteral("1"));
    QTreeWidget* list = ui->m_treeChannelList;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Checked);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Gate"));
    // Only output 2 was read. This screen shows the text of a blank current entry: no name, no
    // address, and channel 0 plus one.
    EXPECT_EQ(hallMonitor->screen(0)->text(), QStringLiteral(":1"));

    // A camera channel dropped fills the free entry; unchecking row 3 clears its entry; Apply
    // writes a copy holding all of it, the reserved bytes and the unchanged policy.
    TREE_NODE_INFO channel;
    std::memset(&channel, 0, sizeof channel);
    channel.type = treenode::kNodeChannel;
    channel.id = 1;
    channel.channel = 3;
    ui->m_treeChannelList->dropNodes({&channel});
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("192.168.1.20:4"));
    list->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    // Setting the check state from code involves no mouse click, so the click handler is called by
    // hand to carry the change into the entry.
    page->OnTreeItemClicked(list->topLevelItem(2), 0);
    ui->m_cbLinkMode->setCurrentIndex(1);
    ui->m_spStayTime->setValue(15);
    ui->m_applyBtn->click();
    ASSERT_EQ(link.writes.size(), 1u);
    EXPECT_NE(link.writes[0].block, &page->tourBlock());
    EXPECT_EQ(link.writes[0].output, 2);
    EXPECT_FALSE(ui->rightStack->isEnabled());
    page->tourBlock().outputs[2].stayTime = 99;  // later edits do not reach the write
    link.answerWrite(true);
    // The reference r now shows what the write stored. Combo position 0 was turned back into
    // policy -2, not written as 0.
    EXPECT_EQ(r.decodePolicy, -2);
    EXPECT_EQ(r.linkMode, 1);
    EXPECT_EQ(r.stayTime, 15);
    EXPECT_EQ(r.entries[1].enabled, 1);
    EXPECT_EQ(EntryName(r.entries[1]), QStringLiteral("192.168.1.20:4"));
    EXPECT_EQ(r.entries[2].enabled, 0);
    EXPECT_EQ(r.reserved4[7], 0x42);
    ASSERT_EQ(link.reads.size(), 2u) << "the record is read back";
    link.answerRead(true);
    // The monitor's text follows the link mode that was read back: mode 1 shows the text for
    // multiple entries where mode 0 would name a single one.
    EXPECT_EQ(hallMonitor->screen(2)->text(), QStringLiteral("multiple"));
    EXPECT_TRUE(ui->rightStack->isEnabled());
}

TEST_F(TVWallPageTest, ApplyAndDropsNeedASuccessfulReadOfThatOutput)
{
    TREE_NODE_INFO channel;
    std::memset(&channel, 0, sizeof channel);
    channel.type = treenode::kNodeChannel;
    channel.id = 1;
    // No screen has been selected yet, so there is no output to edit. The drop and the Apply click
    // each give a prompt and send nothing.
    ui->m_treeChannelList->dropNodes({&channel});
    ui->m_applyBtn->click();
    ASSERT_EQ(world.prompts.size(), 2u);
    EXPECT_EQ(world.prompts[0].text, QStringLiteral("Tip.Please select a channel!"));
    EXPECT_EQ(world.prompts[1].text, QStringLiteral("Tip.Please select a channel!"));
    EXPECT_TRUE(link.writes.empty());

    Press(hallMonitor->screen(1));
    link.answerRead(false);
    ASSERT_EQ(world.prompts.size(), 3u);
    EXPECT_EQ(world.prompts[2].text, QStringLiteral("Tip.Get digital Channel Tour failed!"));
    // A failed read unlocks the panel so the user can go on, but the output does not count as
    // loaded. Apply therefore writes nothing, which keeps a record that was never read from
    // overwriting the decoder's.
    EXPECT_TRUE(ui->rightStack->isEnabled());
    ui->m_applyBtn->click();
    EXPECT_TRUE(link.writes.empty());
    EXPECT_EQ(ui->m_treeChannelList->channelLoaded(), 0);
}

TEST_F(TVWallPageTest, ReadsOfTwoDecodersKeepBothRecords)
{
    CDataCenter::GetInstance()->EditDevice(8, [](DEVICE_INFO& d) { d.LoginHandle = 4; });
    decoderRecord(1).stayTime = 11;
    Press(hallMonitor->screen(1));
    link.answerRead(true);
    CGridPanelItem* dock = ui->m_TVWall->decoderItems().value(8);
    ASSERT_NE(dock, nullptr);
    // The fake keeps one set of records for both decoders, so the test uses a different output for
    // each: output 1 through decoder 7 and output 0 through decoder 8. The second answer must
    // leave the first record in the edited block.
    link.decoder->outputs[0].stayTime = 22;
    Press(dock->screen(0));
    link.answerRead(true);
    EXPECT_EQ(page->tourBlock().outputs[1].stayTime, 11);
    EXPECT_EQ(page->tourBlock().outputs[0].stayTime, 22);
}

TEST_F(TVWallPageTest, ADecoderNotLoggedInIsLoggedInThenEveryOutputRead)
{
    CDataCenter::GetInstance()->EditDevice(8, [](DEVICE_INFO& d) { d.LoginHandle = 0; });
    Press(ui->m_TVWall->decoderItems().value(8)->screen(0));
    // With a login handle of 0 the page asks for a login and holds back its reads until the
    // decoder reports that it is logged in.
    ASSERT_EQ(link.logins, std::vector<int>{8});
    EXPECT_TRUE(link.reads.empty());
    // The login signal reaches the page for any decoder, so the page has to compare the number
    // with the one it is waiting for.
    link.emitFromWorker([&] { emit link.sig_deviceLogined(7); });  // another decoder
    EXPECT_TRUE(link.reads.empty());
    link.emitFromWorker([&] { emit link.sig_deviceLogined(8); });
    ASSERT_EQ(link.reads.size(), 32u) << "33 outputs claimed, 32 read";
    EXPECT_EQ(link.reads.back().output, 31);
    // Each answer settles one request. After 31 of the 32 one is still outstanding, so the panel
    // must stay locked until the last.
    for (int i = 0; i < 31; ++i) {
        link.answerRead(true);
        EXPECT_FALSE(ui->rightStack->isEnabled());
    }
    link.answerRead(true);
    EXPECT_TRUE(ui->rightStack->isEnabled());
}

TEST_F(TVWallPageTest, WriteFailureAndScreenDivision)
{
    Press(hallMonitor->screen(0));
    link.answerRead(true);
    ui->m_applyBtn->click();
    link.answerWrite(false);
    ASSERT_EQ(world.prompts.size(), 1u);
    EXPECT_EQ(world.prompts[0].text, QStringLiteral("Set digital channel tour configure failed!"));
    EXPECT_EQ(world.prompts[0].title, QStringLiteral("error"));
    EXPECT_TRUE(ui->rightStack->isEnabled());

    // Online: the switch becomes a division request.
    hallMonitor->divButton()->click();
    ASSERT_EQ(link.divisions.size(), 1u);
    EXPECT_EQ(link.divisions[0].decoder, 7);
    // This field holds the "one" argument of the request, so 1 asks for a single screen.
    EXPECT_EQ(link.divisions[0].output, 1);
    // Offline: refused and put back.
    CDataCenter::GetInstance()->SetDeviceState(7, 0);
    hallMonitor->divButton()->click();
    EXPECT_EQ(link.divisions.size(), 1u);
    // The accepted click left the monitor with one screen. The refused click must not leave it
    // switched, so the count is still 1.
    EXPECT_EQ(hallMonitor->screenCount(), 1);
    EXPECT_FALSE(hallMonitor->divButton()->isEnabled());
    EXPECT_EQ(world.prompts.back().title, QStringLiteral("Prompt"));
}

TEST_F(TVWallPageTest, RemoteEditorOpensAndWritesAnEntry)
{
    DECODER_OUTPUT_TOUR& r = decoderRecord(0);
    r.entryCount = 2;
    SetEntryAddress(r.entries[1], QStringLiteral("192.168.1.20"));
    r.entries[1].port = 8000;
    r.entries[1].remoteChannel = 6;
    SetEntryPassword(r.entries[1], QStringLiteral("secret"));
    r.entries[1].enabled = 1;
    Press(hallMonitor->screen(0));
    link.answerRead(true);
    // Opens the editor for the entry in list row 1, as a click in the list would.
    page->onRomoteChannelModeUI(ui->m_treeChannelList->model()->index(1, 0));
    EXPECT_EQ(ui->rightStack->currentIndex(), 1);
    // The entry's address belongs to a device the page knows, so its channels can be listed. The
    // stored channel 6 is also the list index.
    EXPECT_EQ(ui->m_cbRmChannel->count(), 16);
    EXPECT_EQ(ui->m_cbRmChannel->currentIndex(), 6);
    EXPECT_EQ(ui->m_lePassword->echoMode(), QLineEdit::Password);
    ui->m_cbDevType->setCurrentIndex(3);
    ui->m_determineBtn->click();
    EXPECT_EQ(ui->rightStack->currentIndex(), 0);
    // Determine changes the page's edited block. The position chosen in the type list is stored as
    // the entry's type, while the channel, enabled flag and password pass through the form
    // unchanged.
    const DECODER_TOUR_ENTRY& e = page->tourBlock().outputs[0].entries[1];
    EXPECT_EQ(e.deviceType, 3);
    EXPECT_EQ(e.remoteChannel, 6);
    EXPECT_EQ(e.enabled, 1);
    EXPECT_EQ(EntryPassword(e), QStringLiteral("secret"));

    page->show();
    ASSERT_GE(ui->m_cbRmDev->count(), 4);
    EXPECT_EQ(ui->m_cbRmDev->itemText(0), QStringLiteral("Select Device"));
    ui->m_leIP->clear();
    ui->m_cbRmDev->setCurrentIndex(0);
    // Row 0 is the prompt text and stands for no device, so the address stays empty. A line edit
    // with an address mask still returns its dots.
    EXPECT_EQ(ui->m_leIP->text(), QStringLiteral("..."));
    ui->m_cbRmDev->setCurrentIndex(1);
    EXPECT_EQ(ui->m_leIP->text(), QStringLiteral("192.168.1.20"));
}

TEST_F(TVWallPageTest, SaveWritesTheFileSignalsAndLogsOnce)
{
    QSignalSpy saved(page.get(), &CTVWallPage::updateDecorderSetting);
    CAppContext* context = CAppContext::GetInstance();
    COMMAND_MSG drained;
    // Messages left from the setup are taken out first, so that the count below covers only what
    // the save posts. A negative result means the queue is empty.
    while (context->TakeFirstGuiMessage(&drained) >= 0) {
    }
    page->changeEditMode(EDITMODE_TVWALL);
    // With the old file gone, its existence after the click proves that the save wrote it.
    QFile::remove(page->layoutPath());
    ui->m_saveBtn->click();
    EXPECT_TRUE(QFile::exists(page->layoutPath()));
    EXPECT_EQ(saved.count(), 1);
    int logs = 0;
    COMMAND_MSG msg;
    while (context->TakeFirstGuiMessage(&msg) >= 0) {
        // Other messages may be queued too; only this pair of code and subtype is counted as the
        // log entry.
        if (msg.Code == 5 && msg.SubType == 10) {
            ++logs;
            EXPECT_STREQ(msg.Text1, "Tip.Edit TVwall configure!");
        }
    }
    EXPECT_EQ(logs, 1);

    // A folder in the file's place: the save fails, says so and neither signals nor logs.
    QFile::remove(page->layoutPath());
    // A folder cannot be opened for writing as a file, which makes the save fail without depending
    // on access rights.
    QDir(world.folder()).mkdir(QStringLiteral("TVWall.xml"));
    ui->m_saveBtn->click();
    EXPECT_EQ(saved.count(), 1);
    ASSERT_FALSE(world.prompts.empty());
    EXPECT_EQ(world.prompts.back().text, QStringLiteral("Tip.Save failed!"));
    // The loop above emptied the queue, so a negative result here means that the failed save
    // posted nothing at all.
    EXPECT_LT(context->TakeFirstGuiMessage(&msg), 0);
    QDir(world.folder()).rmdir(QStringLiteral("TVWall.xml"));
}

TEST(TVWallOptionTest, ModesSwitchTheTreesModel)
{
    TvWallWorld world;
    CTVWallOption pane;
    QSignalSpy modes(&pane, &CTVWallOption::editModeChanged);
    pane.show();
    EXPECT_EQ(pane.deviceTree()->model(), pane.decoderModel());
    pane.tourButton()->click();
    EXPECT_EQ(pane.deviceTree()->model(), pane.channelModel());
    EXPECT_FALSE(pane.wallButton()->isChecked());
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.at(0).at(0).value<EDITMODE>(), EDITMODE_TOUR);
    // Hiding and showing the pane must keep the chosen mode. If showing it reset the tree, the
    // decoder model would be back here.
    pane.hide();
    pane.show();
    EXPECT_EQ(pane.deviceTree()->model(), pane.channelModel());
    pane.wallButton()->click();
    EXPECT_EQ(pane.deviceTree()->model(), pane.decoderModel());
    // This is the second signal recorded, so hiding and showing the pane in between did not emit
    // one of its own.
    EXPECT_EQ(modes.at(1).at(0).value<EDITMODE>(), EDITMODE_TVWALL);
}

}  // namespace
