/*
 * Checks a table whose header splitter reports column widths meant for its rows, and the rows
 * themselves. Header sizes are trimmed as in RowWidths and leave the table by splitterMoved; rows
 * are stored under ids that survive the removal of others. A row swaps between two views: a line
 * of cells, and a body with details and a name label that closes it again. Removed rows are freed
 * by deferred deletes, which the tests run before checking.
 */
#include "WidgetEvents.h"
#include "WidgetTestApp.h"

#include "app/widgets/containers/Splitter.h"
#include "app/widgets/lists/MyCtrlTable.h"
#include "app/widgets/lists/MyHeaderLabel.h"
#include "app/widgets/lists/MyTableItem.h"

#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QToolButton>

#include <algorithm>

namespace {

using widgettest::RunDeferredDeletes;

TEST(MyCtrlTableTest, RowWidthsTrimOuterColumns)
{
    struct Case { QList<int> header; QList<int> rows; };
    // The first and the last column lose 3 pixels each, so 100, 80, 120 becomes 97, 80, 117; a
    // single column keeps its width and no columns give an empty list.
    const Case cases[] = {{{100, 80, 120}, {97, 80, 117}}, {{100}, {100}}, {{50, 60}, {47, 57}}, {{}, {}}};
    for (const Case& row : cases)
        EXPECT_EQ(CMyCtrlTable::RowWidths(row.header), row.rows);
}

TEST(MyCtrlTableTest, HeaderMovesReachRows)
{
    CMyCtrlTable table;
    table.setHeaderLabels({"Name", "IP", "Port"});
    auto* row = new CMyTableItem;
    table.addItem(row);
    EXPECT_EQ(row->columnCount(), 3);
    table.resize(400, 300);
    table.show();
    // Read after show(), once the layout has given the columns their real widths.
    const QList<int> sizes = table.headerSplitter()->sizes();
    ASSERT_EQ(sizes.size(), 3);
    QList<int> seen;
    QObject::connect(&table, &CMyCtrlTable::splitterMoved, [&seen](QList<int>& widths) { seen = widths; });
    table.moveSplitter(0, 0);
    EXPECT_EQ(seen, QList<int>({sizes[0] - 3, sizes[1], sizes[2] - 3}));
    EXPECT_EQ(table.mimeTypes(), QStringList({"application/x-qabstractitemmodeldatalist"}));
}

TEST(MyCtrlTableTest, RemoveAndClearIds)
{
    CMyCtrlTable table;
    table.setHeaderLabels({"A"});
    EXPECT_EQ(table.addItem(new CMyTableItem), 0);
    EXPECT_EQ(table.addItem(new CMyTableItem), 1);
    EXPECT_EQ(table.addItem(new CMyTableItem), 2);
    // Preset to the opposite of what is expected, so a remove that never wrote ok would fail.
    bool ok = true;
    EXPECT_FALSE(table.remove(-1, ok));
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_FALSE(table.remove(3, ok));
    EXPECT_FALSE(ok);
    QPointer<CMyTableItem> middle = table.items().value(1);
    EXPECT_TRUE(table.remove(1, ok));
    EXPECT_TRUE(ok);
    RunDeferredDeletes();
    EXPECT_TRUE(middle.isNull());
    // Ids are not renumbered: the former third row keeps 2.
    EXPECT_EQ(table.items().keys(), QList<int>({0, 2}));
    EXPECT_TRUE(table.remove(1, ok)) << "an id given before stays valid";
    table.clear();
    EXPECT_TRUE(table.items().isEmpty());
    // Numbering starts again at 0 after clear, although ids up to 2 had been given out.
    EXPECT_EQ(table.addItem(new CMyTableItem), 0);
}

TEST(MyCtrlTableTest, DeleteButtonRemovesOnlyThatRow)
{
    CMyCtrlTable table;
    table.setHeaderLabels({"A", "B"});
    table.addItem(new CMyTableItem);
    auto* second = new CMyTableItem;
    table.addItem(second);
    table.addItem(new CMyTableItem);
    table.resize(400, 300);
    table.show();
    QPointer<CMyTableItem> gone = second;
    widgettest::Release(second->deleteButton(), QPoint(2, 2));
    RunDeferredDeletes();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(table.items().keys(), QList<int>({0, 2}));
}

TEST(MyTableItemTest, TextsGoToCellsAndName)
{
    CMyTableItem row;
    row.setColumnCount(3);
    row.setTexts({"one"});
    EXPECT_EQ(row.cell(0)->text(), "one");
    EXPECT_EQ(row.nameLabel()->text(), "one");
    row.setTexts({"a", "b", "c"});
    // With several texts the name comes from the second, with one from the first; an empty list
    // leaves it alone.
    EXPECT_EQ(row.nameLabel()->text(), "b");
    row.setTexts({});
    EXPECT_EQ(row.nameLabel()->text(), "b");
    row.setValues({"M1", "10.0.0.1"});
    // Cell texts come first, then the detail values. Only two of three values were given, so the
    // last keeps its default.
    EXPECT_EQ(row.texts(), QStringList({"a", "b", "c", "M1", "10.0.0.1", "Monitor.Port:"}));
}

// The detail pane is built when the row first opens; what was set before shows in it then.
TEST(MyTableItemTest, DetailsSetBeforeTheRowOpensShowWhenItOpens)
{
    CMyTableItem row;
    row.setColumnCount(2);
    row.setTexts({"7", "Gate"});
    row.setValues({"Model", "10.0.0.7", "8000"});
    row.setEditing(true);
    QStringList shown;
    for (const QLabel* label : row.body()->findChildren<QLabel*>())
        shown << label->text();
    for (const char* text : {"Gate", "Model", "10.0.0.7", "8000", "Monitor.Port:"})
        EXPECT_TRUE(shown.contains(QLatin1String(text))) << text;
    // Replaces the first value only; the two set earlier after it stay.
    row.setValues({"Other"});
    EXPECT_EQ(row.texts(), QStringList({"7", "Gate", "Other", "10.0.0.7", "8000"}));
    const auto labels = row.body()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* l) { return l->text() == "Other"; }))
        << "an open row shows a new value at once";
}

