// The recording plan offscreen: the day dialog, the week grid and the page with its cameras,
// settings, periods, restart question and log line.
#include "app/plans/CameraItemDelegate.h"
#include "app/plans/PlanConstants.h"
#include "app/plans/StorePlanPage.h"
#include "app/plans/StorePlanTable.h"
#include "app/plans/TimeSect.h"
#include "app/widgets/models/MyDeviceListModel.h"
#include "tests/app/plans/PlansTestUtil.h"
#include "tests/app/widgets/WidgetEvents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSet>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimeEdit>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

using planstest::PlansFixture;

// Tests the recording plan from the inside out: the dialog that edits one day's six sections, the
// grid that draws a week of them, and the page that ties plan, cameras and settings to two files.
// The dialog works on its own copy and writes to the week buffer on OK. The page reads the stores
// when it is built or cancelled and writes them on save, so a store has to be loaded before its
// page is made. Prompts are answered by the fixture, and saved results are read back through fresh
// managers.
TIME_SECTION Section(int bh, int bm, int bs, int eh, int em, int es)
{
    return TIME_SECTION{0, bh, bm, bs, eh, em, es};
}

// Packs a time into one number, so one comparison covers all three parts: 2:00:07 becomes 20007.
int Hms(int h, int m, int s)
{
    return h * 10000 + m * 100 + s;
}

class TimeSectTest : public PlansFixture {};

TEST_F(TimeSectTest, EndsOfDayAndSecondsRoundTrip)
{
    // The six slots cover an end in the last minute, a whole day, a begin at 24:00, odd seconds,
    // equal times and an unused slot.
    TIME_SECTION day[6] = {Section(8, 0, 0, 23, 59, 0), Section(0, 0, 0, 24, 0, 0), Section(24, 0, 0, 24, 0, 0),
                           Section(1, 0, 5, 2, 0, 7),   Section(3, 0, 0, 3, 0, 0),   Section(0, 0, 0, 0, 0, 0)};
    WEEK_PLAN buffer{};
    CTimeSect dialog;
    dialog.SetDaySections(day);
    dialog.SetTargetDay(&buffer, 2);
    // A QTime cannot hold 24:00, so the editor stands at the last second of the day instead.
    EXPECT_EQ(dialog.endEdit(1)->time(), QTime(23, 59, 59));
    EXPECT_EQ(dialog.endEdit(1)->displayFormat(), QStringLiteral("HH:mm"));
    dialog.slot_onBtnOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TIME_SECTION* out = buffer.Day[2];
    // An end in the day's last minute is stored as 24:00:00, although 23:59:00 went in.
    EXPECT_EQ(Hms(out[0].EndHour, out[0].EndMinute, out[0].EndSecond), Hms(24, 0, 0));
    EXPECT_EQ(Hms(out[1].EndHour, out[1].EndMinute, out[1].EndSecond), Hms(24, 0, 0));
    // Only ends are turned back into 24:00:00; a begin stays at 23:59:59.
    EXPECT_EQ(Hms(out[2].BeginHour, out[2].BeginMinute, out[2].BeginSecond), Hms(23, 59, 59));
    // The editors show hours and minutes only, yet the seconds 5 and 7 survive the trip.
    EXPECT_EQ(Hms(out[3].BeginHour, out[3].BeginMinute, out[3].BeginSecond), Hms(1, 0, 5));
    EXPECT_EQ(Hms(out[3].EndHour, out[3].EndMinute, out[3].EndSecond), Hms(2, 0, 7));
    EXPECT_EQ(Hms(out[4].EndHour, out[4].EndMinute, out[4].EndSecond), Hms(3, 0, 0));  // equal times pass
    // Only the target day 2 was written; day 1 is still empty.
    EXPECT_FALSE(plans::IsSectionInUse(buffer.Day[1][0]));
}

