// The device and local search panels offscreen: ticks, queries, the chain, messages, and the
// local index search.
#include "app/playback/DevRecordSearchWidget.h"
#include "app/playback/LocalRecordSearchWidget.h"
#include "app/playback/PlaybackConstants.h"
#include "app/playback/SearchRules.h"
#include "app/widgets/buttons/PictureButton.h"
#include "tests/app/playback/PlaybackTestBench.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

namespace {

using namespace playback;

// Shows the device panel over the bench and records each query it hands out. The member order
// matters: the bench loads the device list before the panel is built, and the panel, whose
// callback writes into queries, is destroyed before both.
class SearchPanelsTest : public ::testing::Test {
protected:
    playbacktest::PlaybackTestBench bench;
    std::vector<std::pair<int, int>> queries;
    CDevRecordSearchWidget panel{nullptr, playbacktest::PlaybackTestBench::Store(),
                                 [this](int id, int flag) { queries.push_back({id, flag}); }};

    // The panel has to be visible before a test clicks, because the click helpers work out the
    // mouse position from the laid-out tree.
    void SetUp() override
    {
        panel.resize(300, 900);
        panel.show();
    }
    QTreeWidgetItem* Channel(int devId, int channel)
    {
        return playbacktest::ChannelItem(*panel.Tree(), devId, channel);
    }
    // The operator clicks the channel's check mark.
    void Tick(int devId, int channel)
    {
        QTreeWidgetItem* item = Channel(devId, channel);
        // An ASSERT in a helper leaves just the helper, so after a failed tick the calling test
        // still runs on.
        ASSERT_NE(item, nullptr) << devId << ":" << channel;
        playbacktest::ClickMark(*panel.Tree(), item);
    }
    static bool Ticked(const QTreeWidgetItem* item) { return CDevRecordSearchWidget::IsTicked(item); }
};

TEST_F(SearchPanelsTest, TheTreeHoldsGroupsDevicesAndChannelsWithCheckMarks)
{
    // Device 1 has four channels, numbered 0 to 3, so 3 is the last one found and 4 must be
    // absent.
    ASSERT_NE(Channel(1, 3), nullptr);
    EXPECT_EQ(Channel(1, 4), nullptr);
    QTreeWidgetItem* channel = Channel(2, 7);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(channel->checkState(kMarkColumn), Qt::Unchecked);
    // Groups and devices carry no mark.
    EXPECT_FALSE(channel->parent()->data(kMarkColumn, Qt::CheckStateRole).isValid());
    // Without channel names: the translated word and the number.
    EXPECT_EQ(Channel(1, 1)->text(0), QStringLiteral("Playback.Channel2"));
    // Removing the only device of group 9, the only child of 7: both groups go, 5 stays.
    panel.RemoveDevice(3, 9);
    EXPECT_EQ(Channel(3, 0), nullptr);
    QList<QTreeWidgetItem*> hall = panel.Tree()->findItems(QStringLiteral("Hall"), Qt::MatchRecursive);
    ASSERT_EQ(hall.size(), 1);
    EXPECT_EQ(hall.front()->childCount(), 1);
}

// Shrinks device 1 from four channels to two while channels 3 and 0 are ticked. Inserting a device
// that is already in the tree refreshes its channels, and the tick of a channel that is gone must
// leave the selection too.
TEST_F(SearchPanelsTest, FewerChannelsTakeTheirTicksWithThem)
{
    Tick(1, 3);
    Tick(1, 0);
    CDataCenter::GetInstance()->EditDevice(1, [](DEVICE_INFO& d) { d.TotalChannel = 2; });
    panel.InsertDevice(1);
    EXPECT_EQ(Channel(1, 3), nullptr);
    ASSERT_NE(Channel(1, 1), nullptr);
    ASSERT_EQ(panel.Selection().Items().size(), 1u);
    // The selection stores tree item pointers. It must hold the item now in the tree, since a
    // pointer to a deleted one would dangle.
    EXPECT_EQ(panel.Selection().Items().front().item, Channel(1, 0));
    // Turning the multi-channel box off unticks what is left.
    panel.slot_MultiChecked(false);
    EXPECT_FALSE(Ticked(Channel(1, 0)));
    // The data center is one object for the whole program, so the channel count is put back for
    // whatever uses it next.
    CDataCenter::GetInstance()->EditDevice(1, [](DEVICE_INFO& d) { d.TotalChannel = 4; });
}

// Follows one search from the click to the store: the callback receives just an id, and the full
// query is read back from the store under that id. 8:00 to 9:00 gives a range of 3600 seconds.
TEST_F(SearchPanelsTest, OneTickedChannelGivesOneQuery)
{
    Tick(1, 1);
    panel.BeginEdit()->setTime(QTime(8, 0));
    panel.EndEdit()->setTime(QTime(9, 0));
    QSignalSpy searched(&panel, &CDevRecordSearchWidget::sig_Searched);
    panel.SearchButton()->click();
    ASSERT_EQ(queries.size(), 1u);
    KD_Record_Query_Info stored;
    ASSERT_EQ(bench.Store().GetRecordQuery(queries[0].first, &stored), 0);
    EXPECT_EQ(QueryId(stored), queries[0].first);
    EXPECT_EQ(stored.DeviceId, 1);
    EXPECT_EQ(stored.Channel, 1);
    EXPECT_EQ(stored.EndTime - stored.StartTime, 3600);
    EXPECT_EQ(stored.MaxCount, 320);
    EXPECT_EQ(stored.bPicture, 0);
    EXPECT_EQ(panel.CurrentQueryId(), queries[0].first);
    EXPECT_EQ(panel.GetQueryId(0, false), queries[0].first);
    // The query was for video (bPicture is 0), so asking for a picture query at the same position
    // gives 0, meaning none.
    EXPECT_EQ(panel.GetQueryId(0, true), 0);
    ASSERT_EQ(searched.count(), 1);
    EXPECT_TRUE(searched.at(0).at(2).toString().endsWith(QStringLiteral(" 09:00:00")));
    EXPECT_FALSE(panel.SearchButton()->isEnabled());
    // The button stays disabled while a query runs. With nothing left in the chain, this call
    // sends no query and just enables the button again.
    panel.StartNextQuery();
    EXPECT_TRUE(panel.SearchButton()->isEnabled());
}

// A search over several channels is sent one query at a time. The click sends the first, and each
// StartNextQuery, called here by the test, sends the next until the chain is used up.
TEST_F(SearchPanelsTest, TwoChannelsRunAChainOneQueryAtATime)
{
    Tick(1, 0);
    Tick(2, 3);
    panel.PictureRadio()->click();
    panel.TypeBox()->setCurrentIndex(3);
    EXPECT_EQ(panel.RecordType(), 11);
    panel.SearchButton()->click();
    ASSERT_EQ(queries.size(), 1u);
    ASSERT_EQ(panel.Chain().size(), 2u);
    // The panel reports type 11 for the chosen entry, but the chained queries carry the chain's
    // own picture type instead.
    EXPECT_EQ(panel.Chain()[0].RecordType, kChainPictureType);
    EXPECT_EQ(panel.Chain()[1].bPicture, 1);
    panel.StartNextQuery();
    ASSERT_EQ(queries.size(), 2u);
    KD_Record_Query_Info second;
    ASSERT_EQ(bench.Store().GetRecordQuery(queries[1].first, &second), 0);
    EXPECT_EQ(second.DeviceId, 2);
    EXPECT_EQ(second.Channel, 3);
    EXPECT_EQ(panel.CurrentQueryId(), queries[1].first);
    // The second call finds the chain at its end: the count stays at two and the button comes
    // back.
    panel.StartNextQuery();
    EXPECT_EQ(queries.size(), 2u);
    EXPECT_TRUE(panel.SearchButton()->isEnabled());

    // Picking a ticked channel asks for its stored results.
    QSignalSpy shown(&panel, &CDevRecordSearchWidget::sig_chanelListChange);
    // The signal is raised directly, without a mouse click. Its fifth argument carries the query
    // id, which is how the receiver finds the stored results.
    emit panel.Tree()->itemClicked(Channel(2, 3), 0);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(4).toInt(), queries[1].first);
}

