// The tour-plan pages offscreen: the task list with its working copies, the window tables with
// drops and removals, and the editor's saves, window counts, Clear and stay-time rule.
#include "app/core/DataCenter.h"
#include "app/plans/MonitorPlanTable.h"
#include "app/plans/MonitorPlanWidget.h"
#include "app/plans/MonitorTaskList.h"
#include "app/plans/PlanConstants.h"
#include "app/store/MonitorTask.h"
#include "app/store/MonitorWindow.h"
#include "app/widgets/lists/MyListItem.h"
#include "app/widgets/lists/MyTableItem.h"
#include "tests/app/plans/PlansTestUtil.h"
#include "tests/app/widgets/WidgetEvents.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>

#include <memory>
#include <set>
#include <tuple>

namespace {

using planstest::PlansFixture;

// A channel of a stored task: (device, 0-based channel, seconds, stream).
using Stop = std::tuple<int, int, int, int>;

// Walks the window's channels through its FirstChannel/NextChannel cursor. A null task or an index
// with no window gives an empty list, so an empty result alone does not prove that the window
// exists. Each channel must also have preset position 0, which the tuple leaves out.
std::vector<Stop> Stops(XMLTask* task, int window)
{
    std::vector<Stop> stops;
    XMLWindow* w = task != nullptr ? task->GetWindow(window) : nullptr;
    for (XMLChannel* c = w != nullptr ? w->FirstChannel() : nullptr; c != nullptr; c = w->NextChannel()) {
        EXPECT_EQ(c->presetPos, 0);
        stops.emplace_back(c->id, c->no, c->timeSpan, c->subStream);
    }
    return stops;
}

// The task list and the editor wired as the business page wires them.
class TourPagesTest : public PlansFixture {
protected:
    // The list's entries hold the working copies, and the editor's editedTask() points at the
    // current entry's copy, not at a duplicate. TearDown therefore destroys the editor before the
    // list.
    std::unique_ptr<CMonitorTaskList> list;
    std::unique_ptr<CMonitorPlanWidget> editor;

    // Call this after the tasks a test needs are in the store: the list shows the tasks present
    // when it is built. The connections form a loop. The list tells the editor which entry is new
    // or current, and the editor sends typed names and the save-all request back.
    void Build()
    {
        list = std::make_unique<CMonitorTaskList>();
        editor = std::make_unique<CMonitorPlanWidget>();
        QObject::connect(list.get(), &CListManageBase::itemCreated, editor.get(), &CMonitorPlanWidget::newTaskCreated);
        // currentItemChanged is overloaded, so qOverload picks the form that carries the item
        // pointer.
        QObject::connect(list.get(), qOverload<CMyListItem*>(&CMyCtrlList::currentItemChanged), editor.get(),
                         &CMonitorPlanWidget::changeCurrentTask);
        QObject::connect(editor.get(), &CMonitorPlanWidget::taskNameChanged, list.get(), &CMonitorTaskList::setCurrentItemText);
        QObject::connect(editor.get(), &CMonitorPlanWidget::saveAll, list.get(), &CMonitorTaskList::onSaveTasks);
        // Without a shown editor, isVisible() would be false for its child tables, and
        // TablesMoveBetweenTheirCardsAndTheCentre checks exactly that.
        editor->show();
    }

    void TearDown() override
    {
        // Both pages go before the base fixture takes down what they work on.
        editor.reset();
        list.reset();
        PlansFixture::TearDown();
    }

    // A stored task with one channel in window 1.
    XMLTask* StoreTask(const char* name, int windows = 1)
    {
        XMLTask* task = Store()->AddTask(name, windows);
        task->InitWindows(windows);
        // Device 1, channel 0, stream 1, 10 seconds, preset 0. The argument order differs from
        // Stop, where the same channel reads (1, 0, 10, 1).
        task->GetWindow(0)->AddChannel(1, 0, 1, 10, 0);
        Store()->SaveFile();
        return task;
    }