TEST_F(TimeSectTest, CopyFlagsChooseTheOverwrittenDays)
{
    WEEK_PLAN buffer{};
    // Each day starts with a 1 to 2 section, so an overwritten day shows by its begin hour of 8.
    for (int d = 0; d < 7; ++d)
        buffer.Day[d][0] = Section(1, 0, 0, 2, 0, 0);
    TIME_SECTION day[6] = {Section(8, 0, 0, 9, 0, 0)};
    CTimeSect dialog;
    dialog.SetDaySections(day);
    dialog.SetTargetDay(&buffer, 6);
    // The day being edited is always written, so its box cannot be switched off.
    EXPECT_FALSE(dialog.dayBox(6)->isEnabled());
    dialog.dayBox(1)->click();
    dialog.dayBox(3)->click();
    dialog.slot_onBtnOk();
    for (int d = 0; d < 7; ++d) {
        const bool copied = d == 1 || d == 3 || d == 6;
        EXPECT_EQ(buffer.Day[d][0].BeginHour, copied ? 8 : 1) << d;
    }
}

TEST_F(TimeSectTest, CopyAllFollowsTheDayBoxes)
{
    WEEK_PLAN buffer{};
    CTimeSect dialog;
    dialog.SetTargetDay(&buffer, 0);
    // Day 0 is the target and counts as chosen from the start. The box for all days is therefore
    // still clear before each click, and gets checked by the sixth one.
    for (int d = 1; d < 7; ++d) {
        EXPECT_FALSE(dialog.copyAllBox()->isChecked()) << d;
        dialog.dayBox(d)->click();
    }
    EXPECT_TRUE(dialog.copyAllBox()->isChecked());
    dialog.dayBox(4)->click();
    EXPECT_FALSE(dialog.copyAllBox()->isChecked());
    // A click while only some days are chosen selects them all.
    dialog.copyAllBox()->click();
    for (int d = 0; d < 7; ++d)
        EXPECT_TRUE(dialog.dayBox(d)->isChecked() && dialog.copyFlag(d)) << d;
    // The second click clears the other days but leaves the target, both box and flag.
    dialog.copyAllBox()->click();
    for (int d = 1; d < 7; ++d)
        EXPECT_FALSE(dialog.dayBox(d)->isChecked() || dialog.copyFlag(d)) << d;
    EXPECT_TRUE(dialog.dayBox(0)->isChecked());
    EXPECT_TRUE(dialog.copyFlag(0));
}

TEST_F(TimeSectTest, AFailedCheckThenCancelLeavesTheBuffer)
{
    WEEK_PLAN buffer{};
    buffer.Day[3][0] = Section(1, 0, 0, 2, 0, 0);
    const WEEK_PLAN before = buffer;
    // The first section is valid and the second ends before it begins. One bad section stops the
    // whole day, so the valid one is not written either.
    TIME_SECTION day[6] = {Section(5, 0, 0, 6, 0, 0), Section(9, 0, 0, 8, 0, 0)};
    CTimeSect dialog;
    dialog.SetDaySections(day);
    dialog.SetTargetDay(&buffer, 3);
    dialog.slot_onBtnOk();
    EXPECT_EQ(prompts, std::vector<QString>{plans::kBeginAfterEnd});
    // The dialog stays undecided after the failed check, and only Cancel ends it.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.slot_onBtnCancel();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(std::memcmp(&before, &buffer, sizeof buffer), 0);
}

class StorePlanTableTest : public PlansFixture {};

