/*
 * Checks the list of closable items and the managed list built on it, which adds a button for new
 * items. Rows are closed through the item's close mark or removeAt, taken out by eraseItem, and
 * selected by click or setCurrentIndex; spies follow the resulting signals. Indexes shift as soon
 * as a row goes, while a closed item lives on until the deferred deletes run, so tests hold items
 * by pointer and run those deletes explicitly. A second group checks capacity and the place of the
 * add button.
 */
#include "WidgetEvents.h"
#include "WidgetTestApp.h"

#include "app/widgets/buttons/PushButton.h"
#include "app/widgets/lists/ListManageBase.h"
#include "app/widgets/lists/MyListItem.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

using widgettest::RunDeferredDeletes;

// A shown list of `n` items "0", "1", ..., with its signals recorded.
class MyCtrlListTest : public ::testing::Test {
protected:
    void Fill(int n)
    {
        m_list.resize(200, 300);
        for (int i = 0; i < n; ++i)
            m_list.addItem(QString::number(i));
        m_list.show();
    }
    // Clicks the close mark of an item: press and release inside it.
    static void CloseByMark(CMyListItem* item)
    {
        const QPoint mark = item->closeMark().center();
        // Moves onto the mark first, as a real pointer would, so the hover state is set before the
        // press and release.
        widgettest::Move(item, mark);
        widgettest::Press(item, mark);
        widgettest::Release(item, mark);
    }
    void TearDown() override
    {
        m_list.clear();
        RunDeferredDeletes();
    }

    CMyCtrlList m_list;
};

TEST_F(MyCtrlListTest, ClosingCurrentMiddleRow)
{
    Fill(3);
    m_list.setCurrentIndex(1);
    // Fetched before the close, because this row moves from 2 to 1 once the middle one is gone.
    // The current index then stays 1 but names this item.
    CMyListItem* third = m_list.item(2);
    QSignalSpy removed(&m_list, &CMyCtrlList::itemRemoved);
    QSignalSpy currentRemoved(&m_list, &CMyCtrlList::currentItemRemoved);
    QPointer<CMyListItem> closed = m_list.item(1);
    CloseByMark(closed);
    ASSERT_EQ(currentRemoved.count(), 1);
    EXPECT_EQ(currentRemoved.at(0).at(0).toInt(), 1);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(m_list.count(), 2);
    EXPECT_EQ(m_list.currentIndex(), 1);
    EXPECT_EQ(m_list.currentItem(), third);
    EXPECT_FALSE(closed.isNull()) << "deleted only once back in the event loop";
    RunDeferredDeletes();
    EXPECT_TRUE(closed.isNull());
}

TEST_F(MyCtrlListTest, ClosingLastRowWhileFirstIsCurrent)
{
    Fill(3);
    m_list.setCurrentIndex(0);
    QSignalSpy removed(&m_list, &CMyCtrlList::itemRemoved);
    QSignalSpy currentRemoved(&m_list, &CMyCtrlList::currentItemRemoved);
    m_list.removeAt(2);
    EXPECT_EQ(currentRemoved.count(), 0);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 2);
    // The selection does not stay on row 0: the removed index 2 has no row any more, so the last
    // one, 1, becomes current.
    EXPECT_EQ(m_list.currentIndex(), 1);
}

TEST_F(MyCtrlListTest, ClosingOnlyItemReportsNone)
{
    Fill(1);
    m_list.setCurrentIndex(0);
    QSignalSpy byItem(&m_list, qOverload<CMyListItem*>(&CMyCtrlList::currentItemChanged));
    QSignalSpy byRow(&m_list, qOverload<int>(&CMyCtrlList::currentItemChanged));
    m_list.removeAt(0);
    ASSERT_EQ(byItem.count(), 1);
    // With no row left the two overloads must agree: null for the item, -1 for the index.
    EXPECT_EQ(byItem.at(0).at(0).value<CMyListItem*>(), nullptr);
    ASSERT_EQ(byRow.count(), 1);
    EXPECT_EQ(byRow.at(0).at(0).toInt(), -1);
    EXPECT_EQ(m_list.count(), 0);
}

TEST_F(MyCtrlListTest, CurrentIndexIsClamped)
{
    Fill(3);
    struct Case { int asked; int current; };
    // Out-of-range requests go to the nearest end: with three rows 7 becomes 2 and -4 becomes 0.
    const Case cases[] = {{7, 2}, {-4, 0}, {1, 1}};
    for (const Case& row : cases) {
        m_list.setCurrentIndex(row.asked);
        EXPECT_EQ(m_list.currentIndex(), row.current) << row.asked;
        EXPECT_EQ(m_list.currentItem(), m_list.item(row.current));
    }
}