    // Leaves an unsaved entry that is current in both pages. The name is only typed into the box:
    // it reaches the stored task through SaveCurrentTask(), so a test that moves on without saving
    // loses it.
    void NewTask(const QString& name)
    {
        list->newItem();
        editor->nameEdit()->setText(name);
    }
};

// Id -1 marks a copy that was never stored. A new entry becomes current at once, and the editor,
// disabled until then, works on the list's own copy, as the pointer comparison shows.
TEST_F(TourPagesTest, NewEntriesGetANeverSavedCopy)
{
    Build();
    EXPECT_FALSE(editor->isEnabled());
    list->newItem();
    XMLTask* copy = CMonitorTaskList::TaskOf(list->currentItem());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetID(), -1);
    EXPECT_STREQ(copy->name, plans::kNewTaskName);
    EXPECT_EQ(copy->windowCount, 1);
    EXPECT_EQ(editor->editedTask(), copy);
    EXPECT_TRUE(editor->isNewTask());
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_TRUE(editor->nameEdit()->isEnabled());
}

// Deleting goes through to the file without a separate save. LogLines() hands over the lines
// gathered since its last call, which is why it can be expected empty at the end although one
// deletion was logged earlier.
TEST_F(TourPagesTest, DeletingASavedTaskRewritesTheFileAndLogs)
{
    StoreTask("Lobby");
    StoreTask("Yard");
    Build();
    ASSERT_EQ(list->count(), 2);
    list->removeItem(list->item(0));
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Yard"});
    EXPECT_EQ(LogLines(), std::vector<QString>{QStringLiteral("Tip.Del monitor task[Lobby]")});
    EXPECT_EQ(list->count(), 1);

    // A never-saved entry goes without touching store or log.
    list->newItem();
    list->removeItem(list->currentItem());
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Yard"});
    EXPECT_TRUE(LogLines().empty());
}

// Two refusals are checked in turn: a running tour, then a file that cannot be written. In the
// second case the task must be back in the store and the entry must still hold its copy, so that
// list and store agree.
TEST_F(TourPagesTest, RefusedDeletesChangeNothing)
{
    StoreTask("Lobby");
    Build();
    StartTour("Lobby");
    list->removeItem(list->item(0));
    EXPECT_EQ(prompts, std::vector<QString>{plans::kStopTaskFirst});
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Lobby"});
    // The tour has to end first, or the next delete would stop at the running-task prompt and
    // never reach the failing save.
    StopTour();

    BreakStore();
    list->removeItem(list->item(0));
    EXPECT_EQ(prompts.back(), plans::kSaveFailed);
    EXPECT_EQ(list->count(), 1);
    EXPECT_NE(Store()->FindTask("Lobby"), nullptr);
    EXPECT_NE(CMonitorTaskList::TaskOf(list->item(0)), nullptr);
    EXPECT_TRUE(LogLines().empty());
}

// A gets id 1 and B id 2. With B deleted, taking the highest remaining id plus one would give 2
// again; the expected id is 3, in the working copy as well as in the store.
TEST_F(TourPagesTest, IdsAreNotReusedAfterDeletingTheHighest)
{
    StoreTask("A");
    StoreTask("B");
    Build();
    list->removeItem(list->item(1));
    NewTask(QStringLiteral("C"));
    ASSERT_TRUE(editor->SaveCurrentTask());
    EXPECT_EQ(editor->editedTask()->GetID(), 3);
    EXPECT_EQ(Store()->FindTask("C")->GetID(), 3);
}

// "Second" is saved on its own first, so it precedes the other new entry in the store. Save-all
// must then add the remaining entry without storing "Second" again.
TEST_F(TourPagesTest, SaveAllStoresEachNewTaskOnce)
{
    StoreTask("Old");
    Build();
    NewTask(QStringLiteral("First"));
    NewTask(QStringLiteral("Second"));
    ASSERT_TRUE(editor->SaveCurrentTask());
    // Save-all handles the editor's current task itself and leaves the rest to the list through
    // the signal. Making "Old" current puts the unsaved entry in the list's share.
    list->setCurrentItem(list->item(0), true);
    QSignalSpy saveAll(editor.get(), &CMonitorPlanWidget::saveAll);
    editor->on_saveAllBtn_clicked();
    EXPECT_EQ(saveAll.count(), 1);
    // "First" was typed but never saved while its entry was current, so that entry is stored under
    // the default name its copy started with.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Old", "Second", plans::kNewTaskName}));
    std::set<int> ids;
    // Three distinct ids for three tasks show that no id was given out twice during save-all.
    for (XMLTask* task = Store()->FirstTask(); task != nullptr; task = Store()->NextTask())
        ids.insert(task->GetID());
    EXPECT_EQ(ids.size(), 3u);
}

