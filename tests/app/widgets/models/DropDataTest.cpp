/*
 * Checks how dragged data is turned back into pointers, and when it is refused. Tree rows travel
 * as record addresses inside Qt's item list encoding, and an address is accepted only if it
 * belongs to a live record and the drag has a source widget in this process. The second half
 * covers the payload class that carries one object pointer, and the tree widget that creates it
 * and reports right presses.
 */
#include "DeviceTreeFixture.h"
#include "WidgetTestApp.h"

#include "app/widgets/models/DropData.h"
#include "app/widgets/models/MyDeviceListModel.h"
#include "app/widgets/models/MyMimeData.h"
#include "app/widgets/models/MyTreeWidget.h"

#include <QDataStream>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>

#include <memory>

namespace {

// The format under which Qt's item models encode dragged rows by default.
const char* kListFormat = "application/x-qabstractitemmodeldatalist";

// The item-model list encoding of one entry whose role 33 holds `value`.
QByteArray EncodedEntry(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    QMap<int, QVariant> roles;
    roles.insert(Qt::DisplayRole, "x");
    // An invalid value leaves the role out, which gives an entry without any record.
    if (value.isValid())
        roles.insert(treenode::kNodeRole, value);
    // Each entry is row, column and role map, in that order; both numbers are written as 4-byte
    // integers.
    stream << 0 << 0 << roles;
    return bytes;
}

// Order matters: the list is loaded before the model is constructed, because the model builds its
// rows from it. No channel names are stored, so channels have numbered texts.
class DropDataTest : public ::testing::Test {
protected:
    CDataCenter m_center;
    coretest::LoadedDataCenter m_loaded{m_center, treetest::kTreeDeviceList};
    CMyDeviceListModel m_model{&m_center};
    QWidget m_source;  // stands for the view a drag of this process started in
};

TEST_F(DropDataTest, ChannelsDraggedInThisProcessGiveTheirRecords)
{
    // Several devices have a "Channel2"; the depth-first search meets Gate's first.
    const QModelIndex n1 = treetest::FindRow(m_model, "Channel2");
    const QModelIndex n2 = treetest::FindRow(m_model, "Channel3");
    std::unique_ptr<QMimeData> data(m_model.mimeData({n1, n2}));
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat(kListFormat));
    const QList<TREE_NODE_INFO*> records = dropdata::NodeRecords(data.get(), &m_source);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0), treenode::RecordOf(n1));
    EXPECT_EQ(records.at(1)->channel, 2);
}

// A null source means that the drag began outside this process, so even correct bytes yield
// nothing. With a source, the content itself must hold up.
TEST_F(DropDataTest, ForeignOrForgedDropsAreRefused)
{
    const QModelIndex n1 = treetest::FindRow(m_model, "Channel2");
    std::unique_ptr<QMimeData> genuine(m_model.mimeData({n1}));
    EXPECT_TRUE(dropdata::NodeRecords(genuine.get(), nullptr).isEmpty()) << "from another process";

    struct Case { const char* name; QByteArray bytes; };
    const TREE_NODE_INFO* live = treenode::RecordOf(n1);
    // Six bytes end in the middle of the column number. In the last case one bad entry makes the
    // whole list fail, including the live record before it.
    const Case cases[] = {
        {"bad value", EncodedEntry(qlonglong(0x1000))},
        {"text value", EncodedEntry(QString("hello"))},
        {"no record", EncodedEntry(QVariant())},
        {"truncated", EncodedEntry(qlonglong(reinterpret_cast<quintptr>(live))).left(6)},
        {"live then bad", EncodedEntry(qlonglong(reinterpret_cast<quintptr>(live))) + EncodedEntry(qlonglong(8))},
    };
    for (const Case& row : cases) {
        QMimeData forged;
        forged.setData(kListFormat, row.bytes);
        EXPECT_TRUE(dropdata::NodeRecords(&forged, &m_source).isEmpty()) << row.name;
    }
    // The same helper with one live address is accepted, so the refusals above come from the
    // content and not from the way it was encoded.
    QMimeData good;
    good.setData(kListFormat, EncodedEntry(qlonglong(reinterpret_cast<quintptr>(live))));
    EXPECT_EQ(dropdata::NodeRecords(&good, &m_source).size(), 1);
}

