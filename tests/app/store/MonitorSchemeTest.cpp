/*
 * Tests the scheme store, in which tasks hold windows, windows hold a rotating list of channels,
 * and projects refer to tasks by id and begin time. The file tests write XML to a scratch folder,
 * load it and compare the parsed result of a save or the tasks left in memory. The others build
 * objects directly to check id assignment, ownership, copying and cursors. First and Next calls
 * share a cursor inside the container, so a walk has to begin with First.
 */
#include "app/core/util/UserFileRule.h"
#include "app/store/MonitorScheme.h"
#include "app/store/StoreConstants.h"
#include "tests/app/store/StoreTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using storetest::ScratchDir;

namespace {

// Steps the tour once per flag and records -1 for a null channel, so that a whole rotation
// compares as one vector.
std::vector<int> TourIds(XMLWindow& window, const std::vector<bool>& advances)
{
    std::vector<int> out;
    for (bool advance : advances) {
        XMLChannel* channel = window.NextTourChannel(advance);
        out.push_back(channel != nullptr ? channel->id : -1);
    }
    return out;
}

// Uses the project's own cursor, so it must not be called in the middle of another walk over the
// same project.
std::vector<int> ItemTaskIds(XMLProject& project)
{
    std::vector<int> out;
    for (XMLItemTask* item = project.FirstItemTask(); item != nullptr; item = project.NextItemTask())
        out.push_back(item->taskId);
    return out;
}

}  // namespace

TEST(MonitorScheme, RoundTripDropsWindowsOutsideTheTaskAndWritesEmptySlots)
{
    ScratchDir dir;
    // Task 2 declares four windows, so 7, 0, -3, 65 and -2147483648 name no slot of it. The last
    // is the smallest int: subtracting one from it to get a slot index would overflow. Item 2 has
    // no endTime, which does not fail the load.
    const std::string path = dir.Write("MonitorScheme.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><MonitorScheme><Tasks idCreator=\"3\">"
        "<Task id=\"2\" name=\"Front &amp; back\" windows=\"4\">"
        "<Window wndNO=\"1\"><Channel id=\"7\" no=\"0\" subStream=\"1\" timeSpan=\"10\" presetPos=\"-1\"/>"
        "<Channel id=\"7\" no=\"1\" subStream=\"2\" timeSpan=\"15\" presetPos=\"0\"/></Window>"
        "<Window wndNO=\"2\"/>"
        "<Window wndNO=\"7\"><Channel id=\"9\" no=\"0\" subStream=\"1\" timeSpan=\"5\" presetPos=\"0\"/></Window>"
        "<Window wndNO=\"0\"/><Window wndNO=\"-3\"/><Window wndNO=\"65\"/><Window wndNO=\"-2147483648\"/></Task>"
        "<Task id=\"3\" name=\"wide\" windows=\"65\"><Window wndNO=\"1\"/></Task></Tasks>"
        "<Projects><Project name=\"day\"><ITask id=\"2\" beginTime=\"480\"/>"
        "<ITask id=\"3\" beginTime=\"600\" endTime=\"660\"/></Project></Projects></MonitorScheme>");
    XMLMonitorScheme scheme;
    ASSERT_EQ(scheme.LoadFile(path.c_str()), store::kOk);
    // 65 is more windows than a task can hold. The number survives the load, but no window objects
    // are made, not even for the listed window 1.
    XMLTask* wide = scheme.FindTaskById(3);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->windowCount, 65);
    for (int slot = 0; slot < store::kMaxTaskWindows; ++slot)
        EXPECT_EQ(wide->GetWindow(slot), nullptr);
    ASSERT_EQ(scheme.SaveFile(), store::kOk);
    // A save writes one Window for each slot, so 3 and 4 appear although the input did not list
    // them. The absent endTime comes back as an explicit 0.
    EXPECT_TRUE(storetest::SameXml(path,
        "<MonitorScheme><Tasks idCreator=\"3\"><Task id=\"2\" name=\"Front &amp; back\" windows=\"4\">"
        "<Window wndNO=\"1\"><Channel id=\"7\" no=\"0\" subStream=\"1\" timeSpan=\"10\" presetPos=\"-1\"/>"
        "<Channel id=\"7\" no=\"1\" subStream=\"2\" timeSpan=\"15\" presetPos=\"0\"/></Window>"
        "<Window wndNO=\"2\"/><Window wndNO=\"3\"/><Window wndNO=\"4\"/></Task>"
        "<Task id=\"3\" name=\"wide\" windows=\"65\"/></Tasks>"
        "<Projects><Project name=\"day\"><ITask id=\"2\" beginTime=\"480\" endTime=\"0\"/>"
        "<ITask id=\"3\" beginTime=\"600\" endTime=\"660\"/></Project></Projects></MonitorScheme>"));
}