// The length limit is not a count of characters: 63 x's pass and 64 fail, yet 32 characters of
// U+4E2D fail too, as each takes several bytes when encoded (three in UTF-8, 96 in total). Empty
// and already used names are refused as well.
TEST_F(TourPagesTest, NamesAreCheckedBeforeAnythingChanges)
{
    StoreTask("Lobby");
    Build();
    const struct {
        QString name;
        const char* prompt;
    } rows[] = {
        {QString(64, QLatin1Char('x')), plans::kBadTaskName},
        {QString(32, QChar(0x4E2D)), plans::kBadTaskName},
        {QString(), plans::kBadTaskName},
        {QStringLiteral("Lobby"), plans::kTaskExists},
    };
    // One entry serves all rows, so each refusal must leave it unsaved and ready for the next try.
    list->newItem();
    for (const auto& row : rows) {
        // The comparison below is with the whole vector, so prompts from the previous row must be
        // gone.
        prompts.clear();
        editor->nameEdit()->setText(row.name);
        EXPECT_FALSE(editor->SaveCurrentTask()) << row.name.size();
        EXPECT_EQ(prompts, std::vector<QString>{row.prompt});
    }
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Lobby"});
    EXPECT_TRUE(LogLines().empty());

    editor->nameEdit()->setText(QString(63, QLatin1Char('x')));
    EXPECT_TRUE(editor->SaveCurrentTask());
    // The first successful save logs "Add". Later saves of the same entry log "Edit", even when
    // the name changes.
    EXPECT_EQ(LogLines(), std::vector<QString>{QStringLiteral("Tip.Add new monitor task[%1]").arg(QString(63, 'x'))});
    EXPECT_EQ(list->currentItem()->text(), QString(63, QLatin1Char('x')));

    // Renamed after its first save (the name box stays open): still no second "Lobby".
    editor->nameEdit()->setText(QStringLiteral("Lobby"));
    EXPECT_FALSE(editor->SaveCurrentTask());
    EXPECT_EQ(prompts.back(), plans::kTaskExists);
    editor->nameEdit()->setText(QStringLiteral("Hall"));
    EXPECT_TRUE(editor->SaveCurrentTask());
    EXPECT_EQ(LogLines(), std::vector<QString>{QStringLiteral("Tip.Edit monitor task[Hall]")});
    // The rename replaces the stored name in place: two tasks remain, and the 63-character name is
    // gone.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Lobby", "Hall"}));
}

// A save can fail because the task is running or because the file cannot be written. Either way
// SaveCurrentTask() returns false, the user is prompted, and store and working copy keep their
// earlier identity.
TEST_F(TourPagesTest, SavesOfARunningTaskOrToABrokenFileAreRefused)
{
    StoreTask("Lobby");
    Build();
    list->setCurrentItem(list->item(0), true);
    StartTour("Lobby");
    EXPECT_FALSE(editor->SaveCurrentTask());
    EXPECT_EQ(prompts, std::vector<QString>{plans::kStopTaskFirst});
    StopTour();

    // This changes the working copy alone. The stored task has 1 window, which is what the
    // rollback check further down compares with.
    editor->windowCountBox()->setCurrentIndex(1);  // 4 windows
    BreakStore();
    QSignalSpy saveAll(editor.get(), &CMonitorPlanWidget::saveAll);
    editor->on_saveAllBtn_clicked();
    EXPECT_EQ(prompts.back(), plans::kSaveFailed);
    // The signal is emitted after the current task was saved. When that save fails, the list is
    // never asked to store the others.
    EXPECT_EQ(saveAll.count(), 0);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(Store()->FindTask("Lobby")->windowCount, 1);  // the store went back

    list->newItem();
    editor->nameEdit()->setText(QStringLiteral("Fresh"));
    EXPECT_FALSE(editor->SaveCurrentTask());
    EXPECT_EQ(Store()->FindTask("Fresh"), nullptr);
    // The id must still be -1 after the failure, or the next attempt would be taken for an edit of
    // a task the store does not have.
    EXPECT_EQ(editor->editedTask()->GetID(), -1);
}

