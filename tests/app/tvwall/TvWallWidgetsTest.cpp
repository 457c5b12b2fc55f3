// The resizable frame, the monitor canvas with its monitors, and the wall view with TVWall.xml,
// offscreen.
#include "app/core/AppContext.h"
#include "app/tvwall/FormResizer.h"
#include "app/tvwall/GridPanel.h"
#include "app/tvwall/GridPanelItem.h"
#include "app/tvwall/MyLabel.h"
#include "app/tvwall/SizeHandleRect.h"
#include "app/tvwall/TVWall.h"
#include "app/widgets/models/TreeNodeInfo.h"
#include "tests/app/tvwall/TvWallFixture.h"
#include "tests/app/widgets/WidgetEvents.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFrame>
#include <QLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

using namespace widgettest;
using tvwalltest::TvWallWorld;

// Plays one full left-button drag on w, with both points in w's own coordinates. Each of the three
// events is handled before the next is sent, so the widget sees an ordinary press, move, release
// order.
void Drag(QWidget* w, QPoint from, QPoint to)
{
    Press(w, from);
    Move(w, to, Qt::LeftButton);
    Release(w, to);
}

// Drags the handle at `position` by `delta`.
void DragHandle(FormResizer& resizer, int position, QPoint delta)
{
    // The handles are indexed clockwise from the top-left corner: 0 is top-left, 2 top-right, 4
    // bottom-right, 6 bottom-left. Pressing at (5, 5) and moving to (5, 5) + delta makes the
    // distance travelled exactly delta.
    SizeHandleRect* handle = resizer.sizeHandles()[position];
    Press(handle, QPoint(5, 5));
    Move(handle, QPoint(5, 5) + delta, Qt::LeftButton);
    Release(handle, QPoint(5, 5) + delta);
}

TREE_NODE_INFO Node(int id, int type = 1, int channel = 0)
{
    TREE_NODE_INFO node;
    // Zeroing comes first, so the fields that are not set below hold zero instead of stack
    // garbage. It must stay ahead of the assignments or it would wipe them.
    std::memset(&node, 0, sizeof node);
    node.type = type;
    node.id = id;
    node.channel = channel;
    return node;
}

