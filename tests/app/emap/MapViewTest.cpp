// The map view offscreen: loading and switching maps, zoom by slider and wheel, panning, drops
// sent as synthetic drop events, the back-link refusal and alarm routing with its counts.
#include "app/emap/MapView.h"

#include "app/core/DataCenter.h"
#include "app/emap/EmapConstants.h"
#include "app/emap/ListWidgetWithDrag.h"
#include "app/emap/MapControlPanel.h"
#include "app/emap/MapDocument.h"
#include "app/emap/MapKey.h"
#include "app/emap/MapLabelItem.h"
#include "app/emap/MapScene.h"
#include "app/emap/MyListWidgetItem.h"
#include "app/emap/Thumbnail.h"
#include "app/widgets/models/MyMimeData.h"
#include "app/widgets/models/TreeNodeInfo.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardItemModel>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace {

// A view whose synthetic drops count as drags that started in `source`. Qt delivers a drop
// only to the target of a running drag, so the test hands the event to the handler itself.
class TestView : public CMapView {
public:
    using CMapView::CMapView;
    using CMapView::dropEvent;
    // Left null, a drop counts as one from outside the process and adds nothing. A test sets it to
    // the widget the drag should have started in.
    const QObject* source = nullptr;

protected:
    const QObject* dropSource(const QDropEvent*) const override { return source; }
};

// Maps 10001 (1000 x 750, device 1's channels and a link to 10002), 10002 (800 x 600, a link
// back to 10001 and device 4's alarm input 0), 10003 (its picture is missing).
const char* kMaps =
    "<EMAPDATA><GlobalID id=\"10003\"/><IMGINFO>"
    "<IMG id=\"10001\" name=\"Hall\" image=\"hall.png\"/>"
    "<IMG id=\"10002\" name=\"Yard\" image=\"yard.png\"/>"
    "<IMG id=\"10003\" name=\"Gone\" image=\"gone.png\"/>"
    "</IMGINFO><MAPINFO>"
    "<SCENE id=\"10001\"><IDEV id=\"1\" channel=\"0\" channelType=\"1\" posx=\"100\" posy=\"50\"/>"
    "<IDEV id=\"1\" channel=\"2\" channelType=\"1\" posx=\"300\" posy=\"200\"/></SCENE>"
    "<SCENE id=\"10002\"><IIMG id=\"10001\" name=\"Hall\" posx=\"5\" posy=\"5\"/>"
    "<IDEV id=\"4\" channel=\"0\" channelType=\"0\" posx=\"600\" posy=\"400\"/></SCENE>"
    "<SCENE id=\"10003\"/>"
    "</MAPINFO></EMAPDATA>";

// The view works on the elements of `doc` itself: removing a map through the view shrinks
// doc.Scenes(). Members are destroyed in reverse order, so the view goes before the document it
// works on, and the document before the loaded data center.
class MapViewTest : public ::testing::Test {
protected:
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    emap::CMapDocument doc;
    std::unique_ptr<TestView> view;

    // Pictures and map.info must be on disk before the document and the view load them. gone.png
    // is never written, which makes map 10003 unloadable. The view is 800 wide, so the 1000-wide
    // hall picture gives an overview ratio of 1000 / 800 = 1.25 at zoom 50.
    void SetUp() override
    {
        loaded = std::make_unique<coretest::LoadedDataCenter>(*CDataCenter::GetInstance());
        Picture("hall.png", 1000, 750);
        Picture("yard.png", 800, 600);
        loaded->Tree().Write(QStringLiteral("User/admin/maps/map.info"), kMaps);
        ASSERT_TRUE(doc.Load(loaded->Tree().Path(QStringLiteral("User/admin"))));
        view = std::make_unique<TestView>(false);
        view->resize(800, 600);
        view->loadMaps(doc.MapsElement(), doc.SourcesElement());
    }

    void Picture(const char* name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::gray);
        const QString path = loaded->Tree().Write(QStringLiteral("User/admin/maps/") + name, "");
        ASSERT_TRUE(image.save(path, "PNG"));
    }

    // The map must be loaded: value() gives null for an unknown id, and the result is dereferenced
    // at once. An unknown key gives a null item.
    CMapLabelItem* HotPoint(int map, int key) const
    {
        return static_cast<CMapLabelItem*>(view->scenes().value(map)->items().value(key));
    }

    // One notch of an ordinary wheel is 120. The event goes to the viewport, where a scroll area
    // takes its wheel input, and sendEvent returns only after handling, so the zoom can be read
    // straight away.
    void Wheel(int delta)
    {
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &wheel);
    }

    void Drop(QMimeData* data, QPoint at = QPoint(400, 300))
    {
        QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        view->dropEvent(&drop);
    }
};