TEST_F(MyCtrlListTest, ClickingCurrentItemEmitsNothing)
{
    Fill(2);
    m_list.setCurrentIndex(0);
    QSignalSpy clicked(&m_list, qOverload<int>(&CMyCtrlList::itemClicked));
    QSignalSpy changed(&m_list, qOverload<int>(&CMyCtrlList::currentItemChanged));
    // (5, 5) is away from the close mark, which begins 20 pixels from the right edge, so this is a
    // plain click; on the current item it must stay silent.
    QTest::mouseClick(m_list.item(0), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    QTest::mouseClick(m_list.item(1), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(m_list.currentIndex(), 1);
}

TEST_F(MyCtrlListTest, PressOnMarkReleasedOutsideNeitherClosesNorChecks)
{
    Fill(2);
    CMyListItem* item = m_list.item(1);
    QSignalSpy closeSpy(item, &CMyListItem::close);
    const QPoint mark = item->closeMark().center();
    widgettest::Move(item, mark);
    widgettest::Press(item, mark);
    // Dragged off the mark with the button held, so the release lands elsewhere: the close is
    // called off, and the press on the mark must not turn into a selection either.
    widgettest::Move(item, QPoint(5, 5), Qt::LeftButton);
    widgettest::Release(item, QPoint(5, 5));
    EXPECT_EQ(closeSpy.count(), 0);
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(m_list.count(), 2);
}

TEST_F(MyCtrlListTest, ItemDataAndLookups)
{
    Fill(2);
    CMyListItem* item = m_list.item(0);
    EXPECT_FALSE(item->data(3).isValid());
    item->setData(3, 42);
    EXPECT_EQ(item->data(3).toInt(), 42);
    EXPECT_EQ(m_list.item(2), nullptr);
    EXPECT_EQ(m_list.item(-1), nullptr);
    EXPECT_EQ(m_list.indexOf(item), 0);
    EXPECT_EQ(item->closeMark(), QRect(item->width() - 20, 8, 10, 10));
}

TEST_F(MyCtrlListTest, HoveredCloseMarkIsHighlighted)
{
    Fill(1);
    CMyListItem* item = m_list.item(0);
    // Inside the highlight (the mark grown by 3 to the left and top), off the cross.
    const QPoint probe = item->closeMark().topLeft() - QPoint(2, 2);
    // Sampled before hovering as a baseline: the lit pixel must differ from it, and leaving the
    // mark must restore it exactly.
    const QColor plain = item->grab().toImage().pixelColor(probe);
    widgettest::Move(item, item->closeMark().center());
    ASSERT_TRUE(item->isCloseHovered());
    const QColor lit = item->grab().toImage().pixelColor(probe);
    EXPECT_NE(lit, plain);
    EXPECT_GT(lit.red(), lit.blue()) << "an orange tint";
    widgettest::Move(item, QPoint(2, 2));
    EXPECT_FALSE(item->isCloseHovered());
    EXPECT_EQ(item->grab().toImage().pixelColor(probe), plain);
}

TEST_F(MyCtrlListTest, EraseKeepsTheItem)
{
    Fill(3);
    m_list.setCurrentIndex(1);
    QPointer<CMyListItem> taken = m_list.item(1);
    QSignalSpy removed(&m_list, &CMyCtrlList::itemRemoved);
    EXPECT_EQ(m_list.eraseItem(1), 1);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(m_list.count(), 2);
    // Would delete the item if eraseItem had scheduled that. It survives and now belongs to the
    // caller, who frees it.
    RunDeferredDeletes();
    ASSERT_FALSE(taken.isNull());
    delete taken.data();
}

TEST(ListManageBaseTest, CapacityAndAddButtonPlace)
{
    CListManageBase list;
    // The frame takes its width at top and bottom, so adding it twice leaves a viewport of 300
    // pixels, enough for 10 rows.
    list.resize(200, 300 + 2 * list.frameWidth());
    list.show();
    EXPECT_EQ(list.maximumViewportSize().height(), 300);
    EXPECT_EQ(list.capacity(), 10);
    EXPECT_EQ(list.addButton()->y(), 0);
    for (int i = 0; i < 10; ++i)
        list.addItem(QString::number(i));
    list.resize(200, 301 + 2 * list.frameWidth());
    // With ten rows in place the button sits 30 pixels above the lower edge; once the list is
    // cleared it returns to the top.
    EXPECT_EQ(list.addButton()->y(), list.height() - 30);
    list.clear();
    EXPECT_EQ(list.addButton()->y(), 0);
    RunDeferredDeletes();
}

TEST(ListManageBaseTest, NewItemIsCreatedAndCurrent)
{
    CListManageBase list;
    list.resize(200, 300);
    list.show();
    QSignalSpy created(&list, &CListManageBase::itemCreated);
    QSignalSpy changed(&list, qOverload<int>(&CMyCtrlList::currentItemChanged));
    list.addButton()->click();
    EXPECT_EQ(created.count(), 1);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->displayText(), "List.new Item");
    EXPECT_EQ(list.currentIndex(), 0);
    // Creating and selecting the new row must amount to one change signal, not two.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 0);
    // One row pushes the button down to 27; removing it brings the button back to 0.
    EXPECT_EQ(list.addButton()->y(), 27);
    list.removeAt(0);
    EXPECT_EQ(list.addButton()->y(), 0);
    RunDeferredDeletes();
}

}  // namespace