// Eight channels of device 2 and one of device 1 fill the limit of nine. The tenth tick pushes out
// channel 0 of device 2, the first one ticked, and its check mark must go as well.
TEST_F(SearchPanelsTest, TheTenthTickUnticksTheOldest)
{
    for (int channel = 0; channel < 8; ++channel)
        Tick(2, channel);
    Tick(1, 0);
    EXPECT_EQ(panel.Selection().Items().size(), 9u);
    Tick(1, 1);
    EXPECT_EQ(panel.Selection().Items().size(), 9u);
    EXPECT_FALSE(Ticked(Channel(2, 0)));
    EXPECT_TRUE(Ticked(Channel(1, 1)));
    // Unticking takes a channel out.
    Tick(1, 1);
    EXPECT_EQ(panel.Selection().Items().size(), 8u);
    EXPECT_FALSE(Ticked(Channel(1, 1)));
}

TEST_F(SearchPanelsTest, AClickOnTheMarkOnlyTicksAndAClickOnTheNameShowsResults)
{
    Tick(1, 0);
    Tick(2, 3);
    panel.SearchButton()->click();
    // Sends the second channel's query. After this both ticked channels own a query id, while the
    // channel ticked in the first step below never gets one.
    panel.StartNextQuery();
    ASSERT_EQ(queries.size(), 2u);
    QSignalSpy shown(&panel, &CDevRecordSearchWidget::sig_chanelListChange);
    QSignalSpy cleared(&panel, &CDevRecordSearchWidget::sig_ClearResult);

    // One click and the state expected after it. The shown field is a running total of signals,
    // not a count for the step, so a step that repeats the previous number expects no signal.
    struct Step {
        const char* what;
        int devId;
        int channel;
        bool onMark;
        int shown;
        size_t selected;
        bool ticked;
    };
    // The steps build on each other and must keep their order. A name click shows results only for
    // a channel that is both ticked and searched. Unticking 2:3 silences its name, and ticking it
    // again brings the results back without a new search, so the query id outlives the tick.
    const Step steps[] = {
        {"tick a third channel", 1, 2, true, 0, 3, true},
        {"name of a searched channel", 2, 3, false, 1, 3, true},
        {"untick the searched channel", 2, 3, true, 1, 2, false},
        {"name of the unticked channel", 2, 3, false, 1, 2, false},
        {"tick it again", 2, 3, true, 1, 3, true},
        {"its name again", 2, 3, false, 2, 3, true},
        {"name of the unsearched ticked channel", 1, 2, false, 2, 3, true},
    };
    for (const Step& step : steps) {
        QTreeWidgetItem* item = Channel(step.devId, step.channel);
        ASSERT_NE(item, nullptr) << step.what;
        if (step.onMark)
            playbacktest::ClickMark(*panel.Tree(), item);
        else
            playbacktest::ClickText(*panel.Tree(), item);
        EXPECT_EQ(shown.count(), step.shown) << step.what;
        EXPECT_EQ(panel.Selection().Items().size(), step.selected) << step.what;
        EXPECT_EQ(Ticked(item), step.ticked) << step.what;
    }
    // The first signal came from the name of channel 2:3, so it must carry the id of the second
    // query.
    EXPECT_EQ(shown.at(0).at(4).toInt(), queries[1].first);
    // None of these clicks may wipe the result table.
    EXPECT_EQ(cleared.count(), 0);
}