TEST_F(MapViewTest, LoadsEveryLoadableMapAndShowsNone)
{
    EXPECT_EQ(view->scenes().keys(), (QList<int>{10001, 10002}));
    EXPECT_EQ(view->currentScene(), nullptr);
    EXPECT_EQ(view->scene(), nullptr);
    view->showScene(10001);
    ASSERT_NE(view->currentScene(), nullptr);
    EXPECT_EQ(view->currentScene()->id(), 10001);
    EXPECT_EQ(view->viewCenter(), QPoint(500, 375));
    EXPECT_EQ(view->thumbnail()->dots().size(), 2);
}

TEST_F(MapViewTest, ZoomBySliderNeedsAPicture)
{
    // This local view hides the fixture's and has no maps, so its zoom must stay at 50 and its
    // scale at 1 whatever the slider says. The fixture's view is reached through `this->`.
    auto view = std::make_unique<CMapView>(false);
    view->resize(800, 600);
    view->panel()->slider->setValue(58);
    EXPECT_EQ(view->zoom(), 50.0);
    EXPECT_DOUBLE_EQ(view->transform().m11(), 1.0);

    this->view->showScene(10001);
    QSignalSpy zoomed(this->view.get(), &CMapView::zoomChanged);
    this->view->panel()->slider->setValue(58);
    // The scale is 1.125 to the power of zoom - 50, so 58 gives 1.125^8, about 2.566, and 50 gives
    // 1.
    EXPECT_NEAR(this->view->transform().m11(), std::pow(1.125, 8), 1e-9);
    EXPECT_NEAR(this->view->transform().m11(), 2.566, 1e-3);
    // The ratio is the scaled picture width over the view width: about 2566 / 800 = 3.21.
    EXPECT_NEAR(this->view->thumbnail()->ratio(), 1000 * std::pow(1.125, 8) / 800, 1e-9);
    this->view->panel()->slider->setValue(50);
    EXPECT_NEAR(this->view->transform().m11(), 1.0, 1e-9);
    EXPECT_NEAR(this->view->thumbnail()->ratio(), 1.25, 1e-9);
    EXPECT_EQ(zoomed.count(), 2);
    this->view->panel()->larger->click();
    EXPECT_EQ(this->view->zoom(), 51.0);
    this->view->panel()->smaller->click();
    this->view->panel()->smaller->click();
    EXPECT_EQ(this->view->zoom(), 49.0);
}

TEST_F(MapViewTest, WheelStepsTheZoom)
{
    view->showScene(10001);
    struct Row {
        int delta;
        double zoom;
    };
    // Each 120 up takes one off the zoom and each 120 down adds one, with the result cut to a
    // whole number: 60 gives 49.5, so 49, and -60 gives 50.5, so 50.
    const Row rows[] = {{120, 49}, {60, 49}, {-60, 50}, {-120, 51}, {-240, 52}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.delta);
        view->panel()->slider->setValue(50);
        Wheel(row.delta);
        EXPECT_EQ(view->zoom(), row.zoom);
    }
}

TEST_F(MapViewTest, ArrowsMoveTheRememberedCentre)
{
    view->showScene(10001);
    struct Row {
        QToolButton* CMapControlPanel::*button;
        QPoint centre;
    };
    // The rows build on each other, starting from the centre (500, 375) that showScene sets. Right
    // takes 50 off x and left puts it back; up takes 50 off y and down puts it back.
    const Row rows[] = {
        {&CMapControlPanel::right, QPoint(450, 375)},
        {&CMapControlPanel::left, QPoint(500, 375)},
        {&CMapControlPanel::up, QPoint(500, 325)},
        {&CMapControlPanel::down, QPoint(500, 375)},
    };
    for (const Row& row : rows) {
        (view->panel()->*row.button)->click();
        EXPECT_EQ(view->viewCenter(), row.centre);
    }
}

