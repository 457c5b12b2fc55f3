// One trim of a full list: handled entries first, oldest first, then the oldest of the rest.
#include "app/alarm/NoticeTrim.h"

#include <gtest/gtest.h>

#include <set>

using namespace alarms;

namespace {

TEST(NoticeTrimTest, TrimKeepsTheNewestUnhandled)
{
    struct Row {
        const char* what;
        int handledCount;  // the oldest entries are the handled ones
        int keptHandled;
        int keptUnhandled;
    };
    // Both rows start from 500 entries and lose 250. With 100 handled, all of those go and the 150
    // oldest unhandled follow, leaving 250. With 300 handled, the trim ends inside them: 50 stay
    // and no unhandled entry is touched.
    const Row rows[] = {
        {"100 handled", 100, 0, 250},
        {"300 handled", 300, 50, 200},
    };
    for (const Row& row : rows) {
        QList<int> list;
        std::set<int> handled;
        // Ids rise with position, so the front of the list is the oldest and the handled ids are
        // the lowest.
        for (int id = 1; id <= kListBound; ++id) {
            list.append(id);
            if (id <= row.handledCount)
                handled.insert(id);
        }
        QList<int> released;
        const int removed = TrimNoticeList(
            list, [&](int id) { return handled.count(id) != 0; }, [&](int id) { released.append(id); });
        EXPECT_EQ(kTrimCount, removed) << row.what;
        EXPECT_EQ(kTrimCount, released.size()) << row.what;
        int keptHandled = 0;
        for (int id : list)
            keptHandled += handled.count(id) != 0 ? 1 : 0;
        EXPECT_EQ(row.keptHandled, keptHandled) << row.what;
        EXPECT_EQ(row.keptUnhandled, list.size() - keptHandled) << row.what;
        // The newest entry keeps its place at the end.
        EXPECT_EQ(kListBound, list.last()) << row.what;
    }
}

TEST(NoticeTrimTest, BelowTheBoundNothingGoes)
{
    QList<int> list;
    for (int id = 1; id < kListBound; ++id)
        list.append(id);
    // Every entry counts as handled here, yet none is removed: the length alone starts a trim.
    EXPECT_EQ(0, TrimNoticeList(list, [](int) { return true; }, [](int) {}));
    EXPECT_EQ(kListBound - 1, list.size());
}

}  // namespace