TEST_F(StorePlanTableTest, BarsAreDrawnWhereThePlanSaysAndNowhereElse)
{
    CStorePlanTable grid;
    EXPECT_EQ(grid.size(), QSize(650, 265));
    const QString icons = QString::fromLocal8Bit(qgetenv("TAVREN_FIXTURES")) + QStringLiteral("/../../Resources/icons/");
    grid.SetPictures(QPixmap(icons + QStringLiteral("storeplanback.png")), QPixmap(icons + QStringLiteral("color_Line.png")));
    // Passing true empties the plan before handing it out; false gives the plan as it stands.
    WEEK_PLAN* plan = grid.GetPlan(true);
    plan->Day[1][0] = Section(0, 0, 0, 24, 0, 0);
    plan->Day[4][2] = Section(12, 0, 0, 13, 0, 0);
    plan->Day[2][1] = Section(10, 0, 0, 10, 0, 30);
    // The bars are worked out here from the plan, so this call has to follow each change to it.
    grid.SetPaintRect();
    // The whole day spans 539 pixels from x 36, and each day takes a row of 30, with Monday at y
    // 57 and Thursday at 57 + 3 * 30 = 147. Noon lies at 539 / 2, cut to 269, so its bar starts at
    // 305; 13:00 lies at 291, which gives the width of 22.
    EXPECT_EQ(grid.barRect(1, 0), QRect(36, 57, 539, 30));
    EXPECT_EQ(grid.barRect(4, 2), QRect(305, 147, 22, 30));
    // A section shorter than a pixel shows one pixel wide and stays in the plan the page saves.
    EXPECT_EQ(grid.barRect(2, 1).width(), 1);
    EXPECT_EQ(grid.GetPlan(false)->Day[2][1].EndSecond, 30);
    // The points probed lie mid-row: y 72 is in Monday's 57 to 86, y 162 in Thursday's 147 to 176.
    // On Thursday x 300 falls just left of the bar, which starts at 305.
    const QImage shot = grid.grab().toImage();
    const QColor bar(40, 160, 80);
    EXPECT_EQ(shot.pixelColor(300, 72), bar);       // Monday, all day
    EXPECT_EQ(shot.pixelColor(315, 162), bar);      // Thursday noon
    EXPECT_NE(shot.pixelColor(300, 162), bar);      // Thursday morning
    EXPECT_NE(shot.pixelColor(300, 42), bar);       // Sunday

    // Called only for its clearing; the bars vanish once they are worked out again.
    grid.GetPlan(true);
    grid.SetPaintRect();
    for (int d = 0; d < 7; ++d)
        for (int s = 0; s < 6; ++s)
            EXPECT_TRUE(grid.barRect(d, s).isEmpty());
}

TEST(ShippedPlanPicturesTest, TheRunTreeHasThePagesPictures)
{
    const char* stage = std::getenv("TAVREN_STAGE_DIR");
    // Must stop the test here, because the folder name is built from this value.
    ASSERT_NE(stage, nullptr);
    // A context of its own, rooted at the staged bin folder, so the pictures are looked up in the
    // run tree and not in the scratch folders. A picture that is absent or unreadable gives a null
    // QPixmap.
    CAppContext context(QString::fromLocal8Bit(stage) + QStringLiteral("/bin"));
    for (const char* name : {"storeplanback", "color_Line", "camera_gray", "close_gray"})
        EXPECT_FALSE(QPixmap(context.GetIconPath(QLatin1String(name), QStringLiteral("MainWnd"))).isNull()) << name;
}

class StorePlanPageTest : public PlansFixture {
protected:
    QString BackupPath() const { return loaded->Tree().Path(QStringLiteral("User/admin/backup.xml")); }
    QString PeriodPath() const { return loaded->Tree().Path(QStringLiteral("User/admin/backupPeriod.xml")); }