// Drop takes (device, 0-based channel) pairs. The repeated {1, 0} gets its own row, while device
// 77 yields none, so four pairs give three rows and three change signals.
TEST_F(TourPagesTest, DropsAddRowsThatBecomeTheTasksChannels)
{
    Build();
    list->newItem();
    editor->secondBox()->setValue(20);
    // Stream types are stored one higher than the box index: index 1 becomes stream 2 in the rows
    // and in the channels.
    editor->streamTypeBox()->setCurrentIndex(1);
    CMonitorPlanTable* table = editor->windowTable(0);
    QSignalSpy changed(table, &CMonitorPlanTable::sig_itemChanged);
    Drop(table, {{1, 0}, {2, 3}, {1, 0}, {77, 0}});
    EXPECT_EQ(table->items().size(), 3);
    EXPECT_EQ(changed.count(), 3);
    // The third column shows the channel counted from 1, so channel 0 reads "1"; seconds and
    // stream follow it.
    EXPECT_EQ(table->items().first()->texts().mid(0, 5), QStringList({"1", "Gate", "1", "20", "2"}));
    EXPECT_EQ(Stops(editor->editedTask(), 0), (std::vector<Stop>{{1, 0, 20, 2}, {2, 3, 20, 2}, {1, 0, 20, 2}}));

    // Later defaults reach only later drops.
    editor->minuteBox()->setValue(1);
    editor->onHourMinSpanEdited();
    editor->secondBox()->setValue(0);
    EXPECT_EQ(editor->GetStayTimeText(), QStringLiteral("60"));
    Drop(table, {{3, 0}});
    EXPECT_EQ(Stops(editor->editedTask(), 0).back(), Stop(3, 0, 60, 2));
    EXPECT_EQ(std::get<2>(Stops(editor->editedTask(), 0).front()), 20);

    // The delete button of a row.
    bool ok = false;
    const int first = table->items().firstKey();
    // The row reports its key together with a bool that the handler sets through a reference, true
    // meaning the row was removed. The first row was device 1, so device 2 leads afterwards.
    emit table->items().first()->released(first, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Stops(editor->editedTask(), 0).size(), 3u);
    EXPECT_EQ(std::get<0>(Stops(editor->editedTask(), 0).front()), 2);
}

// A drop rebuilds only its own window from the rows, yet every window loses the channels of a
// device deleted since, as rebuilding all windows would.
TEST_F(TourPagesTest, ADropRebuildsItsWindowAndDropsDeletedDevicesEverywhere)
{
    Build();
    list->newItem();
    editor->windowCountBox()->setCurrentIndex(editor->windowCountBox()->findText(QStringLiteral("4")));
    Drop(editor->windowTable(0), {{1, 0}});
    Drop(editor->windowTable(1), {{2, 0}, {3, 0}, {2, 1}});
    Drop(editor->windowTable(2), {{3, 0}});
    CDataCenter::GetInstance()->DeleteDevice(3);
    Drop(editor->windowTable(0), {{1, 1}});
    XMLTask* task = editor->editedTask();
    EXPECT_EQ(Stops(task, 0), (std::vector<Stop>{{1, 0, 10, 1}, {1, 1, 10, 1}}));
    EXPECT_EQ(Stops(task, 1), (std::vector<Stop>{{2, 0, 10, 1}, {2, 1, 10, 1}}));
    EXPECT_TRUE(Stops(task, 2).empty());
    // Rows and channels differ on purpose here: window 1 has two channels left while its table
    // still shows three rows.
    EXPECT_EQ(editor->windowTable(1)->items().size(), 3) << "the other tables keep their rows";
}