TEST_F(MapViewTest, AReleaseReadsTheCentreBackFromTheView)
{
    view->showScene(10001);
    view->panel()->slider->setValue(58);
    const QPointF before = view->mapToScene(view->viewport()->rect().center());
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + 100);
    // Press and release are at the same point, so the shift comes from the scroll bar alone and
    // the release has to read the centre from the view.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &release);
    // 100 view pixels at zoom 58 are about 39 scene units.
    EXPECT_NEAR(view->viewCenter().x() - before.x(), 100 / std::pow(1.125, 8), 1.5);
    EXPECT_EQ(view->viewCenter(), view->mapToScene(view->viewport()->rect().center()).toPoint());
}

TEST_F(MapViewTest, DroppedTreeNodesBecomeHotPoints)
{
    view->showScene(10001);
    QStandardItemModel model;
    // A device node becomes the hot point of its channel 0. Its last argument is 0 here, yet the
    // new element gets channelType 1.
    auto* device = new CTreeNodeItem(treenode::kNodeDevice, 2, 0, 0);
    auto* alarm = new CTreeNodeItem(treenode::kNodeChannel, 3, 1, 0);
    auto* again = new CTreeNodeItem(treenode::kNodeChannel, 1, 0, 1);
    auto* gone = new CTreeNodeItem(treenode::kNodeChannel, 99, 0, 1);
    // A key is device * 1024 + type * 512 + channel, so a channel must stay below 512. This one
    // would give 1024 + 512 + 512 = 2048, the key of alarm input 0 of device 2.
    auto* wide = new CTreeNodeItem(treenode::kNodeChannel, 1, 512, 1);
    model.appendRow({device});
    model.appendRow({alarm});
    model.appendRow({again});
    model.appendRow({gone});
    model.appendRow({wide});
    QWidget tree;
    QSignalSpy changed(view.get(), &CMapView::mapChanged);

    std::unique_ptr<QMimeData> foreign(model.mimeData({device->index()}));
    Drop(foreign.get());
    EXPECT_EQ(view->currentScene()->items().size(), 2) << "a drag from outside the process";

    view->source = &tree;
    std::unique_ptr<QMimeData> data(model.mimeData({device->index(), alarm->index(), again->index(), gone->index(), wide->index()}));
    Drop(data.get());
    // One signal for each hot point added, here the device and the alarm input; refused nodes and
    // the foreign drop send none.
    EXPECT_EQ(changed.count(), 2);
    const QPoint at = view->mapToScene(QPoint(400, 300)).toPoint();
    EXPECT_EQ(view->currentScene()->items().keys(),
              (QList<int>{1024 + 512, 1024 + 512 + 2, 2 * 1024 + 512, 3 * 1024 + 1}));
    const TiXmlElement* added = static_cast<CMapLabelItem*>(view->currentScene()->items().value(2 * 1024 + 512))->element();
    EXPECT_STREQ(added->Attribute("channel"), "0");
    EXPECT_STREQ(added->Attribute("channelType"), "1");
    EXPECT_EQ(emap::AttributeNumber(added, "posx"), at.x());
    EXPECT_EQ(emap::AttributeNumber(added, "posy"), at.y());
}

TEST_F(MapViewTest, DroppedPicturesLinkMapsButNeverBackAgain)
{
    CListWidgetWithDrag list;
    auto* yard = new CMyListWidgetItem(QIcon(), QStringLiteral("Yard"), &list);
    yard->setElement(doc.FindSource(10002));
    auto* hall = new CMyListWidgetItem(QIcon(), QStringLiteral("Hall"), &list);
    hall->setElement(doc.FindSource(10001));
    CMyListWidgetItem stray(QIcon(), QStringLiteral("Stray"));
    stray.setElement(doc.FindSource(10002));
    view->source = &list;

    // Map 10002 already links to 10001, so 10001 may not link back.
    view->showScene(10001);
    MyMimeData back;
    back.SetData(yard);
    Drop(&back);
    // The key of a link is the id of the map it leads to, times 1024.
    EXPECT_FALSE(view->currentScene()->items().contains(10002 * 1024));

    // Removing 10002 takes its link to 10001 away, so the drop refused before is no longer a back
    // link. A removal leaves no map shown, hence the showScene after it.
    view->showScene(10002);
    view->removeScene(10002);
    view->showScene(10001);
    MyMimeData notInList;
    notInList.SetData(&stray);
    Drop(&notInList);
    // No back link stands in the way now, so this refusal comes from the item not being in the
    // source list.
    EXPECT_FALSE(view->currentScene()->items().contains(10002 * 1024));
    Drop(&back);
    ASSERT_TRUE(view->currentScene()->items().contains(10002 * 1024));
    EXPECT_STREQ(HotPoint(10001, 10002 * 1024)->element()->Attribute("name"), "Yard");
    // The picture's own record is untouched.
    EXPECT_EQ(doc.FindSource(10002)->Attribute("posx"), nullptr);
}

