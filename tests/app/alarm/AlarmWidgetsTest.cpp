// The information dialog and the notice bar offscreen, over a small device list, a fresh
// application context and a real log database.
#include "app/alarm/AlarmConstants.h"
#include "app/alarm/AlarmNoticeBar.h"
#include "app/alarm/AlarmNoticeForm.h"
#include "app/alarm/AlarmNoticeWidget.h"
#include "app/alarm/AlarmTexts.h"
#include "app/store/LogDatabase.h"
#include "app/widgets/containers/RollingSubtitles.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/buttons/PictureButton.h"
#include "tests/app/bus/handles/HandleTestBench.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>

#include <map>
#include <memory>
#include <vector>

using namespace alarms;

namespace {

// Feeds notices from the bench's pool into the alarm information dialog and the rolling notice
// bar, then checks what they show and what the dialog logs. A notice is first allocated and filled
// in the context, and only its id goes to a slot, which looks the record up. Dialog tests read the
// table, the in-memory lists and the log database; log rows count only after a flush, and list
// sizes after the trim has finished. Clocks are fixed around one base time, so ages and search
// ranges are exact.
constexpr int64_t kNow = 1700000000;

class AlarmWidgetsTest : public ::testing::Test {
protected:
    // The order matters: the database is open with its tables made before the dialog can ask for
    // it, and the answerer is in place before the dialog is built, so no prompt waits for a user.
    // Prompts raised during construction are dropped, which lets a test compare the whole list.
    void SetUp() override
    {
        settings.strUserName = QStringLiteral("admin");
        db = std::make_unique<CLogDatabase>([this] { return settings; }, dir.path(),
                                            store::StoreClock{[] { return kNow; }, [](unsigned long) { QThread::msleep(1); }});
        ASSERT_TRUE(db->Open());
        db->StopPurgeThread();
        db->CreateTables();
        TipsDlg::SetAnswerer([this](TipsDlg& tips) {
            prompts << tips.Text();
            return 1;
        });
        dialog = std::make_unique<CAlarmNoticeWidget>(nullptr, bench.context, bench.center,
                                                      [this] { return db.get(); });
        prompts.clear();
    }
    // The answerer captures this fixture and must be taken out before the fixture goes. The dialog
    // goes before the database closes, because it reaches the database through its callback.
    void TearDown() override
    {
        TipsDlg::SetAnswerer(TipsDlg::Answerer());
        dialog.reset();
        db->Close();
    }

    // A notice as the main window fills it; returns its id.
    int Notice(int devId, int channel, int kind, int64_t time = kNow)
    {
        ALARM_NOTICE_ITEM* item = bench.context.AllocAlarmNotice();
        item->nDevID = devId;
        item->byChannel = static_cast<uint8_t>(channel);
        item->byAlarmType = static_cast<uint8_t>(kind);
        // Only a logged operator event is filled as a non-alarm; other kinds, including 3, keep
        // the alarm flag here.
        item->bAlarm = kind == kLoggedOperation ? 0 : 1;
        item->tTime = time;
        return item->nID;
    }
    // Counts one alarm type in the database. The flush comes first because logged rows may still
    // be waiting in the dialog. The buffer must hold as many items as the limit allows, and 3000
    // leaves room for the 2000 of the burst test.
    int AlarmRowsInLog(int type)
    {
        dialog->FlushLog();
        std::vector<ALARM_NOTICE_ITEM> out(3000);
        ALARM_LOG_QUERY query;
        query.nAlarmType = type;
        query.tFrom = 0;
        query.tTo = kNow + 100000;
        query.nLimit = 3000;
        query.pResult = out.data();
        return db->QueryAlarms(query);
    }
    QTableWidget* Table() const { return dialog->Form()->m_tableAlarm; }
    QString Cell(int row, int column) const
    {
        // A cell without an item reads as an empty string, so a missing row fails a text check and
        // does not crash. Colour has no such guard and needs an existing row.
        QTableWidgetItem* item = Table()->item(row, column);
        return item == nullptr ? QString() : item->text();
    }
    QColor Colour(int row) const { return Table()->item(row, 0)->foreground().color(); }

