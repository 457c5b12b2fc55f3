// The information dialog and the notice bar offscreen, over a small device list, a fresh
// application context and a real log database.
#include "app/alarm/AlarmConstants.h"
#include "app/alarm/AlarmNoticeBar.h"
#include "app/alarm/AlarmNoticeForm.h"
#include "app/alarm/AlarmNoticeWidget.h"
#include "app/store/LogDatabase.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/containers/RollingSubtitles.h"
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

#include <memory>

using namespace alarms;

namespace {

constexpr int64_t kNow = 1700000000;

class AlarmWidgetsTest : public ::testing::Test {
protected:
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
        item->bAlarm = kind == kLoggedOperation ? 0 : 1;
        item->tTime = time;
        return item->nID;
    }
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
    dialog->slot_InsertOneAlarmToTalbe(Notice(1, 2, kMotion));
    ASSERT_EQ(1, Table()->rowCount());
    EXPECT_EQ(QStringLiteral("Alarm.Device[Gate].Alarm.Channel[3].Alarm.Motion"), Cell(0, 1));
    EXPECT_EQ(QColor(Qt::red), Colour(0));
    EXPECT_EQ(1, AlarmRowsInLog(kMotion));

    dialog->slot_ChangeBtnSelect(kViewSensor);
    dialog->slot_InsertOneAlarmToTalbe(Notice(1, 2, kMotion));
    EXPECT_EQ(0, Table()->rowCount());
    EXPECT_EQ(2, AlarmRowsInLog(kMotion));

    dialog->slot_ChangeBtnSelect(kViewOther);
    dialog->slot_InsertOneAlarmToTalbe(Notice(1, 2, kSoundDetect));
    ASSERT_EQ(1, Table()->rowCount());
    EXPECT_EQ(QStringLiteral("Alarm.Device[Gate].Alarm.SoundDetect"), Cell(0, 1));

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
    dialog->slot_ChangeBtnSelect(kViewSensor);
    dialog->slot_ChangeBtnSelect(kViewMotion);
    ASSERT_EQ(1, Table()->rowCount());
    EXPECT_EQ(QColor(Qt::black), Colour(0));
}

TEST_F(AlarmWidgetsTest, OnlyLoggedOperatorEventsReachTheLog)
{
    dialog->slot_ChangeBtnSelect(kViewOperations);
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
        if (n % 100 == 0)
            dialog->Lists().WaitForTrim();
    }
    dialog->Lists().WaitForTrim();
    EXPECT_EQ(2000, AlarmRowsInLog(kMotion));
    EXPECT_LE(Table()->rowCount(), kMaxTableRows);
    EXPECT_LT(dialog->Lists().AlarmCount(), 2000);
}

TEST_F(AlarmWidgetsTest, DeletingADeviceDeletesItsLoggedAlarms)
{
    dialog->slot_InsertOneAlarmToTalbe(Notice(4, 1, kMotion));
    dialog->slot_InsertOneAlarmToTalbe(Notice(1, 1, kMotion));
    dialog->slot_delDevice(4, 5);
    EXPECT_EQ(1, AlarmRowsInLog(kMotion));
    EXPECT_EQ(-1, dialog->Form()->m_cmbDevice->findData(4));
}

TEST_F(AlarmWidgetsTest, SearchShowsTwoHundredRowsAndChecksTheTimes)
{
    for (int n = 0; n < 250; ++n)
        dialog->slot_InsertOneAlarmToTalbe(Notice(1, 2, kMotion, kNow - 500 + n));
    dialog->slot_ChangeBtnSelect(kViewSearch);
    Ui_CAlarmNoticeWidget* ui = dialog->Form();
    ui->m_cmbAlarmType->setCurrentIndex(kMotion);
    ui->m_cmbDevice->setCurrentIndex(ui->m_cmbDevice->findData(1));
    dialog->slot_cmbDevChange(ui->m_cmbDevice->currentIndex());
    EXPECT_EQ(4, ui->m_cmbChannel->count());
    ui->m_cmbChannel->setCurrentIndex(2);
    ui->m_timeBeg->setDateTime(QDateTime::fromSecsSinceEpoch(kNow - 1000));
    ui->m_timeEnd->setDateTime(QDateTime::fromSecsSinceEpoch(kNow + 1000));
    dialog->slot_btnSearchClicked();
    EXPECT_EQ(kSearchLimit, Table()->rowCount());
    EXPECT_TRUE(prompts.isEmpty());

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
    ui->m_cmbAlarmType->setCurrentIndex(kDiskFull);
    EXPECT_TRUE(ui->m_cmbChannel->isHidden());
}

class AlarmBarTest : public ::testing::Test {
protected:
    handletest::HandleTestBench bench;
    int64_t now = kNow;
    CAlarmNoticeBar bar{nullptr, bench.context, bench.center, [this] { return now; }};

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
    now = kNow + 121;
    bar.slot_nextItem();
    EXPECT_FALSE(bar.RollingText().isEmpty());
    bar.slot_nextItem();
    EXPECT_TRUE(bar.RollingText().isEmpty());

    now = kNow;
    bar.slot_InsertOneAlarmToTalbe(Notice(99, kMotion));
    bar.slot_nextItem();
    EXPECT_TRUE(bar.RollingText().startsWith(QLatin1Char(' ')));
    EXPECT_EQ(10, bar.RollingText().size());  // " hh:mm:ss "
}

TEST_F(AlarmBarTest, OnlyALeftPressOnCaptionOrTextEmits)
{
    QSignalSpy spy(&bar, &CAlarmNoticeBar::sig_mousePress);
    Press(bar.Caption(), Qt::RightButton);
    Press(bar.Icon(), Qt::LeftButton);
    EXPECT_EQ(0, spy.count());
    Press(bar.Caption(), Qt::LeftButton);
    Press(bar.Rolling(), Qt::LeftButton);
    EXPECT_EQ(2, spy.count());
}

}  // namespace