// Both ways of changing a table, a drop and a row's delete button, must prompt, emit no change
// signal and leave rows and channels as they were. That makes two identical prompts.
TEST_F(TourPagesTest, ARunningTasksTablesRefuseDropsAndRemovals)
{
    StoreTask("Lobby");
    Build();
    StartTour("Lobby");
    list->setCurrentItem(list->item(0), true);
    EXPECT_FALSE(editor->isEditable());
    CMonitorPlanTable* table = editor->windowTable(0);
    table->LoadTask(editor->editedTask());
    // The removal below needs a row to act on, so the test stops here if the table is empty.
    ASSERT_EQ(table->items().size(), 1);
    QSignalSpy changed(table, &CMonitorPlanTable::sig_itemChanged);
    Drop(table, {{2, 0}});
    bool ok = false;
    emit table->items().first()->released(table->items().firstKey(), ok);
    EXPECT_EQ(prompts, (std::vector<QString>{plans::kStopTaskFirst, plans::kStopTaskFirst}));
    EXPECT_EQ(table->items().size(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(Stops(editor->editedTask(), 0), std::vector<Stop>{Stop(1, 0, 10, 1)});
}

// Shrinking a task from 9 windows to 4 must reach the file, dropping windows 4 to 8 (0-based) and
// keeping the channels of the first four.
TEST_F(TourPagesTest, WindowCountsReachTheStore)
{
    XMLTask* stored = Store()->AddTask("Nine", 9);
    stored->InitWindows(9);
    for (int w = 0; w < 9; ++w)
        stored->GetWindow(w)->AddChannel(1, w % 4, 1, 10, 0);
    // StoreTask also saves the file, which writes "Nine" along with "Other".
    StoreTask("Other");
    Build();
    list->setCurrentItem(list->item(0), true);
    // Tab 0 stands for all windows, so the bar has one tab more than the task has windows.
    EXPECT_EQ(editor->tabBar()->count(), 10);
    EXPECT_EQ(editor->windowCountBox()->currentText(), QStringLiteral("9"));
    editor->windowCountBox()->setCurrentIndex(1);  // 4
    EXPECT_EQ(editor->tabBar()->count(), 5);
    ASSERT_TRUE(editor->SaveCurrentTask());
    // A second scheme read from disk checks what was written, not what the store holds in memory.
    // LoadFile returns 0 on success.
    XMLMonitorScheme fresh;
    ASSERT_EQ(fresh.LoadFile(SchemePath().toUtf8().constData()), 0);
    EXPECT_EQ(fresh.FindTask("Nine")->windowCount, 4);
    EXPECT_EQ(fresh.FindTask("Nine")->GetWindow(4), nullptr);
    EXPECT_EQ(Stops(fresh.FindTask("Nine"), 3).size(), 1u);

    // Switching to a task of another count and back shows each task's own channels.
    list->setCurrentItem(list->item(1), true);
    EXPECT_EQ(editor->tabBar()->count(), 2);
    EXPECT_EQ(editor->windowTable(0)->items().first()->texts().at(2), QStringLiteral("1"));
    list->setCurrentItem(list->item(0), true);
    // Window 3 was given channel 3 % 4 = 3, shown as "4". The "1" seen just before belonged to the
    // other task.
    EXPECT_EQ(editor->windowTable(3)->items().first()->texts().at(2), QStringLiteral("4"));
}

// A count that comes from the store must survive a save in which nobody touched the count box: 6
// windows give 7 tabs, and 6 is written back.
TEST_F(TourPagesTest, AStrangeWindowCountIsShownAndKept)
{
    XMLTask* stored = Store()->AddTask("Six", 6);
    stored->InitWindows(6);
    Store()->SaveFile();
    Build();
    list->setCurrentItem(list->item(0), true);
    EXPECT_EQ(editor->windowCount(), 6);
    EXPECT_EQ(editor->tabBar()->count(), 7);
    ASSERT_TRUE(editor->SaveCurrentTask());
    XMLMonitorScheme fresh;
    ASSERT_EQ(fresh.LoadFile(SchemePath().toUtf8().constData()), 0);
    EXPECT_EQ(fresh.FindTask("Six")->windowCount, 6);
}

// Clear acts on the working copy, and its reach depends on the window set by changeCurrentWnd:
// numbers from 1 mean a single window, 0 means all of them.
TEST_F(TourPagesTest, ClearEmptiesAllWindowsOrTheShownOne)
{
    XMLTask* stored = Store()->AddTask("Four", 4);
    stored->InitWindows(4);
    for (int w = 0; w < 4; ++w)
        stored->GetWindow(w)->AddChannel(1, w, 1, 10, 0);
    Store()->SaveFile();
    Build();
    list->setCurrentItem(list->item(0), true);
    // Window number 3 is index 2 in the task, so index 1 must keep its channel.
    editor->changeCurrentWnd(3);
    editor->on_clearBtn_clicked();
    EXPECT_TRUE(Stops(editor->editedTask(), 2).empty());
    EXPECT_EQ(Stops(editor->editedTask(), 1).size(), 1u);
    EXPECT_EQ(Stops(Store()->FindTask("Four"), 2).size(), 1u);  // only a save stores it

    editor->changeCurrentWnd(0);
    editor->on_clearBtn_clicked();
    for (int w = 0; w < 4; ++w)
        EXPECT_TRUE(Stops(editor->editedTask(), w).empty()) << w;
    // Even after all windows were cleared, the stored task keeps its channels, because nothing was
    // saved.
    EXPECT_EQ(Stops(Store()->FindTask("Four"), 0).size(), 1u);
}

// A window's table is one widget that changes parents. Selecting its tab brings it to the centre
// with its rows, and returning to tab 0 must put it back into its own card's body, or the card
// would stay empty.
TEST_F(TourPagesTest, TablesMoveBetweenTheirCardsAndTheCentre)
{
    StoreTask("Lobby");
    Build();
    list->setCurrentItem(list->item(0), true);
    EXPECT_EQ(editor->shownTable(), editor->allWindowsTable());
    editor->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(editor->shownTable(), editor->windowTable(0));
    EXPECT_TRUE(editor->windowTable(0)->isVisible());
    EXPECT_EQ(editor->windowTable(0)->items().size(), 1);
    editor->tabBar()->setCurrentIndex(0);
    EXPECT_EQ(editor->windowTable(0)->parentWidget(), editor->card(0)->body());
}

// The least allowed stay is 10 seconds. With a minute set, the seconds may be 0; once hours and
// minutes are both 0, the seconds are raised to 10. GetStayTimeText() gives the total in seconds.
TEST_F(TourPagesTest, SecondsFollowHoursAndMinutes)
{
    Build();
    list->newItem();
    editor->minuteBox()->setValue(1);
    editor->onHourMinSpanEdited();
    editor->secondBox()->setValue(0);
    EXPECT_EQ(editor->secondBox()->value(), 0);
    editor->minuteBox()->setValue(0);
    editor->onHourMinSpanEdited();
    EXPECT_EQ(editor->secondBox()->value(), 10);
    EXPECT_EQ(editor->GetStayTimeText(), QStringLiteral("10"));

    // The defaults belong to the page, not to a task.
    editor->secondBox()->setValue(30);
    list->newItem();
    EXPECT_EQ(editor->GetStayTimeText(), QStringLiteral("30"));
}

// Removing the last entry leaves no current item. The editor must then drop its pointer to the
// removed entry's copy and disable itself, since it has no task to edit.
TEST_F(TourPagesTest, AnEmptyListDisablesTheEditor)
{
    StoreTask("Lobby");
    Build();
    list->setCurrentItem(list->item(0), true);
    EXPECT_TRUE(editor->isEnabled());
    list->removeItem(list->item(0));
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_EQ(editor->editedTask(), nullptr);
}

}  // namespace