    handletest::HandleTestBench bench;
    QTemporaryDir dir;
    LOG_DB_SETTINGS settings;
    std::unique_ptr<CLogDatabase> db;
    std::unique_ptr<CAlarmNoticeWidget> dialog;
    QStringList prompts;
};

TEST_F(AlarmWidgetsTest, AMotionAlarmGivesARedRowAndALogRow)
{
    // Channels are stored from 0 and shown from 1: channel 2 reads as Channel[3].
    dialog->slot_InsertOneAlarmToTalbe(Notice(1, 2, kMotion));
    ASSERT_EQ(1, Table()->rowCount());
    EXPECT_EQ(QStringLiteral("Alarm.Device[Gate].Alarm.Channel[3].Alarm.Motion"), Cell(0, 1));
    EXPECT_EQ(QColor(Qt::red), Colour(0));
    EXPECT_EQ(1, AlarmRowsInLog(kMotion));

    // The view decides only what the table shows. A motion alarm that arrives in the sensor view
    // adds no row, yet the log count goes from 1 to 2.
    dialog->slot_ChangeBtnSelect(kViewSensor);
    dialog->slot_InsertOneAlarmToTalbe(Notice(1, 2, kMotion));
    EXPECT_EQ(0, Table()->rowCount());
    EXPECT_EQ(2, AlarmRowsInLog(kMotion));

    dialog->slot_ChangeBtnSelect(kViewOther);
    dialog->slot_InsertOneAlarmToTalbe(Notice(1, 2, kSoundDetect));
    ASSERT_EQ(1, Table()->rowCount());
    EXPECT_EQ(QStringLiteral("Alarm.Device[Gate].Alarm.SoundDetect"), Cell(0, 1));

    // Changing the view rebuilds the table from the kept notices, so the motion alarm that arrived
    // unseen in the sensor view now appears: two rows.
    dialog->slot_ChangeBtnSelect(kViewMotion);
    EXPECT_EQ(2, Table()->rowCount());
    dialog->slot_InsertOneAlarmToTalbe(4242);  // unknown id: nothing
    EXPECT_EQ(2, Table()->rowCount());
    EXPECT_EQ(2, AlarmRowsInLog(kMotion));
}

TEST_F(AlarmWidgetsTest, AClickMarksTheEventHandledAcrossRebuilds)
{
    dialog->slot_InsertOneAlarmToTalbe(Notice(1, 0, kMotion));
    dialog->slot_CellClicked(0, 1);
    EXPECT_EQ(QColor(Qt::black), Colour(0));
    EXPECT_EQ(QColor(Qt::black), Table()->item(0, 1)->foreground().color());
    // Leaving the view and coming back rebuilds the rows. The black colour survives only if the
    // handled mark is kept outside the table's items.
    dialog->slot_ChangeBtnSelect(kViewSensor);
    dialog->slot_ChangeBtnSelect(kViewMotion);
    ASSERT_EQ(1, Table()->rowCount());
    EXPECT_EQ(QColor(Qt::black), Colour(0));
}

TEST_F(AlarmWidgetsTest, OnlyLoggedOperatorEventsReachTheLog)
{
    dialog->slot_ChangeBtnSelect(kViewOperations);
    // The apostrophe checks that event text passes through the SQL unharmed. The second event, of
    // kind 3, gets a table row but must not turn up in the search below.
    dialog->slot_InsertOneSysInfo(Notice(0, 0, kLoggedOperation), QStringLiteral("o'neil logged in"));
    dialog->slot_InsertOneSysInfo(Notice(0, 0, 3), QStringLiteral("not logged"));
    EXPECT_EQ(2, Table()->rowCount());
    dialog->Form()->m_radioOperate->click();
    dialog->Form()->m_timeBeg->setDateTime(QDateTime::fromSecsSinceEpoch(kNow - 10));
    dialog->Form()->m_timeEnd->setDateTime(QDateTime::fromSecsSinceEpoch(kNow + 10));
    dialog->slot_btnSearchClicked();
    ASSERT_EQ(1, Table()->rowCount());
    EXPECT_EQ(QStringLiteral("o'neil logged in"), Cell(0, 1));
}

TEST_F(AlarmWidgetsTest, ABurstIsLoggedWholeAndTheListsStayBounded)
{
    dialog->show();
    for (int n = 0; n < 2000; ++n) {
        dialog->slot_InsertOneAlarmToTalbe(Notice(1, 1, kMotion, kNow + n));
        // Waiting after every hundredth notice lets trimming keep pace with the burst. The wait
        // after the loop settles the list before its size is read.
        if (n % 100 == 0)
            dialog->Lists().WaitForTrim();
    }
    dialog->Lists().WaitForTrim();
    // Table and list may drop old notices, but the log must hold all 2000.
    EXPECT_EQ(2000, AlarmRowsInLog(kMotion));
    EXPECT_LE(Table()->rowCount(), kMaxTableRows);
    EXPECT_LT(dialog->Lists().AlarmCount(), 2000);
}

TEST_F(AlarmWidgetsTest, DeletingADeviceDeletesItsLoggedAlarms)
{
    dialog->slot_InsertOneAlarmToTalbe(Notice(4, 1, kMotion));
    dialog->slot_InsertOneAlarmToTalbe(Notice(1, 1, kMotion));
    // Of one alarm each from devices 4 and 1, only the one from device 1 stays in the log, and
    // device 4 also leaves the search form's device box.
    dialog->slot_delDevice(4, 5);
    EXPECT_EQ(1, AlarmRowsInLog(kMotion));
    EXPECT_EQ(-1, dialog->Form()->m_cmbDevice->findData(4));
}

// A search shows the newest 200 matches with their count; the older rest is a page away.
TEST_F(AlarmWidgetsTest, SearchShowsTheNewestTwoHundredRowsAndPagesToTheRest)
{
    // The times run from kNow - 500 to kNow - 251, one second apart, so each row's time tells
    // which alarm it is.
    for (int n = 0; n < 250; ++n)
        dialog->slot_InsertOneAlarmToTalbe(Notice(1, 2, kMotion, kNow - 500 + n));
    dialog->slot_ChangeBtnSelect(kViewSearch);
    Ui_CAlarmNoticeWidget* ui = dialog->Form();
    // The alarm kind serves directly as the index, so the entries of this box must stay in the
    // order of the kind values.
    ui->m_cmbAlarmType->setCurrentIndex(kMotion);
    ui->m_cmbDevice->setCurrentIndex(ui->m_cmbDevice->findData(1));
    dialog->slot_cmbDevChange(ui->m_cmbDevice->currentIndex());
    EXPECT_EQ(4, ui->m_cmbChannel->count());
    ui->m_cmbChannel->setCurrentIndex(2);
    ui->m_timeBeg->setDateTime(QDateTime::fromSecsSinceEpoch(kNow - 1000));
    ui->m_timeEnd->setDateTime(QDateTime::fromSecsSinceEpoch(kNow + 1000));
    dialog->slot_btnSearchClicked();
    ASSERT_EQ(kSearchLimit, Table()->rowCount());
    EXPECT_TRUE(prompts.isEmpty());
    // Newest first: row 0 is alarm 249, and row 199 is alarm 249 - 199 = 50. Alarms 49 to 0 are
    // left for the second page.
    EXPECT_EQ(alarms::DateAndTime(kNow - 500 + 249), Cell(0, 0));
    EXPECT_EQ(alarms::DateAndTime(kNow - 500 + 50), Cell(kSearchLimit - 1, 0));
    EXPECT_EQ(QStringLiteral("Alarm.Rows 1-200 of 250"), ui->m_lbPage->text());
    EXPECT_FALSE(ui->m_btnNewer->isEnabled());
    ASSERT_TRUE(ui->m_btnOlder->isEnabled());

    // The page buttons keep to the search shown, whatever the form says meanwhile.
    ui->m_cmbChannel->setCurrentIndex(0);
    // The form now names channel 0, which has none of these alarms. A query read afresh from the
    // form would find nothing instead of the 50 remaining rows.
    ui->m_btnOlder->click();
    ASSERT_EQ(50, Table()->rowCount());
    EXPECT_EQ(alarms::DateAndTime(kNow - 500 + 49), Cell(0, 0));
    EXPECT_EQ(alarms::DateAndTime(kNow - 500), Cell(49, 0));
    EXPECT_EQ(QStringLiteral("Alarm.Rows 201-250 of 250"), ui->m_lbPage->text());
    EXPECT_TRUE(ui->m_btnNewer->isEnabled());
    EXPECT_FALSE(ui->m_btnOlder->isEnabled());
    ui->m_btnNewer->click();
    EXPECT_EQ(kSearchLimit, Table()->rowCount());
    EXPECT_EQ(alarms::DateAndTime(kNow - 500 + 249), Cell(0, 0));

    // A view of live rows says nothing of the search.
    dialog->slot_ChangeBtnSelect(kViewMotion);
    EXPECT_TRUE(ui->m_lbPage->text().isEmpty());
    EXPECT_TRUE(ui->m_btnOlder->isHidden());
    dialog->slot_ChangeBtnSelect(kViewSearch);

    // An end equal to the beginning is already refused: the table is empty and one prompt appears,
    // the first of the whole test.
    ui->m_timeEnd->setDateTime(ui->m_timeBeg->dateTime());
    dialog->slot_btnSearchClicked();
    EXPECT_EQ(0, Table()->rowCount());
    EXPECT_EQ(QStringList{QStringLiteral("Tip.Please make sure the search time is right!")}, prompts);
}

TEST_F(AlarmWidgetsTest, TypeChangesRefillChannelsOnlyAcrossTheSensorLine)
{
    dialog->slot_ChangeBtnSelect(kViewSearch);
    Ui_CAlarmNoticeWidget* ui = dialog->Form();
    ui->m_cmbDevice->setCurrentIndex(ui->m_cmbDevice->findData(1));
    ui->m_cmbAlarmType->setCurrentIndex(kMotion);
    EXPECT_EQ(4, ui->m_cmbChannel->count());  // Gate's video channels
    ui->m_cmbAlarmType->setCurrentIndex(kAlarmSensor);
    EXPECT_EQ(1, ui->m_cmbChannel->count());  // its alarm input
    // A full disk has no channel to choose, so the box is hidden.
    ui->m_cmbAlarmType->setCurrentIndex(kDiskFull);
    EXPECT_TRUE(ui->m_cmbChannel->isHidden());
}

// The same notices one by one into one dialog and as one batch into another: the tables read
// the same row for row, and the batched dialog logs and lists every notice, with one trim.
TEST_F(AlarmWidgetsTest, ABatchShowsWhatTheSameNoticesShowOneByOne)
{
    // One notice of a batch. `handled` marks it in the context before it is delivered; `operation`
    // sends it as an operator event with text instead of as an alarm.
    struct Arrival {
        int kind;
        bool handled = false;
        bool operation = false;
    };
    constexpr int kUnknown = -1;  // an id the pool does not know
    struct Row {
        const char* what;
        int view;
        int before;  // motion alarms that arrive one by one first
        std::vector<Arrival> batch;
    };
    auto many = [](int count, int kind) { return std::vector<Arrival>(static_cast<size_t>(count), Arrival{kind}); };
    // 40 motion alarms with three others put in at position 20, one of them already handled, make
    // 43. With 480 sent before, 523 alarms arrive, and the mix falls inside the batch rather than
    // at its edge.
    std::vector<Arrival> crossing = many(40, kMotion);
    crossing.insert(crossing.begin() + 20, {{kAlarmSensor}, {kMotion, true}, {kVideoLost}});
    const Row rows[] = {
        {"mixed kinds in the motion view",
         kViewMotion,
         0,
         {{kMotion}, {kAlarmSensor}, {kMotion, true}, {kSoundDetect}, {kUnknown}, {kVideoLost}, {kMotion}}},
        {"mixed kinds in the other view",
         kViewOther,
         3,
         {{kShelter}, {kDiskFull}, {kMotion}, {kDisconnect}, {9}, {kShelter, true}}},
        {"alarms and operator events in the events view",
         kViewOperations,
         0,
         {{kMotion}, {kLoggedOperation, false, true}, {kAlarmSensor}, {kLoggedOperation, true, true}, {3, false, true}}},
        {"a batch that crosses the row limit and the list bound", kViewMotion, 480, crossing},
        {"a batch longer than the table", kViewMotion, 10, many(600, kMotion)},
        {"the search view takes no rows", kViewSearch, 2, {{kMotion}, {kAlarmSensor}}},
    };
    // The database is shared by all rows of the table and never emptied, so this is a running
    // total and not a count per row.
    int loggedMotion = AlarmRowsInLog(kMotion);
    for (const Row& row : rows) {
        // This dialog gets no database, so only the batched one writes to the log and each pair of
        // notices is counted once.
        CAlarmNoticeWidget singly(nullptr, bench.context, bench.center, [] { return nullptr; });
        CAlarmNoticeWidget batched(nullptr, bench.context, bench.center, [this] { return db.get(); });
        std::map<qlonglong, qlonglong> twin;  // singly's id to batched's
        for (CAlarmNoticeWidget* target : {&singly, &batched}) {
            target->show();
            target->slot_ChangeBtnSelect(row.view);
        }
        for (int n = 0; n < row.before; ++n) {
            // Each dialog gets its own notice with equal content. The ids therefore differ, and
            // `twin` maps one to the other for the comparison at the end.
            const int one = Notice(1, 1, kMotion, kNow + n);
            const int other = Notice(1, 1, kMotion, kNow + n);
            twin[one] = other;
            singly.slot_InsertOneAlarmToTalbe(one);
            batched.slot_InsertOneAlarmToTalbe(other);
        }
        alarms::NOTICE_BATCH ones;
        alarms::NOTICE_BATCH batch;
        int alarmsIn = row.before;
        int operationsIn = 0;
        for (size_t n = 0; n < row.batch.size(); ++n) {
            const Arrival& a = row.batch[n];
            const QString text = a.operation ? QStringLiteral("event %1").arg(n) : QString();
            // An unknown id goes into both lists but raises no expected count: it must leave no
            // row, no log entry and no list entry.
            if (a.kind == kUnknown) {
                ones.push_back({424242, true, text});
                batch.push_back({424242, true, text});
                continue;
            }
            // Continues after the earlier alarms, whose times end at kNow + before - 1, so batch
            // notices are the newer ones in both dialogs.
            const int time = kNow + row.before + static_cast<int>(n);
            int ids[2];
            for (int& id : ids) {
                id = Notice(2, static_cast<int>(n % 4), a.kind, time);
                if (a.handled)
                    bench.context.SetAlarmNoticeHandled(id);
            }
            twin[ids[0]] = ids[1];
            ones.push_back({ids[0], !a.operation, text});
            batch.push_back({ids[1], !a.operation, text});
            if (a.operation)
                ++operationsIn;
            else
                ++alarmsIn;
            if (!a.operation && a.kind == kMotion)
                ++loggedMotion;
        }
        loggedMotion += row.before;
        // Delivers the same order through the two single-notice slots, chosen by the flag that the
        // batch slot reads from each entry.
        for (const alarms::QUEUED_NOTICE& notice : ones) {
            if (notice.alarm)
                singly.slot_InsertOneAlarmToTalbe(notice.id);
            else
                singly.slot_InsertOneSysInfo(notice.id, notice.text);
        }
        batched.slot_InsertNotices(batch);

        QTableWidget* expected = singly.Form()->m_tableAlarm;
        QTableWidget* actual = batched.Form()->m_tableAlarm;
        // An assertion and not an expectation, because the loop below dereferences items by row in
        // both tables.
        ASSERT_EQ(expected->rowCount(), actual->rowCount()) << row.what;
        EXPECT_LE(actual->rowCount(), kMaxTableRows) << row.what;
        for (int r = 0; r < expected->rowCount(); ++r) {
            for (int c = 0; c < 2; ++c) {
                EXPECT_EQ(expected->item(r, c)->text(), actual->item(r, c)->text()) << row.what << ", row " << r;
                EXPECT_EQ(expected->item(r, c)->foreground().color(), actual->item(r, c)->foreground().color())
                    << row.what << ", row " << r;
            }
            // Texts can be equal for different notices, so the id stored in column 0 is compared
            // too, translated through `twin`.
            EXPECT_EQ(twin[expected->item(r, 0)->data(kNoticeIdRole).toLongLong()],
                      actual->item(r, 0)->data(kNoticeIdRole).toLongLong())
                << row.what << ", row " << r;
        }
        // AlarmRowsInLog flushes only the fixture's own dialog, so this one has to be flushed by
        // hand before the count.
        batched.FlushLog();
        EXPECT_EQ(loggedMotion, AlarmRowsInLog(kMotion)) << row.what;
        batched.Lists().WaitForTrim();
        // A batch trims at most once, and reaching the bound exactly is enough. In the first table
        // row 7 arrivals less 1 unknown leave 6 alarms. However far a batch overshoots, a single
        // kTrimCount comes off.
        EXPECT_EQ(alarmsIn >= kListBound ? alarmsIn - kTrimCount : alarmsIn, batched.Lists().AlarmCount()) << row.what;
        EXPECT_EQ(operationsIn, batched.Lists().OperationCount()) << row.what;
        // Lets this dialog's trim finish too before both go out of scope.
        singly.Lists().WaitForTrim();
    }
}

class AlarmBarTest : public ::testing::Test {
protected:
    handletest::HandleTestBench bench;
    int64_t now = kNow;
    // Reads the `now` member at each call, so a test moves the bar's clock by assigning to it. The
    // bench and `now` are declared first because the bar is built on them.
    CAlarmNoticeBar bar{nullptr, bench.context, bench.center, [this] { return now; }};