TEST_F(SearchPanelsTest, TheKeyboardTicksToo)
{
    QTreeWidgetItem* item = Channel(1, 2);
    ASSERT_NE(item, nullptr);
    panel.Tree()->setFocus();
    // The space key acts on the current cell, so the item is made current in column 1, not in the
    // name column, before the key is sent.
    panel.Tree()->setCurrentItem(item, 1);
    QTest::keyClick(panel.Tree(), Qt::Key_Space);
    EXPECT_TRUE(Ticked(item));
    ASSERT_EQ(panel.Selection().Items().size(), 1u);
    EXPECT_EQ(panel.Selection().Items().front().channel, 2);
}

// Both refusals come before any query is made. Without a tick the channel message appears, and
// with a tick but equal begin and end times the range is empty and the time message appears.
TEST_F(SearchPanelsTest, BadRangesAndEmptySelectionsAreRefused)
{
    panel.SearchButton()->click();
    ASSERT_EQ(bench.prompts.size(), 1u);
    EXPECT_EQ(bench.prompts[0], QStringLiteral("Tip.Please select one channel to search!"));
    Tick(1, 0);
    panel.BeginEdit()->setTime(QTime(10, 0));
    panel.EndEdit()->setTime(QTime(10, 0));
    panel.SearchButton()->click();
    ASSERT_EQ(bench.prompts.size(), 2u);
    EXPECT_EQ(bench.prompts[1], QStringLiteral("Tip.The set time is error!"));
    EXPECT_TRUE(queries.empty());
}

TEST_F(SearchPanelsTest, PlayByTimeTakesTickedChannelsWithResults)
{
    // Channels no other test stores results for: the store is the program's one.
    Tick(2, 6);
    Tick(2, 5);
    PLAYBACK_PARAM params[kCellCount];
    bool several = true;
    // Nothing is stored for the ticked channels yet, so the list is empty and the user is told to
    // search first.
    EXPECT_EQ(panel.BuildPlayByTimeList(params, 10, 0, 0, &several), 0);
    EXPECT_EQ(bench.prompts.back(), QStringLiteral("Tip.Please make sure you have searched the record!"));
    RECORD_LIST list;
    list.records.push_back(playbacktest::PlaybackTestBench::Entry(2, 5, QDateTime::currentDateTime(), 60));
    list.nCount = 1;
    // The panel never gave out id 9001, so the channel is found by the device and channel inside
    // the stored entries.
    bench.Store().SetRecordList(9001, &list);
    // Two channels are ticked but just 2:5 has a record, so one entry is filled and several turns
    // false. A start of 10:00:00 lies 36000 seconds after the start of the range.
    EXPECT_EQ(panel.BuildPlayByTimeList(params, 10, 0, 0, &several), 1);
    EXPECT_FALSE(several);
    EXPECT_EQ(params[0].nDeviceId, 2);
    EXPECT_EQ(params[0].nPlayStart - params[0].nRangeStart, 36000);
    // The store outlives this test, so the list is taken out again. Left behind, it would give
    // channel 2:5 results in later tests.
    bench.Store().RemoveRecordList(9001);
}