    void SetUp() override
    {
        // Has to come first: the paths used below come from the data center that the base class
        // loads.
        PlansFixture::SetUp();
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the manager loads it. Its last channel belongs to device 77, which the data
        // center does not have.
        std::ofstream(BackupPath().toStdString()) << R"(<?xml version="1.0" ?>
<BackupManager>
 <Maininfo PacketTime="20" Cover="1" Reservetime="7" Linkpackettime="2000" Name="Gate_1">
  <Disk Diskid="3" />
 </Maininfo>
 <ChannelS>
  <Channel DevID="1" ChannelNo="0" Name="Channel0" channeltype="2" />
  <Channel DevID="1" ChannelNo="2" Name="Port2" channeltype="3" />
  <Channel DevID="2" ChannelNo="1" Name="Channel1" channeltype="1" />
  <Channel DevID="77" ChannelNo="0" Name="Channel0" channeltype="2" />
 </ChannelS>
</BackupManager>)";
        CDataCenter* center = CDataCenter::GetInstance();
        center->GetBackupManager()->LoadFile(BackupPath().toUtf8().constData());
        // No period file has been written at this point; the load still names the place where a
        // later save puts it.
        center->GetBackupPeriodManager()->LoadFile(PeriodPath().toUtf8().constData());
    }

    void TearDown() override
    {
        // The shared device list model is released while the data center is still there; the base
        // class then releases that.
        CMyDeviceListModel::ReleaseInstance();
        PlansFixture::TearDown();
    }

    // A device-tree node the operator double-clicks.
    void DoubleClick(CStorePlanPage& page, int kind, int device, int channel)
    {
        // The model owns the item, and both end with this function, so the slot has to finish with
        // the node during the call. The node travels as a pointer stored in an integer role, as in
        // the device tree.
        QStandardItemModel model;
        auto* item = new CTreeNodeItem(kind, device, channel);
        item->setData(qlonglong(reinterpret_cast<quintptr>(item->node())), treenode::kNodeRole);
        model.appendRow(item);
        page.slot_DbClickDeviceTree(model.index(0, 0));
    }

    static QStringList Texts(CStorePlanPage& page)
    {
        QStringList texts;
        for (int row = 0; row < page.cameraList()->count(); ++row)
            texts << page.cameraText(row);
        texts.sort();  // the list sorts its items; the order shown is not the order saved
        return texts;
    }

    // Where the entry showing `text` lies in the list's viewport; empty when there is none.
    static QRect EntryRect(CStorePlanPage& page, const QString& text)
    {
        QListWidget* list = page.cameraList();
        // List views lay out their items lazily; forcing it here makes the rectangles match the
        // present entries.
        list->doItemsLayout();
        for (int row = 0; row < list->count(); ++row) {
            if (page.cameraText(row) == text)
                return list->visualItemRect(list->item(row));
        }
        return {};
    }

    // A press on the close mark of the entry showing `text` and a release at `release` (the
    // mark itself when null), as the operator makes them; then the queued removal runs.
    static void ClickClose(CStorePlanPage& page, const QString& text, QPoint release = {})
    {
        // The mark is found before the press, as the entry may be gone afterwards. A release point
        // of exactly (0, 0) is null to Qt and so counts as not given.
        const QPoint mark = CCameraItemDelegate::CloseRect(EntryRect(page, text)).center();
        QWidget* viewport = page.cameraList()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, mark);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, release.isNull() ? mark : release);
        QCoreApplication::processEvents();
    }
};

TEST_F(StorePlanPageTest, LoadShowsTheListedCamerasOfExistingDevices)
{
    CStorePlanPage page;
    // Labels join the device name, or the address when there is none, with the channel number
    // counted from 1. Device 77 is left out.
    EXPECT_EQ(Texts(page), QStringList({"10.0.0.2_2", "Gate_1", "Gate_3"}));
    // The stored packet time is 20, and the box settles on 30.
    EXPECT_EQ(page.packetTimeBox()->currentText(), QStringLiteral("30"));
}

TEST_F(StorePlanPageTest, AddingCamerasFromTheTree)
{
    CStorePlanPage page;
    // The prompt numbers are running totals, not counts per row. Only adding the same channel
    // again brings up a prompt; the group, the recorder node and the missing device are ignored
    // silently.
    const struct {
        int kind, device, channel;
        int added;
        size_t prompts;
    } rows[] = {
        {treenode::kNodeChannel, 1, 1, 1, 0},  // a new channel
        {treenode::kNodeChannel, 1, 1, 0, 1},  // the same again
        {treenode::kNodeGroup, 1, 3, 0, 1},    // a group
        {treenode::kNodeDevice, 1, 3, 0, 1},   // a recorder's device node
        {treenode::kNodeDevice, 3, 0, 1, 1},   // an IP camera's device node
        {treenode::kNodeChannel, 77, 0, 0, 1}, // a device that is gone
    };
    for (const auto& row : rows) {
        const int before = page.cameraList()->count();
        DoubleClick(page, row.kind, row.device, row.channel);
        EXPECT_EQ(page.cameraList()->count() - before, row.added) << row.kind << "/" << row.device;
        EXPECT_EQ(prompts.size(), row.prompts) << row.kind << "/" << row.device;
    }
    EXPECT_EQ(prompts.front(), plans::kChannelAdded);
    // Three cameras came from the file and two were added, the new channel and the IP camera.
    EXPECT_EQ(page.entries().size(), 5u);
}