// Sends the release alone, straight to w. No key press comes before it and w needs no keyboard
// focus, so only code that reacts to the release can answer.
void KeyRelease(QWidget* w, int key)
{
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

TEST(ShippedMonitorPicturesTest, TheRunTreeHasTheMonitorsButtonPictures)
{
    const char* stage = std::getenv("TAVREN_STAGE_DIR");
    // The folder comes from the environment, so a run without the variable stops here, before the
    // null pointer reaches the path below.
    ASSERT_NE(stage, nullptr);
    CAppContext context(QString::fromLocal8Bit(stage) + QStringLiteral("/bin"));
    for (const char* name : {"div1", "div4", "close_gray"})
        EXPECT_FALSE(QPixmap(context.GetIconPath(QLatin1String(name), QStringLiteral("MainWnd"))).isNull()) << name;
}

TEST(FormResizerTest, OnlyRightAndBottomHandlesResize)
{
    struct Row {
        int position;
        QPoint delta;
        QSize size;
    };
    // Every row starts from 200 x 100 and lists the size after the drag. For position 6 a delta of
    // (-20, 30) leaves the width at 200 and makes the height 100 + 30 = 130, since the left edge
    // does not resize.
    const Row rows[] = {
        {3, {37, 12}, {237, 100}},  // right: width only
        {4, {10, 20}, {210, 120}},  // bottom-right: both
        {6, {-20, 30}, {200, 130}}, // bottom-left: height only
        {2, {15, -9}, {215, 100}},  // top-right: width only
        {0, {-30, -30}, {200, 100}},
        {1, {0, -30}, {200, 100}},
        {7, {-30, 0}, {200, 100}},
    };
    for (const Row& row : rows) {
        // A new resizer for each row brings back the starting size and gives the spy a count of
        // zero.
        FormResizer resizer;
        resizer.resize(200, 100);
        QSignalSpy released(&resizer, &FormResizer::formWindowSizeChanged);
        DragHandle(resizer, row.position, row.delta);
        EXPECT_EQ(resizer.size(), row.size) << row.position;
        // The signal is tied to a real change: a drag that leaves 200 x 100 as it was emits
        // nothing, and one that resizes emits once for the whole drag.
        EXPECT_EQ(released.count(), row.size == QSize(200, 100) ? 0 : 1) << row.position;
    }
}

TEST(FormResizerTest, MaximumBoundsTheDragAndHostingReplacesTheWidget)
{
    FormResizer resizer;
    resizer.resize(200, 100);
    resizer.setMaximumSize(220, 1000);
    // The drag asks for 200 + 80 = 280, and the maximum width cuts it to 220.
    DragHandle(resizer, 3, {80, 0});
    EXPECT_EQ(resizer.width(), 220);

    auto* a = new QWidget(&resizer);
    auto* b = new QWidget(&resizer);
    // Hosting moves the widget into the inner frame and its layout. The second call takes a out of
    // the layout but leaves it a child of the frame, so it is not deleted by the swap and still
    // goes away with the frame.
    resizer.setFormWindow(a);
    resizer.setFormWindow(b);
    EXPECT_EQ(resizer.formWindow(), b);
    QLayout* inner = resizer.innerFrame()->layout();
    ASSERT_EQ(inner->count(), 1);
    EXPECT_EQ(inner->itemAt(0)->widget(), b);
    EXPECT_EQ(a->parent(), resizer.innerFrame());  // still alive
}

// Gives each test a wall with an empty canvas and a way to draw on it. Members are built in the
// order written: world exists before the wall, and canvas can be read from the wall only once that
// is built. Teardown runs backwards, so the wall goes before the world.
class CanvasTest : public ::testing::Test {
protected:
    TvWallWorld world;
    CTVWall wall;
    CGridPanel* canvas = wall.canvas();

    // Draws a monitor by dragging between two grid cells and returns it, or nullptr when the
    // canvas refused it. A refusal shows as an unchanged item count; otherwise the new monitor is
    // found by its top-left corner.
    CGridPanelItem* Draw(QPoint fromCell, QPoint toCell)
    {
        const int before = canvas->items().size();
        // Cells are 20 pixels wide, and the extra 3 pixels put both ends inside a cell, so the
        // canvas has to snap them. Cells (0, 0) to (3, 3) become a drag from (3, 3) to (63, 63).
        Drag(canvas, fromCell * 20 + QPoint(3, 3), toCell * 20 + QPoint(3, 3));
        if (canvas->items().size() == before)
            return nullptr;
        for (CGridPanelItem* item : canvas->items().keys()) {
            if (item->geometry().topLeft() == fromCell * 20)
                return item;
        }
        return nullptr;
    }
};

TEST_F(CanvasTest, AShownMonitorsHandlesShowOnlyWhilePressedInEditMode)
{
    // A child counts as visible only when its ancestors are shown, so without this the handle
    // counts below would stay 0 whatever the monitor did.
    wall.show();
    CGridPanelItem* monitor = Draw({0, 0}, {3, 3});
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(monitor->isVisible());
    EXPECT_EQ(monitor->formWindow()->parent(), monitor->innerFrame());
    const auto handlesShown = [monitor] {
        // Counts afresh on each call, so the same lambda can be asked before the press, after it
        // and after edit mode ends.
        return std::count_if(monitor->sizeHandles().cbegin(), monitor->sizeHandles().cend(),
                             [](const SizeHandleRect* handle) { return handle->isVisible(); });
    };
    EXPECT_EQ(handlesShown(), 0);
    Press(monitor, QPoint(30, 5));
    Release(monitor, QPoint(30, 5));
    EXPECT_EQ(handlesShown(), 8);
    wall.changeEditMode(false);
    EXPECT_EQ(handlesShown(), 0);
}

TEST_F(CanvasTest, DrawingMonitorsOnTheGrid)
{
    CGridPanelItem* first = Draw({0, 0}, {3, 3});
    ASSERT_NE(first, nullptr);
    // Three cells of 20 pixels plus the closing grid line give 3 * 20 + 1 = 61. The monitor covers
    // x = 0 to 60, and so a neighbour starting at cell 3 shares one pixel column with it and is
    // still accepted.
    EXPECT_EQ(first->geometry(), QRect(0, 0, 61, 61));
    EXPECT_EQ(Draw({0, 0}, {2, 5}), nullptr);  // three cells wide
    EXPECT_NE(Draw({3, 0}, {6, 3}), nullptr);  // shares x = 60
}

TEST_F(CanvasTest, OverlapAndMovesAndResizes)
{
    CGridPanelItem* a = Draw({0, 0}, {3, 3});
    ASSERT_NE(a, nullptr);
    // This would span x = 40 to 100 and cover a from 40 to 60, which is more than a shared border
    // line, so the canvas refuses it.
    EXPECT_EQ(Draw({2, 0}, {5, 3}), nullptr);
    CGridPanelItem* b = Draw({10, 0}, {13, 3});
    ASSERT_NE(b, nullptr);

    QRect request(47, 33, 61, 61);
    // A requested position is rounded down to the grid, not to the nearest line: 47 becomes 40 and
    // 33 becomes 20, while the size stays 61 x 61.
    emit a->needMoveTo(a, request);
    EXPECT_EQ(a->geometry(), QRect(40, 20, 61, 61));
    QRect onto(60, 20, 61, 61);
    emit b->needMoveTo(b, onto);
    EXPECT_EQ(b->geometry(), QRect(200, 0, 61, 61)) << "moving onto a neighbour leaves it in place";

    // A new size is rounded down to whole cells, 95 to 80 and 70 to 60, with no extra pixel for
    // the closing line. The widget and the stored rectangle must agree afterwards, since later
    // refusals fall back on the stored one.
    canvas->itemChangeGeometry(a, a->geometry(), QRect(40, 20, 95, 70));
    EXPECT_EQ(a->geometry(), QRect(40, 20, 80, 60));
    EXPECT_EQ(canvas->storedRect(a), QRect(40, 20, 80, 60));
    // The widget is enlarged first, as a handle drag would do, and the canvas is told afterwards.
    // The new right edge passes x = 200, where b begins. The old rectangle handed over is empty,
    // so the size that returns can only come from the canvas's own record.
    a->setGeometry(40, 20, 200, 61);
    canvas->itemChangeGeometry(a, QRect(), a->geometry());
    EXPECT_EQ(a->geometry(), QRect(40, 20, 80, 60)) << "resizing over a neighbour restores the stored size";
}

TEST_F(CanvasTest, DeletingMonitors)
{
    CGridPanelItem* a = Draw({0, 0}, {3, 3});
    ASSERT_NE(a, nullptr);
    wall.changeEditMode(false);
    Release(a->closeButton(), QPoint(2, 2));
    // Running the queued deletions before counting matters: a removal that was merely postponed
    // would otherwise go unnoticed here.
    RunDeferredDeletes();
    EXPECT_EQ(canvas->items().size(), 1) << "the close button is inert outside edit mode";
    // The Delete key works with edit mode still off, unlike the close button.
    KeyRelease(a, Qt::Key_Delete);
    RunDeferredDeletes();
    EXPECT_TRUE(canvas->items().isEmpty());

    wall.changeEditMode(true);
    CGridPanelItem* b = Draw({0, 0}, {3, 3});
    ASSERT_NE(b, nullptr);
    Release(b->closeButton(), QPoint(2, 2));
    RunDeferredDeletes();
    EXPECT_TRUE(canvas->items().isEmpty());
}

TEST_F(CanvasTest, ScreensMessagesAndFocus)
{
    CGridPanelItem* a = Draw({0, 0}, {5, 5});
    ASSERT_NE(a, nullptr);
    a->setMessage(QStringLiteral("x"), 1);
    // Screens are numbered 0 to 3, so 4 and -1 fall just outside on either side. Such a message
    // must be dropped and not land on another screen.
    for (int screen : {4, -1})
        a->setMessage(QStringLiteral("bad"), screen);
    EXPECT_EQ(a->screen(1)->text(), QStringLiteral("x"));
    for (int i : {0, 2, 3})
        EXPECT_NE(a->screen(i)->text(), QStringLiteral("bad"));

    // Type 0 means a single screen with nothing to switch, so the button is disabled as well as
    // unchecked. Type 4 brings back four screens and checks it.
    a->setScreenType(0);
    EXPECT_FALSE(a->divButton()->isEnabled());
    EXPECT_FALSE(a->divButton()->isChecked());
    EXPECT_EQ(a->screenCount(), 1);
    a->setScreenType(4);
    EXPECT_EQ(a->screenCount(), 4);
    EXPECT_TRUE(a->divButton()->isChecked());

    QSignalSpy focused(canvas, &CGridPanel::channelFocused);
    Press(a->screen(2), QPoint(3, 3));
    EXPECT_EQ(focused.count(), 0) << "edit mode";
    wall.changeEditMode(false);
    Press(a->screen(2), QPoint(3, 3));
    ASSERT_EQ(focused.count(), 1);
    // The signal's second argument is the index of the pressed screen.
    EXPECT_EQ(focused.at(0).at(1).toInt(), 2);
}

TEST_F(CanvasTest, BindingDecodersByDrop)
{
    world.online(7, 4);
    CGridPanelItem* a = Draw({0, 0}, {3, 3});
    CGridPanelItem* b = Draw({5, 0}, {8, 3});
    ASSERT_TRUE(a != nullptr && b != nullptr);
    TREE_NODE_INFO camera = Node(1);
    TREE_NODE_INFO hall = Node(7);
    EXPECT_FALSE(a->acceptsNodes({&camera}));
    // The valid node comes first on purpose: one unsuitable node anywhere in the list rejects the
    // whole drop.
    EXPECT_FALSE(a->acceptsNodes({&hall, &camera}));
    EXPECT_TRUE(a->acceptsNodes({&hall}));

    QSignalSpy screens(&wall, &CTVWall::screenNumChanged);
    a->dropNodes({&hall});
    EXPECT_EQ(a->title(), QStringLiteral("Hall"));
    EXPECT_EQ(a->devId(), 7u);
    EXPECT_EQ(a->screenCount(), 4);
    EXPECT_EQ(wall.decoderItems().value(7), a);
    // Binding changes the number of screens to four, yet the signal stays silent. It reports a
    // click on the button, as the end of this test shows.
    EXPECT_EQ(screens.count(), 0);

    world.answer = 0;  // Cancel: nothing changes
    b->dropNodes({&hall});
    ASSERT_EQ(world.prompts.size(), 1u);
    EXPECT_EQ(world.prompts[0].text, QStringLiteral("TVWall.This device has been occupied by other window!"));
    EXPECT_EQ(wall.decoderItems().value(7), a);
    EXPECT_EQ(b->devId(), 0u);

    world.answer = 1;  // OK moves the decoder
    // One decoder belongs to one monitor at a time. After OK the map entry points to b, and a
    // falls back to id 0 and the placeholder title.
    b->dropNodes({&hall});
    EXPECT_EQ(wall.decoderItems().value(7), b);
    EXPECT_EQ(a->title(), QStringLiteral("TVWall.No Device"));
    EXPECT_EQ(a->devId(), 0u);

    // The monitor that lost its decoder switches its view without telling anyone.
    a->divButton()->click();
    EXPECT_EQ(screens.count(), 0);
    b->divButton()->click();
    ASSERT_EQ(screens.count(), 1);
    EXPECT_EQ(screens.at(0).at(1).toInt(), 1);
}

TEST_F(CanvasTest, DeadMonitorsLeaveTheBindingMap)
{
    world.online(7, 1);
    CGridPanelItem* a = Draw({0, 0}, {3, 3});
    CGridPanelItem* b = Draw({5, 0}, {8, 3});
    TREE_NODE_INFO hall = Node(7);
    a->dropNodes({&hall});
    b->dropNodes({&hall});
    // Both monitors are removed, so the outcome does not depend on which of them held decoder 7
    // after the second drop.
    canvas->removeItem(a);
    canvas->removeItem(b);
    RunDeferredDeletes();
    EXPECT_TRUE(wall.decoderItems().isEmpty());
    CGridPanelItem* c = Draw({0, 0}, {3, 3});
    ASSERT_NE(c, nullptr);
    // The second drop above may already have asked, so the check compares with the count taken
    // here and not with zero.
    const size_t before = world.prompts.size();
    c->dropNodes({&hall});
    EXPECT_EQ(world.prompts.size(), before) << "no stale binding asks";
    EXPECT_EQ(wall.decoderItems().value(7), c);
}

// Tests loading and saving against a TVWall.xml in the world's own folder. The file does not exist
// until a test writes or saves it.
class WallFileTest : public ::testing::Test {
protected:
    TvWallWorld world;
    QString path() const { return world.folder() + QStringLiteral("/TVWall.xml"); }
    void write(const char* xml)
    {
        QFile f(path());
        // A failed ASSERT leaves only this helper, and the calling test carries on. The file is
        // closed when f goes out of scope, so its text is complete before a wall reads it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
    }
    static QList<QRect> rects(const CTVWall& wall)
    {
        QList<QRect> out;
        for (const QRegion& r : wall.canvas()->items())
            out.append(r.boundingRect());
        // The items are keyed by pointer, so their order says nothing about position. Sorting by
        // left edge makes lists comparable, provided no two monitors share the same x.
        std::sort(out.begin(), out.end(), [](const QRect& x, const QRect& y) { return x.x() < y.x(); });
        return out;
    }
};

TEST_F(WallFileTest, MissingAndBrokenFilesChangeNothing)
{
    // An entry no file contains: if it is still there after loading, the shared decoder map was
    // left alone.
    const std::map<unsigned long, unsigned long> marker{{99, 1}};
    CDataCenter::GetInstance()->SetTvWallDecoders(marker);
    CTVWall wall;
    wall.loadFromXML(path());
    EXPECT_EQ(wall.frame()->size(), QSize(800, 600));
    EXPECT_EQ(CDataCenter::GetInstance()->TvWallDecoders(), marker);

    // The text breaks off inside an attribute. Even the width of 900, which was readable, must not
    // be applied, and a copy with the .bad suffix has to be on disk afterwards.
    write("<TVWALL WIDTH=\"900\" HEIGHT=");
    wall.loadFromXML(path());
    EXPECT_EQ(wall.frame()->size(), QSize(800, 600));
    EXPECT_EQ(CDataCenter::GetInstance()->TvWallDecoders(), marker);
    EXPECT_TRUE(QFile::exists(path() + QStringLiteral(".bad")));
}

TEST_F(WallFileTest, PartialFiles)
{
    CDataCenter::GetInstance()->SetTvWallDecoders({{99, 1}});
    {
        // Well-formed XML without WIDTH is treated differently from broken XML: the size stays at
        // its default and no monitor is loaded, but the shared map is still replaced, here by an
        // empty one.
        write("<TVWALL HEIGHT=\"500\"><MONITOR LEFT=\"0\" TOP=\"0\" WIDTH=\"61\" HEIGHT=\"61\" DEVID=\"7\"/></TVWALL>");
        CTVWall wall;
        wall.loadFromXML(path());
        EXPECT_EQ(wall.frame()->size(), QSize(800, 600));
        EXPECT_TRUE(wall.canvas()->items().isEmpty());
        EXPECT_TRUE(CDataCenter::GetInstance()->TvWallDecoders().empty()) << "replaced by the wall's map";
    }
    {
        // The second monitor overlaps the first and is skipped while reading goes on. OTHER is
        // loaded because the element name is not checked. The entry without DEVID ends the
        // reading, so decoder 8 after it is not loaded although its place is free.
        write("<TVWALL WIDTH=\"900\" HEIGHT=\"500\">"
              "<MONITOR LEFT=\"0\" TOP=\"0\" WIDTH=\"61\" HEIGHT=\"61\" DEVID=\"7\"/>"
              "<MONITOR LEFT=\"40\" TOP=\"0\" WIDTH=\"61\" HEIGHT=\"61\" DEVID=\"0\"/>"
              "<OTHER LEFT=\"100\" TOP=\"0\" WIDTH=\"61\" HEIGHT=\"61\" DEVID=\"55\"/>"
              "<MONITOR LEFT=\"200\" TOP=\"0\" WIDTH=\"61\" HEIGHT=\"61\"/>"
              "<MONITOR LEFT=\"300\" TOP=\"0\" WIDTH=\"61\" HEIGHT=\"61\" DEVID=\"8\"/></TVWALL>");
        CTVWall wall;
        wall.loadFromXML(path());
        EXPECT_EQ(wall.frame()->size(), QSize(900, 500));
        EXPECT_EQ(rects(wall), (QList<QRect>{QRect(0, 0, 61, 61), QRect(100, 0, 61, 61)}));
        const std::map<unsigned long, unsigned long> ids = CDataCenter::GetInstance()->TvWallDecoders();
        EXPECT_EQ(ids.size(), 2u);
        EXPECT_EQ(ids.count(7), 1u);
        EXPECT_EQ(ids.count(55), 1u) << "an unknown id keeps its entry";
        EXPECT_EQ(ids.count(0), 0u);
    }
}

TEST_F(WallFileTest, WallSizesAreBoundedByTheFrame)
{
    // Both values are out of range: the width is cut to the frame's maximum, and the negative
    // height ends up somewhere from 1 to 100.
    write("<TVWALL WIDTH=\"100000\" HEIGHT=\"-5\"/>");
    CTVWall wall;
    wall.loadFromXML(path());
    EXPECT_EQ(wall.frame()->width(), wall.frame()->maximumWidth());
    EXPECT_GE(wall.frame()->height(), 1);
    EXPECT_LE(wall.frame()->height(), 100);
}

TEST_F(WallFileTest, RoundTrip)
{
    world.online(7, 4);
    {
        CTVWall wall;
        wall.frame()->resize(640, 480);
        // addItem takes its rectangle from the pending one, so it has to be set before each call.
        // The second monitor starts at x = 60, on the line it shares with the first.
        wall.canvas()->setPendingRect(QRect(0, 0, 61, 61));
        CGridPanelItem* a = wall.canvas()->addItem(false);
        wall.canvas()->setPendingRect(QRect(60, 0, 121, 81));
        CGridPanelItem* b = wall.canvas()->addItem(false);
        ASSERT_TRUE(a != nullptr && b != nullptr);
        TREE_NODE_INFO hall = Node(7);
        TREE_NODE_INFO dock = Node(8);
        a->dropNodes({&hall});
        b->dropNodes({&dock});
        ASSERT_TRUE(wall.savetoXML(path()));
    }
    // Emptied after saving, so the two entries counted at the end must come from loading the file.
    CDataCenter::GetInstance()->SetTvWallDecoders({});
    CTVWall back;
    back.loadFromXML(path());
    EXPECT_EQ(back.frame()->size(), QSize(640, 480));
    EXPECT_EQ(rects(back), (QList<QRect>{QRect(0, 0, 61, 61), QRect(60, 0, 121, 81)}));
    ASSERT_EQ(back.decoderItems().size(), 2);
    // Only decoder 7 was put online. It gets its four screens back, while decoder 8 keeps its
    // title and binding but shows one screen with the button disabled.
    EXPECT_EQ(back.decoderItems().value(7)->screenCount(), 4);
    CGridPanelItem* offline = back.decoderItems().value(8);
    EXPECT_EQ(offline->title(), QStringLiteral("Dock"));
    EXPECT_EQ(offline->screenCount(), 1);
    EXPECT_FALSE(offline->divButton()->isEnabled());
    EXPECT_EQ(CDataCenter::GetInstance()->TvWallDecoders().size(), 2u);
}

}  // namespace