// The encoded bytes outlive the row and still hold the address of its freed record, so the address
// has to be checked at the drop, not when the drag starts.
TEST_F(DropDataTest, RecordOfDeletedItemIsRefused)
{
    std::unique_ptr<QMimeData> data(m_model.mimeData({treetest::FindRow(m_model, "Deep cam")}));
    m_model.slot_DelDevice(4, 9);
    EXPECT_TRUE(dropdata::NodeRecords(data.get(), &m_source).isEmpty());
}

// The payload answers to "mydata" but does not list it among its formats. The pointer comes from
// the payload object itself: a plain QMimeData with eight bytes under the same name gives null.
TEST(MyMimeDataTest, ObjectOnlyFromOwnPayloadOfThisProcess)
{
    int object = 5;
    QWidget source;
    MyMimeData mine;
    mine.SetData(&object);
    EXPECT_TRUE(mine.hasFormat("mydata"));
    EXPECT_FALSE(mine.formats().contains("mydata"));
    EXPECT_FALSE(mine.hasFormat("text/plain"));
    EXPECT_EQ(dropdata::DraggedObject(&mine, &source), &object);
    EXPECT_EQ(dropdata::DraggedObject(&mine, nullptr), nullptr);

    QMimeData forged;
    forged.setData("mydata", QByteArray(8, '\x7f'));
    EXPECT_EQ(dropdata::DraggedObject(&forged, &source), nullptr);
}

// The source must be another QMyTreeWidget. The tree itself, a plain QTreeWidget and a null source
// are all turned down.
TEST(MyTreeWidgetTest, AcceptsMovesOnlyFromAnotherTree)
{
    QMyTreeWidget tree;
    QMyTreeWidget other;
    QTreeWidget plain;
    EXPECT_TRUE(tree.acceptDrops());
    EXPECT_FALSE(tree.AcceptsDragFrom(&tree));
    EXPECT_TRUE(tree.AcceptsDragFrom(&other));
    EXPECT_FALSE(tree.AcceptsDragFrom(&plain));
    EXPECT_FALSE(tree.AcceptsDragFrom(nullptr));

    // A drag that did not start in this process has no source.
    MyMimeData data;
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&tree, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// The pointer is kept as a 64-bit integer under role 5 of column 0; an item without it gives null.
// The test value needs 39 bits, and cut to 32 it would come back as 0x12345678. It is compared,
// never dereferenced.
TEST(MyTreeWidgetTest, DragObjectKeepsAllPointerBits)
{
    QTreeWidgetItem item;
    EXPECT_EQ(QMyTreeWidget::DragObject(&item), nullptr);
    const quintptr high = quintptr(0x7f12345678);  // does not fit 32 bits
    item.setData(0, 5, qlonglong(high));
    EXPECT_EQ(QMyTreeWidget::DragObject(&item), reinterpret_cast<void*>(high));
    std::unique_ptr<MyMimeData> payload(QMyTreeWidget::DragPayload(&item));
    EXPECT_EQ(payload->GetData(), reinterpret_cast<void*>(high));
    EXPECT_EQ(payload->text(), "sssss");
    EXPECT_TRUE(payload->hasFormat("mydata"));
}

// The event goes to the viewport because visualItemRect uses viewport coordinates. The signal
// carries the item and its column, here 0.
TEST(MyTreeWidgetTest, RightPressReportsCurrentItem)
{
    QMyTreeWidget tree;
    auto* item = new QTreeWidgetItem(&tree, {"row"});
    tree.resize(200, 200);
    tree.show();
    QSignalSpy right(&tree, &QMyTreeWidget::RclickDeviceTree);
    const QPoint where = tree.visualItemRect(item).center();
    QMouseEvent press(QEvent::MouseButtonPress, where, tree.viewport()->mapToGlobal(where), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &press);
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right.at(0).at(0).value<QTreeWidgetItem*>(), item);
    EXPECT_EQ(right.at(0).at(1).toInt(), 0);
}

}  // namespace