TEST_F(StorePlanPageTest, SaveWritesBothFilesAndAsksForARestart)
{
    CStorePlanPage page;
    DoubleClick(page, treenode::kNodeChannel, 2, 5);
    // Passing false keeps the present plan, so this edits in place the plan that the page will
    // save.
    WEEK_PLAN* plan = page.grid()->GetPlan(false);
    plan->Day[1][0] = Section(8, 0, 0, 24, 0, 0);
    QSignalSpy restart(&page, &CStorePlanPage::sig_SendBackUpProgressInfo);
    page.slot_SaveStoragePlan();
    EXPECT_EQ(prompts, std::vector<QString>{plans::kRestartBackupQuestion});
    ASSERT_EQ(restart.count(), 1);
    EXPECT_EQ(restart.first().first().toInt(), plans::kRestartBackupProgram);
    EXPECT_EQ(LogLines(), std::vector<QString>{plans::kEditBackupLog});

    // A fresh manager reads the file itself, so values left in the page's own store cannot hide a
    // failed write.
    CXmlBackUpManager backup;
    ASSERT_EQ(backup.LoadFile(BackupPath().toUtf8().constData()), 0);
    EXPECT_EQ(backup.GetPacketTime(), 30);
    // Settings without an edit in this test must survive the save as they were loaded.
    EXPECT_EQ(backup.GetLinkpackettime(), 2000);
    EXPECT_EQ(backup.GetReservetime(), 7);
    EXPECT_STREQ(backup.GetName(), "Gate_1");
    EXPECT_TRUE(backup.GetCover());
    ASSERT_NE(backup.FirstDisk(), nullptr);
    std::vector<std::tuple<int, int, std::string, int>> channels;
    for (CXmlBackupChannel* c = backup.FirstChannel(); c != nullptr; c = backup.NextChannel())
        channels.emplace_back(c->DevID, c->ChannelNo, c->Name, c->channeltype);
    EXPECT_EQ(channels, (std::vector<std::tuple<int, int, std::string, int>>{
                            {1, 0, "Channel0", 2}, {1, 2, "Port2", 3}, {2, 5, "Channel5", 2}}));

    CXmlBackupPeriodTimeManager periods;
    ASSERT_EQ(periods.LoadFile(PeriodPath().toUtf8().constData()), 0);
    // All seven days are written, including those without any section.
    for (int d = 0; d < 7; ++d)
        ASSERT_NE(periods.FindWeek(d), nullptr) << d;
    CXmlBackupPeriod* monday = periods.FindWeek(1)->FirstPeriod();
    ASSERT_NE(monday, nullptr);
    // Times are stored as seconds of the day: 8 * 3600 = 28800, and 24:00 is 86400.
    EXPECT_EQ(std::make_tuple(monday->Status, monday->StartTime, monday->EndTime), std::make_tuple(2, 28800, 86400));
    EXPECT_EQ(periods.FindWeek(0)->FirstPeriod(), nullptr);

    // No restart when the operator declines; the files are written all the same.
    answer = 0;
    page.slot_SaveStoragePlan();
    EXPECT_EQ(restart.count(), 1);
}

