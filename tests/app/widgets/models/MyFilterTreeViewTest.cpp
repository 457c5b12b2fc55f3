/*
 * Checks a tree view that puts its own filter proxy in front of the model it is given and filters
 * it by the text of its search field. Tests type into the field, read the rows through the proxy
 * and send mouse presses to the viewport. The last test uses the proxy without a view, on rows
 * that have no live node record.
 */
#include "DeviceTreeFixture.h"
#include "WidgetEvents.h"
#include "WidgetTestApp.h"

#include "app/widgets/models/MyDeviceListModel.h"
#include "app/widgets/models/MyFilterProxyModel.h"
#include "app/widgets/models/MyFilterTreeView.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace {

using treetest::Outline;

class FilterTreeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The members are already constructed here, so the view receives a tree that is built from
        // the loaded list.
        m_view.setModel(&m_model);
        m_view.resize(300, 400);
        m_view.show();
    }
    // Collects the rows at depth two or more and drops the two groups found there, Hall and Deep.
    // This works because no device of the list sits higher than that.
    QStringList DeviceRows() const
    {
        QStringList devices;
        for (const QString& line : Outline(*m_view.model())) {
            if (line.startsWith("  ") && line != "  Hall" && line != "  Deep")
                devices << line.trimmed();
        }
        return devices;
    }
    CDataCenter m_center;
    coretest::LoadedDataCenter m_loaded{m_center, treetest::kTreeDeviceList};
    CMyDeviceListModel m_model{&m_center};
    CMyFilterTreeView m_view;
};

// The view's model() is the proxy; the model passed to setModel becomes the proxy's source.
TEST_F(FilterTreeViewTest, ShowsItsModelThroughTheProxy)
{
    EXPECT_EQ(m_view.model(), m_view.proxy());
    EXPECT_EQ(m_view.proxy()->sourceModel(), &m_model);
    EXPECT_EQ(m_view.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(FilterTreeViewTest, SearchTextFiltersDevices)
{
    struct Case { const char* text; QStringList devices; };
    // A point stands for itself, so "192.168.1" finds device 3 but not "CAM 192x168x1". Case is
    // ignored. A lone "(" is no valid expression and leaves no device, while an empty text brings
    // them all back.
    const Case cases[] = {
        {"192.168.1", {"Cam 192.168.1.5"}},
        {"CAM 192.168", {"Cam 192.168.1.5"}},
        {"cam", {"Cam 192.168.1.5", "CAM 192x168x1", "Deep cam"}},
        {"192x", {"CAM 192x168x1"}},
        {"(", {}},
        {"", {"Gate", "10.0.0.2", "Cam 192.168.1.5", "CAM 192x168x1", "Deep cam"}},
    };
    for (const Case& row : cases) {
        m_view.searchEdit()->setText(row.text);
        EXPECT_EQ(DeviceRows(), row.devices) << row.text;
        // Groups always stay.
        EXPECT_TRUE(treetest::FindRow(*m_view.model(), "Hall").isValid()) << row.text;
        EXPECT_TRUE(treetest::FindRow(*m_view.model(), "Deep").isValid()) << row.text;
    }
}

// The channel texts do not contain "Gate", yet all four stay because their device matches.
TEST_F(FilterTreeViewTest, MatchingDeviceKeepsEveryChannel)
{
    m_view.searchEdit()->setText("Gate");
    EXPECT_EQ(treetest::ChildTexts(*m_view.model(), "Gate").size(), 4);
}

TEST_F(FilterTreeViewTest, ClearingExpandsTopLevelRows)
{
    // The text must first be non-empty: QLineEdit emits textChanged only when the text really
    // changes, so clearing an empty field would trigger nothing.
    m_view.searchEdit()->setText("x");
    m_view.collapseAll();
    m_view.searchEdit()->setText("");
    EXPECT_TRUE(m_view.isExpanded(m_view.model()->index(0, 0)));
}

// Only the point is escaped; other characters keep their meaning in the expression. "a+" therefore
// matches "aaa", where an escaped plus would need a literal one.
TEST_F(FilterTreeViewTest, PointsAreEscaped)
{
    struct Case { const char* text; const char* subject; bool matches; };
    const Case cases[] = {{"1.2", "1.2", true}, {"1.2", "1x2", false}, {"A.b", "a.B", true}, {"a+", "aaa", true}};
    for (const Case& row : cases)
        EXPECT_EQ(CMyFilterProxyModel::SearchExpression(row.text).match(row.subject).hasMatch(), row.matches)
            << row.text << " " << row.subject;
}

// Collapsing leaves a single visible row, so a point 3 pixels above the lower edge is empty space.
// The signal still carries the current index, which is the top-level row set just before.
TEST_F(FilterTreeViewTest, RightPressOnEmptySpaceReportsPreviousRow)
{
    m_view.collapseAll();
    const QModelIndex north = m_view.model()->index(0, 0);
    m_view.setCurrentIndex(north);
    QSignalSpy right(&m_view, &CMyFilterTreeView::rightClicked);
    widgettest::Press(m_view.viewport(), QPoint(5, m_view.viewport()->height() - 3), Qt::RightButton);
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right.at(0).at(0).value<QModelIndex>(), north);
}

TEST_F(FilterTreeViewTest, LeftPressOnRowReportsIt)
{
    // QSignalSpy can store only registered argument types, and this signal also carries the mouse
    // event.
    qRegisterMetaType<QMouseEvent*>();
    QSignalSpy left(&m_view, &CMyFilterTreeView::leftClicked);
    const QModelIndex root = m_view.model()->index(0, 0);
    const QPoint where = m_view.visualRect(root).center();
    widgettest::Press(m_view.viewport(), where);
    ASSERT_EQ(left.count(), 1);
    EXPECT_EQ(left.at(0).at(0).value<QModelIndex>(), root);
    widgettest::Press(m_view.viewport(), QPoint(5, m_view.viewport()->height() - 3));
    EXPECT_EQ(left.count(), 1) << "nothing for empty space";
}

// Rows without a live record are judged by their own text. All three texts end in "a" and pass
// "a$", while "^b" leaves only "beta". The row with an invented address is treated like the other
// two.
TEST(FilterProxyTest, RowsWithoutRecordTakeTheStandardTest)
{
    QStandardItemModel plain;
    plain.appendRow(new QStandardItem("alpha"));
    plain.appendRow(new QStandardItem("beta"));
    auto* forged = new QStandardItem("gamma");
    forged->setData(qlonglong(0x1234), treenode::kNodeRole);  // not a live record: never read
    plain.appendRow(forged);
    CMyFilterProxyModel proxy;
    proxy.setSourceModel(&plain);
    proxy.setFilterRegularExpression(CMyFilterProxyModel::SearchExpression("a$"));
    EXPECT_EQ(Outline(proxy), QStringList({"alpha", "beta", "gamma"}));
    proxy.setFilterRegularExpression(CMyFilterProxyModel::SearchExpression("^b"));
    EXPECT_EQ(Outline(proxy), QStringList({"beta"}));
}

}  // namespace