TEST(MyTableItemTest, RowWithExtraWidgetHasNoGrid)
{
    auto* extra = new QLabel("extra");
    CMyTableItem row(extra, nullptr);
    row.setColumnCount(1);
    row.setTexts({"x"});
    // A row built with an extra widget has no detail grid to hold these, so texts() returns the
    // cells alone.
    row.setValues({"ignored"});
    EXPECT_EQ(row.texts(), QStringList({"x"}));
    EXPECT_EQ(extra->parentWidget(), row.body());
}

TEST(MyTableItemTest, PressOnCellOpensNameCloses)
{
    CMyTableItem row;
    row.setColumnCount(2);
    row.resize(300, 100);
    row.show();
    EXPECT_FALSE(row.body()->isVisible());
    // A press on a cell shows the body and hides the cells, and a press on the name reverses it,
    // so one of the two is visible at a time.
    widgettest::Press(row.cell(0), QPoint(2, 2));
    EXPECT_TRUE(row.body()->isVisible());
    EXPECT_FALSE(row.cellSplitter()->isVisible());
    widgettest::Press(row.nameLabel(), QPoint(2, 2));
    EXPECT_FALSE(row.body()->isVisible());
    EXPECT_TRUE(row.cellSplitter()->isVisible());
}

TEST(MyTableItemTest, CellHandlesAreDisabled)
{
    CMyTableItem row;
    row.setColumnCount(3);
    // QSplitter never shows handle 0, so three cells have two handles a user could drag, 1 and 2;
    // both must be off.
    EXPECT_FALSE(row.cellSplitter()->handle(1)->isEnabled());
    EXPECT_FALSE(row.cellSplitter()->handle(2)->isEnabled());
    EXPECT_EQ(row.cell(1)->objectName(), "header");
}

}  // namespace