TEST_F(MapViewTest, RemovingAMapTakesItsSceneElement)
{
    view->showScene(10002);
    view->removeScene(10002);
    EXPECT_EQ(view->currentScene(), nullptr);
    EXPECT_EQ(view->thumbnail()->size(), QSize(15, 15));
    EXPECT_FALSE(view->scenes().contains(10002));
    // Of the document's three scenes 10001 and 10003 remain, the latter although the view could
    // not load it.
    EXPECT_EQ(doc.Scenes().size(), 2u);
}

TEST_F(MapViewTest, RemovingTheLastLoadedMapLeavesNoPictureBehind)
{
    // Loading left the picture of 10002 set up, though no map is shown.
    view->removeScene(10002);
    view->panel()->slider->setValue(60);
    EXPECT_EQ(view->zoom(), 50.0);
    view->showScene(10001);
    // Not 60 again: a QSlider signals only a change of value, so repeating the refused one might
    // reach no handler.
    view->panel()->slider->setValue(61);
    EXPECT_EQ(view->zoom(), 61.0);
    EXPECT_NEAR(view->transform().m11(), std::pow(1.125, 11), 1e-9);
}

TEST_F(MapViewTest, AlarmsBlinkAndSwitchMaps)
{
    // HotPointKey takes device, type, channel, whereas on_emapAlarm takes device, channel, type.
    const int video0 = emap::HotPointKey(1, 1, 0);
    const int video2 = emap::HotPointKey(1, 1, 2);
    const int alarm4 = emap::HotPointKey(4, 0, 0);
    struct Step {
        const char* name;
        ulong dev;
        int channel;
        // -1 takes in every point of the device whatever the channel says: the stop below brings
        // 10001 from 2 alarms to 0.
        int type;
        int status;
        int shown;  // map id shown afterwards, 0 none
        int hall;   // alarms in progress on 10001
        int yard;   // and on 10002
    };
    // The rows run in order, each on the state the one before left. A repeated start is not
    // counted twice, and a stop without a start does not take the count below 0. Stops leave the
    // shown map in place. A start for a point on no map clears the view but keeps the counts.
    const Step steps[] = {
        {"start on a map while none is shown", 1, 0, 1, 1, 10001, 1, 0},
        {"the same start again", 1, 0, 1, 1, 10001, 1, 0},
        // The newest alarm takes the view, also while the map shown has alarms of its own.
        {"start elsewhere while this map alarms", 4, 0, 0, 1, 10002, 1, 1},
        {"stop on the map shown", 4, 0, 0, 0, 10002, 1, 0},
        {"start there again", 4, 0, 0, 1, 10002, 1, 1},
        {"start of a point on no map", 7, 0, 1, 1, 0, 1, 1},
        {"start of another point on the first map", 1, 2, 1, 1, 10001, 2, 1},
        {"every point of device 1", 1, 0, -1, 0, 10001, 0, 1},
        {"unmatched stop", 1, 0, 1, 0, 10001, 0, 1},
        {"stop on the other map", 4, 0, 0, 0, 10001, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        view->on_emapAlarm(step.dev, step.channel, step.type, step.status);
        EXPECT_EQ(view->currentScene() != nullptr ? view->currentScene()->id() : 0, step.shown);
        EXPECT_EQ(view->scenes().value(10001)->alarmCount(), step.hall);
        EXPECT_EQ(view->scenes().value(10002)->alarmCount(), step.yard);
    }
    // Id 0 means no blink timer is running; the stops reached the point on 10002 too, though 10001
    // was shown.
    EXPECT_EQ(HotPoint(10001, video0)->timerId(), 0);
    EXPECT_EQ(HotPoint(10001, video2)->timerId(), 0);
    EXPECT_EQ(HotPoint(10002, alarm4)->timerId(), 0);
}

TEST_F(MapViewTest, AnAlarmSwitchCentresOnTheHotPoint)
{
    view->on_emapAlarm(1, 2, 1, 1);
    // This is the hot point's own position in the map data, not the picture's middle (500, 375)
    // that showScene alone would give.
    EXPECT_EQ(view->viewCenter(), QPoint(300, 200));
    EXPECT_NE(HotPoint(10001, emap::HotPointKey(1, 1, 2))->timerId(), 0);
}

}  // namespace