TEST(MonitorScheme, WhatIsWrittenDependsOnWhatIsHeld)
{
    ScratchDir dir;
    // Tasks and Projects are written only when they hold something, so the first row leaves a bare
    // root. The begin time -1 is written as an unsigned 32-bit number, 4294967296 - 1 =
    // 4294967295.
    const struct {
        bool task, project;
        const char* expected;
    } cases[] = {
        {false, false, "<MonitorScheme/>"},
        {true, false, "<MonitorScheme><Tasks idCreator=\"1\"><Task id=\"1\" name=\"t\" windows=\"0\"/></Tasks></MonitorScheme>"},
        {false, true, "<MonitorScheme><Projects><Project name=\"p\"><ITask id=\"1\" beginTime=\"4294967295\" "
                      "endTime=\"5\"/></Project></Projects></MonitorScheme>"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.Write("s.xml", "<MonitorScheme/>");
        XMLMonitorScheme scheme;
        ASSERT_EQ(scheme.LoadFile(path.c_str()), 0);
        EXPECT_EQ(scheme.GetIdCreator(), 0);
        if (c.task)
            scheme.AddTask("t", 0);
        if (c.project)
            scheme.AddProject("p")->AddItemTask(1, -1, 5);
        ASSERT_EQ(scheme.SaveFile(), 0);
        EXPECT_TRUE(storetest::SameXml(path, c.expected)) << c.expected;
    }
}

TEST(MonitorScheme, TaskIdsAreRaisedPastTheFileAndRestartAfterClearing)
{
    ScratchDir dir;
    // The stored counter is 1 although id 5 is taken. Counting on from 1 would reach 5 a second
    // time, so the load raises the counter to 5 and the next task gets 6.
    const std::string path = dir.Write("s.xml",
        "<MonitorScheme><Tasks idCreator=\"1\"><Task id=\"5\" name=\"a\" windows=\"1\"/></Tasks></MonitorScheme>");
    XMLMonitorScheme scheme;
    ASSERT_EQ(scheme.LoadFile(path.c_str()), 0);
    EXPECT_EQ(scheme.GetIdCreator(), 5);
    // The -1 is replaced by the next id when the object is added. The scheme then owns the task,
    // so nothing here deletes it.
    auto* task = new XMLTask(-1, "b", 0);
    EXPECT_EQ(scheme.AddTaskObject(task), 0);
    EXPECT_EQ(task->GetID(), 6);
    EXPECT_EQ(scheme.AddTaskObject(nullptr), store::kRefused);
    EXPECT_EQ(scheme.GetIdCreator(), 6);
    scheme.ClearTasks();
    EXPECT_EQ(scheme.AddTask("c", 1)->GetID(), 1);
    EXPECT_EQ(scheme.AddTask(nullptr, 1), nullptr);
}

TEST(MonitorScheme, ARestoredTaskKeepsItsIdAndTheCounter)
{
    XMLMonitorScheme scheme;
    scheme.AddTask("a", 1);
    scheme.AddTask("b", 1);
    // RestoreTaskObject keeps the id the task carries, where AddTaskObject assigns a new one. The
    // clone is taken first because the original is gone after the removal.
    std::unique_ptr<XMLTask> kept(scheme.FindTaskById(2)->Clone());
    ASSERT_EQ(scheme.RemoveTaskById(2), 0);
    // Ownership passes only on success, so the pointer is released after the call. A refused task,
    // like twin below, stays with its unique_ptr.
    EXPECT_EQ(scheme.RestoreTaskObject(kept.get()), 0);
    XMLTask* back = kept.release();
    EXPECT_EQ(scheme.FindTaskById(2), back);
    EXPECT_EQ(scheme.GetIdCreator(), 2);
    std::unique_ptr<XMLTask> twin(back->Clone());
    EXPECT_EQ(scheme.RestoreTaskObject(twin.get()), store::kRefused);  // the id is in use
    EXPECT_EQ(scheme.RestoreTaskObject(nullptr), store::kRefused);
}

TEST(MonitorScheme, RemovingATaskRemovesItsItemsFromEveryProject)
{
    XMLMonitorScheme scheme;
    const int a = scheme.AddTask("a", 1)->GetID();
    const int b = scheme.AddTask("b", 1)->GetID();
    XMLProject* first = scheme.AddProject("one");
    XMLProject* second = scheme.AddProject("two");
    // Task a stands on both sides of b, so the removal has to go on past its first match while
    // entries vanish from the list.
    first->AddItemTask(a, 0, 0);
    first->AddItemTask(b, 10, 0);
    first->AddItemTask(a, 20, 0);
    second->AddItemTask(b, 30, 0);
    second->AddItemTask(a, 40, 0);
    EXPECT_EQ(scheme.RemoveTaskById(a), 0);
    EXPECT_EQ(scheme.RemoveTaskById(a), store::kRefused);
    EXPECT_EQ(ItemTaskIds(*first), std::vector<int>{b});
    EXPECT_EQ(ItemTaskIds(*second), std::vector<int>{b});
    // Names are compared with case. The results differ by call: RemoveTask returns 0 for null and
    // refuses an unknown name, while RemoveProject does the reverse.
    EXPECT_FALSE(scheme.HasTask("B"));
    EXPECT_EQ(scheme.RemoveTask("B"), store::kRefused);
    EXPECT_EQ(scheme.RemoveTask(nullptr), 0);
    EXPECT_EQ(scheme.RemoveTask("b"), 0);
    EXPECT_EQ(scheme.FirstTask(), nullptr);
    EXPECT_EQ(scheme.RemoveProject("none"), 0);
    EXPECT_EQ(scheme.RemoveProject(nullptr), store::kRefused);
    EXPECT_EQ(scheme.RemoveProject("one"), 0);
    EXPECT_EQ(scheme.FirstProject(), second);
    // Past the end the cursor keeps giving null and does not wrap to the first project.
    EXPECT_EQ(scheme.NextProject(), nullptr);
    EXPECT_EQ(scheme.NextProject(), nullptr);
}

TEST(MonitorWindow, TourRotationCyclesAndRestarts)
{
    XMLWindow window(0);
    EXPECT_EQ(window.NextTourChannel(true), nullptr);
    for (int id : {1, 2, 3})
        window.AddChannel(id, 0, 1, 10, 0);
    // Five advances wrap after the third channel: 1, 2, 3, 1, 2. The false goes back to 1 and the
    // last true moves on to 2, which leaves the cursor on channel 2.
    EXPECT_EQ(TourIds(window, {true, true, true, true, true, false, true}),
              (std::vector<int>{1, 2, 3, 1, 2, 1, 2}));
    // The cursor must not keep pointing at the removed channel. The tour starts over, so the next
    // steps give 1 and 3 instead of going straight on to 3.
    EXPECT_EQ(window.RemoveChannel(2, 0), 0);  // the one under the tour cursor
    EXPECT_EQ(window.RemoveChannel(2, 0), store::kRefused);
    EXPECT_EQ(TourIds(window, {true, true}), (std::vector<int>{1, 3}));
}

TEST(MonitorTask, WindowCountsAndDeepCopies)
{
    XMLTask task(1, "t", 0);
    EXPECT_EQ(task.InitWindows(65), store::kRefused);
    EXPECT_EQ(task.windowCount, 0);
    ASSERT_EQ(task.InitWindows(4), 0);
    // Shrinking to two windows drops slot 3 with its channel. Growing back to four makes a new,
    // empty window there.
    task.GetWindow(3)->AddChannel(5, 1, 1, 10, 0);
    ASSERT_EQ(task.SetWindowCount(2), 0);
    EXPECT_EQ(task.GetWindow(2), nullptr);
    EXPECT_EQ(task.GetWindow(3), nullptr);
    ASSERT_EQ(task.SetWindowCount(4), 0);
    ASSERT_NE(task.GetWindow(3), nullptr);
    EXPECT_EQ(task.GetWindow(3)->FirstChannel(), nullptr);
    EXPECT_EQ(task.SetWindowCount(65), store::kRefused);
    EXPECT_EQ(task.GetWindow(-1), nullptr);
    EXPECT_EQ(task.GetWindow(64), nullptr);

    // A window carries its own slot number. 70 fits no slot, so the caller keeps the window and
    // deletes it; an accepted window belongs to the task.
    auto* far = new XMLWindow(70);
    EXPECT_EQ(task.SetWindow(far), store::kRefused);
    delete far;
    EXPECT_EQ(task.SetWindow(nullptr), store::kRefused);
    EXPECT_EQ(task.SetWindow(new XMLWindow(0)), 0);
    task.GetWindow(0)->AddChannel(8, 2, 2, 5, -1);

    // The clone has windows and channels of its own, so setting 99 in it must leave the original's
    // time span at 5.
    std::unique_ptr<XMLTask> copy(task.Clone());
    EXPECT_EQ(copy->GetID(), 1);
    EXPECT_EQ(copy->windowCount, 4);
    copy->GetWindow(0)->FirstChannel()->timeSpan = 99;
    copy->SetName("other");
    EXPECT_EQ(task.GetWindow(0)->FirstChannel()->timeSpan, 5);
    EXPECT_STREQ(task.name, "t");
    EXPECT_EQ(task.CopyFrom(nullptr), store::kRefused);

    // The name field holds 63 characters, and a longer name is cut rather than refused.
    XMLTask named(1, std::string(80, 'x').c_str(), 1);
    EXPECT_EQ(std::string(named.name), std::string(63, 'x'));
}

TEST(MonitorProject, CopyAppendsAndClones)
{
    XMLProject project("p");
    project.AddItemTask(1, 60, 0);
    // An item is identified by task id and begin time together, so 2 at 60 is found and 2 at 61 is
    // not.
    project.AddItemTask(2, 60, 0);
    EXPECT_TRUE(project.HasItemTask(2, 60));
    EXPECT_FALSE(project.HasItemTask(2, 61));
    XMLProject other("q");
    other.AddItemTask(9, 0, 0);
    // CopyFrom replaces the name but appends the items after those already there, giving 9, 1, 2.
    // An exact copy needs Clone or an empty target.
    ASSERT_EQ(other.CopyFrom(&project), 0);
    EXPECT_STREQ(other.name, "p");
    EXPECT_EQ(ItemTaskIds(other), (std::vector<int>{9, 1, 2}));
    EXPECT_EQ(project.RemoveItemTask(1, 60), 0);
    EXPECT_EQ(project.RemoveItemTask(1, 60), store::kRefused);
    std::unique_ptr<XMLProject> clone(project.Clone());
    EXPECT_EQ(ItemTaskIds(*clone), (std::vector<int>{2}));
}

TEST(MonitorScheme, BrokenFilesGiveTheirCodeAndTextKeepACopyAndWhatWasReadBefore)
{
    // Each row is loaded into a scheme that already holds the task "old". Text that does not parse
    // leaves it in place; once the text parses, "old" is dropped and what was read before the
    // fault stays, as task "a" does although its channel lacks presetPos.
    const struct {
        const char* text;
        int result;
        const char* error;
        std::vector<std::string> tasks;
    } cases[] = {
        {"<MonitorScheme><Tasks>", store::kFileError, "Load File Failed", {"old"}},
        {"<Scheme/>", store::kNoRoot, "Not Found Root Node", {}},
        {"<MonitorScheme><Tasks/></MonitorScheme>", store::kNoAttribute, "Not Found Attribute=[idCreator]", {}},
        {"<MonitorScheme><Tasks idCreator=\"2\"><Task id=\"1\" name=\"a\" windows=\"1\"/><Task id=\"2\" windows=\"1\"/>"
         "</Tasks></MonitorScheme>",
         store::kNoAttribute, "Not Found Attribute=[name]", {"a"}},
        {"<MonitorScheme><Tasks idCreator=\"1\"><Task id=\"1\" name=\"a\" windows=\"1\"><Window wndNO=\"1\">"
         "<Channel id=\"1\" no=\"0\" subStream=\"1\" timeSpan=\"1\"/></Window></Task></Tasks></MonitorScheme>",
         store::kNoAttribute, "Not Found Attribute=[presetPos]", {"a"}},
        {"<MonitorScheme><Projects><Project name=\"p\"><ITask id=\"1\"/></Project></Projects></MonitorScheme>",
         store::kNoAttribute, "Not Found Attribute=[beginTime]", {}},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        const std::string path = dir.Write("MonitorScheme.xml", c.text);
        XMLMonitorScheme scheme;
        scheme.AddTask("old", 1);
        EXPECT_EQ(scheme.LoadFile(path.c_str()), c.result) << c.text;
        EXPECT_EQ(scheme.GetLastError(), c.error);
        std::vector<std::string> names;
        for (XMLTask* t = scheme.FirstTask(); t != nullptr; t = scheme.NextTask())
            names.push_back(t->name);
        EXPECT_EQ(names, c.tasks) << c.text;
        EXPECT_EQ(storetest::ReadAll(path + userfile::kKeptSuffix), c.text);
    }
    XMLMonitorScheme scheme;
    EXPECT_EQ(scheme.LoadFile(nullptr), store::kNoPath);
    EXPECT_EQ(scheme.GetLastError(), "Invalid Param");
    EXPECT_EQ(scheme.SaveFile(), store::kNoPath);
    ScratchDir dir;
    // A first login has no file yet: the load fails, and the first save creates it.
    const std::string fresh = dir.Path("MonitorScheme.xml");
    EXPECT_EQ(scheme.LoadFile(fresh.c_str()), store::kFileError);
    // An absent file has no bytes to keep. The failed load still records the path, which the save
    // below needs.
    EXPECT_FALSE(storetest::Exists(fresh + userfile::kKeptSuffix));
    EXPECT_EQ(scheme.SaveFile(), 0);
    // The folder "gone" does not exist, and the save does not create it.
    EXPECT_EQ(scheme.LoadFile(dir.Path("gone/MonitorScheme.xml").c_str()), store::kFileError);
    EXPECT_EQ(scheme.SaveFile(), store::kFileError);
    EXPECT_EQ(scheme.GetLastError(), "Save File Failed");
}