// The local panel searches through a callback that fills a caller-owned array and returns the
// number filled. The test drives it through type switches, a search without a channel, one with
// two results and one with none.
TEST(LocalSearchPanel, TypesFollowTheKindAndResultsTravelAsCopies)
{
    playbacktest::PlaybackTestBench bench;
    std::vector<KD_Record_Query_Info> asked;
    // Captured by reference, so setting it to 0 later makes the same panel find nothing.
    int found = 2;
    CLocalRecordSearchWidget panel(
        nullptr,
        [&](const KD_Record_Query_Info& query, KD_Record_Result_Info* out, int capacity) {
            asked.push_back(query);
            EXPECT_EQ(capacity, 320);
            for (int i = 0; i < found; ++i) {
                out[i] = playbacktest::PlaybackTestBench::Entry(1, 0, QDateTime::currentDateTime(), 60);
                out[i].bLocal = 1;
            }
            return found;
        },
        nullptr);
    EXPECT_EQ(panel.RecordType(), kTypeManual);
    panel.PictureRadio()->click();
    EXPECT_EQ(panel.RecordType(), 14);
    panel.RecordRadio()->click();
    // Going to pictures and back does not restore the manual type the panel began with. It falls
    // to the first entry of the list.
    EXPECT_EQ(panel.RecordType(), kTypeNormal);
    EXPECT_EQ(panel.TypeBox()->currentIndex(), 0);

    // A group selected: the channel message.
    panel.Tree()->setCurrentItem(panel.Tree()->topLevelItem(0));
    panel.SearchButton()->click();
    EXPECT_EQ(bench.prompts.back(), QStringLiteral("Tip.Please select one channel to search!"));

    // This panel searches the tree's current item and not ticked channels. The loop does not stop
    // at the first match, so it ends on the last channel of device 1; any of them would do.
    QTreeWidgetItem* channel = nullptr;
    for (QTreeWidgetItem* item : panel.Tree()->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
        if (item->data(0, kRoleKind).toInt() == kNodeChannel && item->data(0, kRoleDevice).toInt() == 1)
            channel = item;
    ASSERT_NE(channel, nullptr);
    panel.Tree()->setCurrentItem(channel);
    QSignalSpy inserted(&panel, &CLocalRecordSearchWidget::sig_InsertRecords);
    panel.SearchButton()->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(QuerySourceMark(asked[0]), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&asked[0]) + kQueryAddressOffset, "10.0.0.1");
    ASSERT_EQ(inserted.count(), 1);
    // The signal carries the whole list by value, so the receiver does not depend on the array the
    // callback filled.
    EXPECT_EQ(inserted.at(0).at(0).value<RECORD_LIST>().records.size(), 2u);

    // An empty result brings a prompt and no signal, so the signal count stays at one.
    found = 0;
    panel.SearchButton()->click();
    EXPECT_EQ(bench.prompts.back(), QStringLiteral("Tip.There is no record!"));
    EXPECT_EQ(inserted.count(), 1);
}

TEST(LocalSearchPanel, PositionsAreReportedInPerMille)
{
    playbacktest::PlaybackTestBench bench;
    float position = 1.0F;
    bool playing = true;
    CLocalRecordSearchWidget panel(
        nullptr, nullptr, [&](int* wnd, float* out) {
            *wnd = 2;
            *out = position;
            return playing;
        });
    QSignalSpy poses(&panel, &CLocalRecordSearchWidget::sig_setWndPose);
    // The fraction is cut and not rounded: 0.4567 gives 456. Values outside 0 to 1 give 0, so 1.5
    // reports 0 and not 1000.
    const struct {
        float position;
        unsigned long perMille;
    } rows[] = {{1.0F, 1000}, {-0.2F, 0}, {0.4567F, 456}, {1.5F, 0}};
    for (const auto& row : rows) {
        position = row.position;
        panel.ReportPosition();
        EXPECT_EQ(poses.last().at(1).toULongLong(), row.perMille) << row.position;
        EXPECT_EQ(poses.last().at(0).toInt(), 2);
    }
    // When the callback answers false there is nothing to report, so the count stays at four, one
    // for each row above.
    playing = false;
    panel.ReportPosition();
    EXPECT_EQ(poses.count(), 4);
}

}  // namespace
