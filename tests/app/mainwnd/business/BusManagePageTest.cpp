// The business page: tools by rights, the item-kind map, pages built once, the alarm item's own
// way, the connections between the hosted pages, and a fresh start at every showing.
#include "app/mainwnd/business/BusManagePage.h"

#include "app/alarm/AlarmConstants.h"
#include "app/alarm/AlarmLinkageForm.h"
#include "app/alarm/AlarmLinkagePage.h"
#include "app/alarm/AlarmSourceList.h"
#include "app/core/DataCenter.h"
#include "app/emap/EMapEditPage.h"
#include "app/plans/MonitorPlanWidget.h"
#include "app/plans/MonitorTaskList.h"
#include "app/plans/StorePlanPage.h"
#include "app/store/AlarmLinkManager.h"
#include "app/store/MonitorScheme.h"
#include "app/tvwall/TVWallOption.h"
#include "app/tvwall/TVWallPage.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/containers/MyToolBox.h"
#include "app/widgets/lists/MyListItem.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <set>
#include <string>

namespace {

using business::ToolKind;

// Makes the rights query the page expects out of a plain set. The lambda holds its own copy, so it
// stays valid after the argument is gone.
std::function<bool(int)> Rights(std::set<int> rights)
{
    return [rights](int right) { return rights.count(right) != 0; };
}

TEST(BusinessRulesTest, OffersToolsInOrderByRight)
{
    struct Row {
        std::set<int> rights;
        std::vector<std::string> titles;
    };
    // The order belongs to the tools and not to the numbers of the rights: the tour plan needs
    // right 0 and still comes second when storage management is offered. Rights 1, 2 and 4 offer
    // nothing here.
    const Row rows[] = {
        {{0, 3, 5, 6, 7}, {"busm.storagemanage", "busm.tourplan", "busm.TVWall", "busm.EMap", "busm.AlarmLink"}},
        {{6, 7}, {"busm.EMap", "busm.AlarmLink"}},
        {{1, 2, 4}, {}},
        {{0}, {"busm.tourplan"}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> titles;
        for (const business::ToolItem& tool : business::OfferedTools(Rights(row.rights)))
            titles.push_back(tool.titleKey);
        EXPECT_EQ(titles, row.titles);
    }
    // Positions count only the offered tools, so item 0 is the E-map here and storage management
    // in a fuller box. Code that takes an item number must go through this map.
    const auto kinds = business::ItemKinds(business::OfferedTools(Rights({6, 7})));
    EXPECT_EQ(kinds, (std::map<int, ToolKind>{{0, business::kEMap}, {1, business::kAlarmLinkage}}));
}

TEST(BusManagePageTest, EMapAndAlarmOnlyBuildsTheTvWallPageHidden)
{
    CBusManagePage page(nullptr, Rights({6, 7}));
    ASSERT_EQ(page.toolBox()->count(), 2);
    // The side lists of tools that are not offered are never built, so these pointers stay null
    // and callers have to check them.
    EXPECT_EQ(page.taskList(), nullptr);
    EXPECT_EQ(page.tvWallOption(), nullptr);
    ASSERT_NE(page.alarmSourceList(), nullptr);
    // The linkage store is written into a user folder of this test's own.
    QTemporaryDir userFolder;
    CDataCenter::GetInstance()->SetUserFolder(userFolder.path());
    QSignalSpy refresh(&page, &CBusManagePage::sig_RefreshAlarmSourceList);

    page.show();
    // Item 1 is the alarm linkage with these two rights. Choosing it also builds the TV-wall page,
    // although that tool is not offered, because the alarm page listens to its decoder updates.
    page.toolBox()->setCurrentItem(1);
    ASSERT_NE(page.alarmLinkagePage(), nullptr);
    EXPECT_EQ(page.currentPage(), page.alarmLinkagePage());
    EXPECT_FALSE(page.alarmLinkagePage()->isVisible());  // shown when the source list asks
    ASSERT_NE(page.tvWallPage(), nullptr);
    EXPECT_FALSE(page.tvWallPage()->isVisible());
    EXPECT_EQ(refresh.count(), 1);
    EXPECT_EQ(page.alarmSourceList()->count(), 0);  // refreshed from the empty store

    // The source list and the TV-wall page reach the alarm page, and it reaches the list.
    CAlarmSourceList* list = page.alarmSourceList();
    // The source goes into the list's working copy, and the entry carries its address as a number.
    // It must be added before it is looked up, and must stay there as long as the entry refers to
    // it.
    list->WorkingCopy()->AddSource(1, 0, 0);
    CMyListItem* entry = list->createItem(QStringLiteral("Gate"));
    entry->setData(linkage::kSourceRole, QVariant::fromValue(reinterpret_cast<quintptr>(list->WorkingCopy()->FindSource(1, 0, 0))));
    list->setCurrentIndex(0);
    EXPECT_TRUE(page.alarmLinkagePage()->isVisible());
    ASSERT_NE(page.alarmLinkagePage()->EditSource(), nullptr);
    QComboBox* decoders = page.alarmLinkagePage()->Form()->m_cmbDecoder;
    decoders->addItem(QStringLiteral("stale"));
    // Emitted by hand from the hidden page, which shows that the connection does not depend on the
    // TV wall being visible.
    emit page.tvWallPage()->updateDecorderSetting();
    EXPECT_EQ(decoders->count(), 1);
    // Saving is what carries the source from the working copy into the data center.
    emit page.alarmLinkagePage()->sig_saveAlarmSource();
    EXPECT_TRUE(CDataCenter::GetInstance()->HasAlarmLink(1, 0, 0));
    QSignalSpy restart(&page, &CBusManagePage::sig_sendBackProgressInfo);
    emit page.alarmLinkagePage()->sig_sendBackProgressInfo(4);
    emit list->sig_sendBackProgressInfo(4);
    // One from the alarm page and one from the source list: both are passed on through the same
    // signal of the page.
    EXPECT_EQ(restart.count(), 2);
    // Removing the selected entry leaves nothing to edit, so the page hides. It is shown again by
    // hand to set up the next step.
    list->removeAt(0);
    EXPECT_FALSE(page.alarmLinkagePage()->isVisible());
    page.alarmLinkagePage()->show();

    // The alarm item chosen again while its page shows: the page goes, nothing is current.
    page.toolBox()->setCurrentItem(1);
    EXPECT_EQ(page.currentPage(), nullptr);
    EXPECT_FALSE(page.alarmLinkagePage()->isVisible());
    // Choosing the item a second time only closes the page and does not refresh the list again.
    EXPECT_EQ(refresh.count(), 1);
}

TEST(BusManagePageTest, PagesAreBuiltOnceAndTheTourPlanSelectsItsFirstTask)
{
    // Saving all writes no file here: its failure is shown, and answered.
    TipsDlg::SetAnswerer([](TipsDlg&) { return 1; });
    CBusManagePage page(nullptr, Rights({0, 3, 5, 6, 7}));
    ASSERT_EQ(page.toolBox()->count(), 5);
    page.show();
    // Both tasks exist before the tour plan is opened, so the selection checked below comes from
    // the page change.
    page.taskList()->createItem(QStringLiteral("Round"));
    page.taskList()->createItem(QStringLiteral("Night"));

    page.toolBox()->setCurrentItem(1);
    CMonitorPlanWidget* editor = page.planEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(page.currentPage(), editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(page.taskList()->currentIndex(), 0);
    EXPECT_EQ(editor->editedTask(), CMonitorTaskList::TaskOf(page.taskList()->item(0)));

    // Tour list and editor talk both ways.
    emit page.taskList()->itemCreated();
    EXPECT_TRUE(editor->isNewTask());
    emit editor->taskNameChanged(QStringLiteral("Morning"));
    EXPECT_EQ(page.taskList()->item(0)->text(), QStringLiteral("Morning"));
    XMLMonitorScheme* store = CDataCenter::GetInstance()->GetMonitorScheme();
    // Emptied first, so a task found after saving can only have come from the list. The data
    // center is shared by the whole process, which is why it is emptied again afterwards.
    store->ClearTasks();
    emit editor->saveAll();
    EXPECT_NE(store->FirstTask(), nullptr);
    store->ClearTasks();
    TipsDlg::SetAnswerer(TipsDlg::Answerer());

    page.toolBox()->setCurrentItem(0);
    EXPECT_EQ(page.currentPage(), page.storePlanPage());
    // The recording plan page's restart request reaches the main window's side of the page.
    QSignalSpy restart(&page, &CBusManagePage::sig_sendBackProgressInfo);
    emit page.storePlanPage()->sig_SendBackUpProgressInfo(4);
    ASSERT_EQ(restart.count(), 1);
    EXPECT_EQ(restart.first().first().toInt(), 4);
    EXPECT_FALSE(editor->isVisible());
    // Moves the selection away from the first task; index 0 after the return then proves that it
    // was selected anew. The same editor pointer proves that the page was not built twice.
    page.taskList()->setCurrentIndex(1);
    page.toolBox()->setCurrentItem(1);
    EXPECT_EQ(page.planEditor(), editor);
    EXPECT_EQ(page.taskList()->currentIndex(), 0);

    page.toolBox()->setCurrentItem(2);
    // The option panel and the page are separate widgets, so the mode arrives only through their
    // connection.
    emit page.tvWallOption()->editModeChanged(EDITMODE_TOUR);
    EXPECT_EQ(page.tvWallPage()->editMode(), EDITMODE_TOUR);
    EXPECT_EQ(page.currentPage(), page.tvWallPage());
}

TEST(BusManagePageTest, LeavingTheEMapOffersSavingAndShowingStartsAtTheFirstItem)
{
    CBusManagePage page(nullptr, Rights({3, 7}));
    // Showing the page also chooses the first item, which builds the recording plan page without
    // any click.
    page.slot_showBusImage();
    EXPECT_EQ(page.toolBox()->currentIndex(), 0);
    EXPECT_EQ(page.currentPage(), page.storePlanPage());

    // The editor offers saving when its maps changed; the offer is answered with Cancel.
    int offers = 0;
    TipsDlg::SetAnswerer([&offers](TipsDlg&) {
        ++offers;
        return 0;
    });
    page.toolBox()->setCurrentItem(1);
    ASSERT_NE(page.emapEditor(), nullptr);
    // Marks the maps as changed. This alone asks nothing; the offer comes when the editor is left.
    page.emapEditor()->onMapChanged();
    EXPECT_EQ(offers, 0);
    page.toolBox()->setCurrentItem(0);
    EXPECT_EQ(offers, 1);

    page.toolBox()->setCurrentItem(1);
    // Marked again for the second way out: a fresh showing leaves the editor just as a click on
    // another item does. Cancel does not hold the user there, since both ways end on the first
    // page.
    page.emapEditor()->onMapChanged();
    page.slot_showBusImage();
    EXPECT_EQ(page.toolBox()->currentIndex(), 0);
    EXPECT_EQ(page.currentPage(), page.storePlanPage());
    EXPECT_EQ(offers, 2);
    // The answerer refers to the local counter, so it has to be removed before the test returns.
    TipsDlg::SetAnswerer(nullptr);
}

TEST(BusManagePageTest, NoRightsLeaveAnEmptyToolBox)
{
    CBusManagePage page(nullptr, Rights({}));
    page.slot_showBusImage();
    EXPECT_EQ(page.toolBox()->count(), 0);
    EXPECT_EQ(page.currentPage(), nullptr);
    // Item 0 has no tool behind it in an empty box, and asking for it must leave no page current.
    page.switchPage(0);
    EXPECT_EQ(page.currentPage(), nullptr);
}

}  // namespace