TEST_F(StorePlanPageTest, AnUnreadablePacketTimeIsKept)
{
    std::ofstream(BackupPath().toStdString()) << R"(<?xml version="1.0" ?>
<BackupManager><Maininfo PacketTime="100" Cover="0" Reservetime="5" Linkpackettime="9" Name="" /><ChannelS /></BackupManager>)";
    // The store has to be reloaded before the page is built, since the page takes its settings
    // from it then.
    CDataCenter::GetInstance()->GetBackupManager()->LoadFile(BackupPath().toUtf8().constData());
    CStorePlanPage page;
    // 100 matches no choice, so the box shows none. Saving with nothing chosen must keep the
    // stored value, not write a default.
    EXPECT_EQ(page.packetTimeBox()->currentIndex(), -1);
    page.slot_SaveStoragePlan();
    CXmlBackUpManager backup;
    ASSERT_EQ(backup.LoadFile(BackupPath().toUtf8().constData()), 0);
    EXPECT_EQ(backup.GetPacketTime(), 100);
    EXPECT_FALSE(backup.GetCover());
}

TEST_F(StorePlanPageTest, AFailedWriteOffersNoRestartAndLogsNothing)
{
    CStorePlanPage page;
    // Only the period store is pointed at a missing folder; the backup file can still be written.
    // One failed file is enough to count the save as failed.
    CDataCenter::GetInstance()->GetBackupPeriodManager()->LoadFile("/nonexistent-folder/backupPeriod.xml");
    QSignalSpy restart(&page, &CStorePlanPage::sig_SendBackUpProgressInfo);
    page.slot_SaveStoragePlan();
    // The failure text is the only prompt, so the restart question was not asked.
    EXPECT_EQ(prompts, std::vector<QString>{plans::kSaveFailed});
    EXPECT_EQ(restart.count(), 0);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(StorePlanPageTest, RemovingAndRenamingCameras)
{
    CStorePlanPage page;
    page.resize(1000, 700);
    // The page is given a size and shown so that the entries have real rectangles for the mouse to
    // hit.
    page.show();
    ASSERT_FALSE(EntryRect(page, QStringLiteral("Gate_1")).isEmpty());
    // A press on the mark released elsewhere removes nothing.
    ClickClose(page, QStringLiteral("Gate_1"), EntryRect(page, QStringLiteral("Gate_1")).topLeft() + QPoint(2, 2));
    EXPECT_EQ(page.entries().size(), 3u);
    ClickClose(page, QStringLiteral("Gate_1"));
    EXPECT_EQ(page.entries().size(), 2u);
    EXPECT_EQ(Texts(page), QStringList({"10.0.0.2_2", "Gate_3"}));
    CDataCenter::GetInstance()->EditDevice(1, [](DEVICE_INFO& d) { std::strcpy(d.DevName, "Porch"); });
    // Changing the data center does not by itself change the labels checked here; this slot brings
    // the new name to the entries of device 1.
    page.slot_UpdateDevice(1);
    EXPECT_EQ(Texts(page), QStringList({"10.0.0.2_2", "Porch_3"}));
    EXPECT_EQ(page.cameraList()->item(0)->toolTip(), page.cameraText(0));

    // Cancel brings back what is stored.
    page.slot_CancelStoragePlan();
    // The removed camera returns because it was never saved away, and under the new name, because
    // labels follow the device and not the stored list.
    EXPECT_EQ(Texts(page), QStringList({"10.0.0.2_2", "Porch_1", "Porch_3"}));
}

// Each entry is painted: its text stands between the camera picture and the close mark.
TEST_F(StorePlanPageTest, EntriesArePaintedWithTheirText)
{
    CStorePlanPage page;
    page.resize(1000, 700);
    page.show();
    const QRect entry = EntryRect(page, QStringLiteral("Gate_1"));
    ASSERT_FALSE(entry.isEmpty());
    const QImage shot = page.cameraList()->viewport()->grab().toImage();
    // Entry rectangles and the picture both use viewport coordinates. The intersection keeps the
    // pixel reads below inside the image.
    const QRect text = CCameraItemDelegate::TextRect(entry).intersected(shot.rect());
    QSet<QRgb> colours;
    for (int y = text.top(); y <= text.bottom(); ++y) {
        for (int x = text.left(); x <= text.right(); ++x)
            colours.insert(shot.pixel(x, y));
    }
    // A background with one further colour would not pass; drawn text has to add more shades.
    EXPECT_GT(colours.size(), 2) << "the camera text is drawn";
}

}  // namespace