    // The notice time is always kNow, so its age depends on the test's clock alone.
    int Notice(int devId, int kind, int channel = 0)
    {
        ALARM_NOTICE_ITEM* item = bench.context.AllocAlarmNotice();
        item->nDevID = devId;
        item->byAlarmType = static_cast<uint8_t>(kind);
        item->byChannel = static_cast<uint8_t>(channel);
        item->tTime = kNow;
        return item->nID;
    }
    void Press(QWidget* target, Qt::MouseButton button)
    {
        // sendEvent delivers the press before it returns, so the spy can be read at once without
        // running the event loop.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }
};

TEST_F(AlarmBarTest, RollsNoticesUntilTheyAreStale)
{
    bar.slot_InsertOneAlarmToTalbe(Notice(1, kAlarmSensor));
    bar.slot_nextItem();
    EXPECT_TRUE(bar.RollingText().endsWith(QStringLiteral("Gate_Alarm.Alarm Channel1"))) << bar.RollingText().toStdString();
    // At an age of 121 seconds the next step still leaves a text; the step after that finds
    // nothing more to roll and empties the bar.
    now = kNow + 121;
    bar.slot_nextItem();
    EXPECT_FALSE(bar.RollingText().isEmpty());
    bar.slot_nextItem();
    EXPECT_TRUE(bar.RollingText().isEmpty());

    now = kNow;
    // The bench has no name for device 99, so only the time is shown: a space, eight characters
    // and a space make 10.
    bar.slot_InsertOneAlarmToTalbe(Notice(99, kMotion));
    bar.slot_nextItem();
    EXPECT_TRUE(bar.RollingText().startsWith(QLatin1Char(' ')));
    EXPECT_EQ(10, bar.RollingText().size());  // " hh:mm:ss "
}

TEST_F(AlarmBarTest, OnlyALeftPressOnCaptionOrTextEmits)
{
    QSignalSpy spy(&bar, &CAlarmNoticeBar::sig_mousePress);
    // Each of these two presses is wrong in one way only: the wrong button on a valid target, then
    // the right button on the icon.
    Press(bar.Caption(), Qt::RightButton);
    Press(bar.Icon(), Qt::LeftButton);
    EXPECT_EQ(0, spy.count());
    Press(bar.Caption(), Qt::LeftButton);
    Press(bar.Rolling(), Qt::LeftButton);
    EXPECT_EQ(2, spy.count());
}

TEST_F(AlarmBarTest, ABatchSkipsUnknownIdsAndRollsItsNewestFirst)
{
    const int event = Notice(0, kLoggedOperation);
    // The last entry of the batch rolls first, then the motion alarm. The third step returns to
    // the first text, which shows that two entries are rolling and the unknown id added none.
    bar.slot_InsertNotices({{Notice(1, kMotion), true, {}}, {424242, true, {}}, {event, false, QStringLiteral("Login")}});
    bar.slot_nextItem();
    EXPECT_EQ(QStringLiteral("Login"), bar.RollingText());
    bar.slot_nextItem();
    EXPECT_TRUE(bar.RollingText().startsWith(QStringLiteral("[Alarm.Motion]"))) << bar.RollingText().toStdString();
    bar.slot_nextItem();
    EXPECT_EQ(QStringLiteral("Login"), bar.RollingText());
}

}  // namespace
