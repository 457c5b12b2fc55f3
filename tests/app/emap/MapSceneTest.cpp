// Hot points and map scenes offscreen: texts, geometry, blinking seen in rendered pixels, mouse
// handling with write-back, the keys that refuse duplicates, purging and removal with the
// document kept in step.
#include "app/emap/MapScene.h"

#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/emap/EmapConstants.h"
#include "app/emap/MapImageItem.h"
#include "app/emap/MapKey.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTimerEvent>

#include <memory>

namespace {

// Expected texts are looked up in the same table the items use, so the tests don't depend on the
// language that is loaded.
QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

// Stream printing drops line breaks and indents, so a whole element can be compared with a
// one-line string.
std::string Print(const TiXmlNode* node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node->Accept(&printer);
    return printer.CStr();
}

// A document whose root holds one SCENE; elements parsed from text.
struct SceneXml {
    // Owns every element the scene works on. Scenes keep pointers into this tree and write
    // positions back to it, so the tests declare it before the CMapScene, which is then destroyed
    // first.
    TiXmlDocument doc;
    explicit SceneXml(const char* text) { doc.Parse(text); }
    TiXmlElement* Scene() { return doc.RootElement(); }
};

// The local document deletes its tree on return, so a deep copy is handed out. The caller owns it
// until a scene takes it.
TiXmlElement* Parse(const char* text)
{
    TiXmlDocument doc;
    doc.Parse(text);
    return doc.RootElement()->Clone()->ToElement();
}

// Fills the shared data centre before each test and lets go of it afterwards. The device name Gate
// in the expected texts comes from this data, as no XML here holds it.
class EmapTest : public ::testing::Test {
protected:
    std::unique_ptr<coretest::LoadedDataCenter> loaded;

    void SetUp() override { loaded = std::make_unique<coretest::LoadedDataCenter>(*CDataCenter::GetInstance()); }

    void WritePicture(const QString& name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        // QImage::save creates no folders, so a small file is written first to have the maps
        // folder in place.
        loaded->Tree().Write(QStringLiteral("User/admin/maps/x"), "");
        ASSERT_TRUE(image.save(loaded->Tree().Path(QStringLiteral("User/admin/maps/") + name)));
    }
};

// Sends a mouse event of the given type to an item of a scene.
void Mouse(QGraphicsScene& scene, QGraphicsItem* item, QEvent::Type type, Qt::MouseButton button, QPointF itemPos,
           QPointF scenePos)
{
    // The event goes directly to the item, with no hit test by the scene. The item position
    // decides which part of the label is hit, such as the close mark, while the scene position
    // gives the drag distance; the two need not agree.
    QGraphicsSceneMouseEvent event(type);
    event.setButton(button);
    // Once released the button is no longer held, so the set of held buttons is empty then, as in
    // real Qt events.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    event.setPos(itemPos);
    event.setScenePos(scenePos);
    scene.sendEvent(item, &event);
}

using HotPointTextTest = EmapTest;

// A label is the device name, a colon and the channel counted from 1, so channel 2 shows as 3.
// Alarm inputs have a translated word before the number. Where no name is found, as for device 77,
// the id stands in. A missing channel shows as 0, and a missing channelType counts as an alarm
// input.
TEST_F(HotPointTextTest, TextsAndKindsFromElements)
{
    struct Row {
        const char* xml;
        QString text;
        int kind;
    };
    const Row rows[] = {
        {"<IDEV id=\"1\" channel=\"0\" channelType=\"1\"/>", QStringLiteral("Gate:1"), 1},
        {"<IDEV id=\"1\" channel=\"2\" channelType=\"0\"/>", QStringLiteral("Gate:") + Tr("Emap.Alarm Channel") + "3", 0},
        {"<IDEV id=\"2\" channel=\"0\" channelType=\"1\"/>", QStringLiteral("ddns.example:1"), 1},
        {"<IDEV id=\"77\" channel=\"4\" channelType=\"1\"/>", QStringLiteral("77:5"), 1},
        {"<IDEV id=\"1\" channelType=\"1\"/>", QStringLiteral("Gate:0"), 1},
        {"<IDEV id=\"1\" channel=\"1\"/>", QStringLiteral("Gate:") + Tr("Emap.Alarm Channel") + "2", 0},
        {"<IIMG id=\"10002\" name=\"Hall &amp; Co\"/>", Tr("Map") + ":Hall & Co", emap::kKindMapLink},
        {"<IIMG id=\"10002\"/>", Tr("Map") + ":", emap::kKindMapLink},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        // Declared before the item, so the element is destroyed after the item that points to it.
        std::unique_ptr<TiXmlElement> element(Parse(row.xml));
        std::unique_ptr<CMapLabelItem> item;
        if (std::string(element->Value()) == emap::kLinkTag)
            item = std::make_unique<CMapImageItem>(element.get(), false);
        else
            item = std::make_unique<CMapLabelItem>(element.get(), false);
        EXPECT_EQ(item->text(), row.text);
        EXPECT_EQ(item->kind(), row.kind);
    }
}

// Everything hangs on the text width w. The text spans 12 to w + 12, the close mark w + 10 to w +
// 26, and the bounding box ends at w + 30, so both are inside the area Qt repaints. In view mode
// the mark is an empty rectangle and can't be hit.
TEST_F(EmapTest, GeometryFollowsTheTextAndIgnoresZoom)
{
    std::unique_ptr<TiXmlElement> element(Parse("<IDEV id=\"1\" channel=\"0\" channelType=\"1\"/>"));
    CMapLabelItem edit(element.get(), true);
    CMapLabelItem view(element.get(), false);
    const int w = edit.textRect().width();
    ASSERT_GT(w, 0);
    EXPECT_EQ(edit.boundingRect(), QRectF(-10, -21, w + 40, 26));
    EXPECT_EQ(edit.textRect(), QRect(12, -20, w, 21));
    EXPECT_EQ(edit.closeRect(), QRect(w + 10, -18, 16, 16));
    EXPECT_EQ(view.closeRect(), QRect(0, 0, 0, 0));
    EXPECT_TRUE(edit.flags().testFlag(QGraphicsItem::ItemIgnoresTransformations));
    // Qt's own dragging stays off because the item moves itself in its mouse handling, which also
    // writes the position back; both together would move it twice.
    EXPECT_FALSE(edit.flags().testFlag(QGraphicsItem::ItemIsMovable));
    // Hits count inside the inscribed ellipse only.
    EXPECT_TRUE(edit.contains(edit.boundingRect().center()));
    EXPECT_FALSE(edit.contains(edit.boundingRect().topLeft() + QPointF(1, 1)));
}

// Counts pixels of a rendered scene close to a colour.
int CountColour(QGraphicsScene& scene, QColor colour)
{
    // The image is as large as the scene rectangle, so one scene unit is one pixel and text isn't
    // blurred by scaling.
    QImage image(scene.sceneRect().size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The painter has to finish before pixels are read, hence its own scope.
        QPainter painter(&image);
        scene.render(&painter, QRectF(), scene.sceneRect());
    }
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The margin of 40 per channel lets in slightly blended pixels from smoothed glyph
            // edges, yet keeps white, yellow and green apart.
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

TEST_F(EmapTest, BlinkingSwapsTheTextColourEveryTick)
{
    std::unique_ptr<TiXmlElement> element(Parse("<IDEV id=\"1\" channel=\"0\" channelType=\"1\"/>"));
    // The rectangle runs from -20 to 180 and from -30 to 10, which takes in the label's top left
    // corner at -10, -21 and its full height.
    QGraphicsScene scene(-20, -30, 200, 40);
    auto* item = new CMapLabelItem(element.get(), false);
    scene.addItem(item);
    EXPECT_EQ(item->textColor(), Qt::white);

    item->start();
    const int timer = item->timerId();
    ASSERT_NE(timer, 0);
    // Starting again must keep the running timer, whatever the argument. A second timer would
    // replace the stored id, and the first could then no longer be stopped.
    item->start(5);
    EXPECT_EQ(item->timerId(), timer);

    struct Tick {
        int colour;
        QColor seen;
    };
    const Tick ticks[] = {{Qt::yellow, QColor(255, 255, 0)}, {Qt::green, QColor(0, 255, 0)}, {Qt::yellow, QColor(255, 255, 0)}};
    for (const Tick& tick : ticks) {
        // Ticks are sent by hand with the item's timer id. No event loop runs in between, so the
        // real timer can't slip in a tick and upset the order yellow, green, yellow.
        QTimerEvent event(timer);
        QCoreApplication::sendEvent(item, &event);
        EXPECT_EQ(item->textColor(), tick.colour);
        EXPECT_GT(CountColour(scene, tick.seen), 0);
    }
    // Another timer's tick changes nothing.
    QTimerEvent foreign(timer + 1000);
    QCoreApplication::sendEvent(item, &foreign);
    EXPECT_EQ(item->textColor(), Qt::yellow);

    item->stop();
    EXPECT_EQ(item->timerId(), 0);
    EXPECT_EQ(item->textColor(), Qt::white);
    // Checks the pixels as well as the stored colour: stopping has to repaint the text in white,
    // not just reset the value.
    EXPECT_EQ(CountColour(scene, QColor(255, 255, 0)), 0);
    EXPECT_GT(CountColour(scene, QColor(255, 255, 255)), 0);
    // Stopping with no timer running must change nothing.
    item->stop(3);
    EXPECT_EQ(item->textColor(), Qt::white);
}

// The item starts at 10, 20. The mouse goes from 100, 100 to 130.4, 74.6, a shift of 30.4 and
// -25.4, which leads to 40.4, -5.4 and is stored as the whole numbers 40 and -5. In view mode the
// same events still report a click, but neither the element nor itemChanged may react.
TEST_F(EmapTest, MouseHandlingInEditAndViewMode)
{
    struct Row {
        const char* name;
        bool editable;
        const char* after;  // the element after press, move, release
        int moved;
    };
    const Row rows[] = {
        {"edit", true, "<IDEV id=\"1\" channel=\"0\" channelType=\"1\" posx=\"40\" posy=\"-5\" />", 1},
        {"view", false, "<IDEV id=\"1\" channel=\"0\" channelType=\"1\" posx=\"10\" posy=\"20\" />", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SceneXml xml("<SCENE id=\"10001\"><IDEV id=\"1\" channel=\"0\" channelType=\"1\" posx=\"10\" posy=\"20\" /></SCENE>");
        CMapScene scene(nullptr, row.editable);
        scene.loadItems(xml.Scene());
        // CMapScene::items() hides the QGraphicsScene function of that name and returns the hot
        // points filed by key, so the picture and unfiled items are not in it.
        auto* item = static_cast<CMapLabelItem*>(scene.items().first());
        QSignalSpy clicked(item, qOverload<>(&CMapLabelItem::Clicked));
        QSignalSpy clickedKey(item, qOverload<int>(&CMapLabelItem::Clicked));
        QSignalSpy clickedItem(&scene, qOverload<void*>(&CMapScene::itemClicked));
        QSignalSpy moved(&scene, &CMapScene::itemChanged);

        Mouse(scene, item, QEvent::GraphicsSceneMousePress, Qt::LeftButton, QPointF(0, 0), QPointF(100, 100));
        Mouse(scene, item, QEvent::GraphicsSceneMouseMove, Qt::LeftButton, QPointF(0, 0), QPointF(130.4, 74.6));
        Mouse(scene, item, QEvent::GraphicsSceneMouseRelease, Qt::LeftButton, QPointF(0, 0), QPointF(130.4, 74.6));

        EXPECT_EQ(clicked.count(), 1);
        ASSERT_EQ(clickedKey.count(), 1);
        // The arguments are id, type and channel, so the key is 1024 + 512 + 0 = 1536.
        EXPECT_EQ(clickedKey.at(0).at(0).toInt(), emap::HotPointKey(1, 1, 0));
        ASSERT_EQ(clickedItem.count(), 1);
        // The signal carries a bare void pointer, so sender and receiver must both use the address
        // of the CMapLabelItem. The item has QObject and QGraphicsItem as bases, and a pointer to
        // another base can hold a different address.
        EXPECT_EQ(clickedItem.at(0).at(0).value<void*>(), static_cast<void*>(item));
        EXPECT_EQ(moved.count(), row.moved);
        EXPECT_EQ(Print(xml.Scene()->FirstChildElement()), row.after);
    }
}

// Releasing the button writes the position and reports a move even when the distance is zero.
// Stored texts are read as whole numbers from their leading digits, so a plain click turns 0012
// into 12 and 7.9 into 7.
TEST_F(EmapTest, AClickWithoutMovingStillWritesThePosition)
{
    SceneXml xml("<SCENE id=\"10001\"><IDEV id=\"1\" channel=\"0\" channelType=\"1\" posx=\"0012\" posy=\"7.9\" /></SCENE>");
    CMapScene scene(nullptr, true);
    scene.loadItems(xml.Scene());
    auto* item = static_cast<CMapLabelItem*>(scene.items().first());
    QSignalSpy moved(item, &CMapLabelItem::itemMoved);
    Mouse(scene, item, QEvent::GraphicsSceneMousePress, Qt::LeftButton, QPointF(0, 0), QPointF(5, 5));
    Mouse(scene, item, QEvent::GraphicsSceneMouseRelease, Qt::LeftButton, QPointF(0, 0), QPointF(5, 5));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(Print(xml.Scene()->FirstChildElement()), "<IDEV id=\"1\" channel=\"0\" channelType=\"1\" posx=\"12\" posy=\"7\" />");
}

// A right press sends the plain and the key form of itemRClicked, but not the one with the item.
// The item arrives through itemClicked with its pointer instead, so code that needs the item on a
// right click must listen there. The plain itemClicked stays silent, which tells the two buttons
// apart.
TEST_F(EmapTest, RightClickReachesTheSceneAsAClickOnTheItem)
{
    SceneXml xml("<SCENE id=\"10001\"><IDEV id=\"1\" channel=\"2\" channelType=\"0\" /></SCENE>");
    CMapScene scene(nullptr, true);
    scene.loadItems(xml.Scene());
    auto* item = static_cast<CMapLabelItem*>(scene.items().first());
    QSignalSpy rclicked(&scene, qOverload<>(&CMapScene::itemRClicked));
    QSignalSpy rclickedKey(&scene, qOverload<int>(&CMapScene::itemRClicked));
    QSignalSpy rclickedItem(&scene, qOverload<void*>(&CMapScene::itemRClicked));
    QSignalSpy clickedItem(&scene, qOverload<void*>(&CMapScene::itemClicked));
    QSignalSpy clicked(&scene, qOverload<>(&CMapScene::itemClicked));
    Mouse(scene, item, QEvent::GraphicsSceneMousePress, Qt::RightButton, QPointF(0, 0), QPointF(0, 0));
    EXPECT_EQ(rclicked.count(), 1);
    ASSERT_EQ(rclickedKey.count(), 1);
    EXPECT_EQ(rclickedKey.at(0).at(0).toInt(), 1 * 1024 + 2);
    EXPECT_EQ(rclickedItem.count(), 0);
    ASSERT_EQ(clickedItem.count(), 1);
    EXPECT_EQ(static_cast<CMapLabelItem*>(clickedItem.at(0).at(0).value<void*>())->kind(), emap::kKindAlarmInput);
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(EmapTest, TheCloseMarkRemovesTheHotPointAndItsElement)
{
    SceneXml xml("<SCENE id=\"10001\"><IDEV id=\"1\" channel=\"0\" channelType=\"1\" /></SCENE>");
    CMapScene scene(nullptr, true);
    scene.loadItems(xml.Scene());
    auto* item = static_cast<CMapLabelItem*>(scene.items().first());
    QSignalSpy clicked(item, qOverload<>(&CMapLabelItem::Clicked));
    QSignalSpy removed(item, &CMapLabelItem::itemRmoved);
    // The press lands in the middle of the close mark, so it counts as a removal and not as a
    // click on the hot point.
    Mouse(scene, item, QEvent::GraphicsSceneMousePress, Qt::LeftButton, item->closeRect().center(), QPointF(0, 0));
    EXPECT_EQ(clicked.count(), 0);
    ASSERT_EQ(removed.count(), 1);
    // Runs pending events so that a removal put off until after the mouse handler is done too. The
    // item may be deleted by now and isn't used below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(scene.items().isEmpty());
    EXPECT_EQ(xml.Scene()->FirstChildElement(), nullptr);
}

using MapSceneTest = EmapTest;

// The margin is 500 on each side, so a picture of 800 by 600 gives a scene of 1800 by 1600 that
// starts at -500, -500.
TEST_F(MapSceneTest, PictureSetsTheSceneRectWithItsMargin)
{
    WritePicture(QStringLiteral("hall.png"), 800, 600);
    CMapScene scene(nullptr, false);
    ASSERT_NE(scene.loadPicture(QStringLiteral("hall.png")), nullptr);
    EXPECT_EQ(scene.sceneRect(), QRectF(-500, -500, 1800, 1600));
    EXPECT_EQ(scene.picture()->size(), QSize(800, 600));
    // Loading again replaces the picture item rather than stacking another.
    ASSERT_NE(scene.loadPicture(QStringLiteral("../maps/hall.png")), nullptr);
    // The base class function is named on purpose: it counts every graphics item, the picture
    // included, which CMapScene::items() would not show.
    EXPECT_EQ(scene.QGraphicsScene::items().size(), 1);
    EXPECT_EQ(scene.loadPicture(QStringLiteral("none.png")), nullptr);
    EXPECT_EQ(scene.loadPicture(QStringLiteral("..")), nullptr);
    // The two failed loads above must leave the former scene rectangle in place.
    EXPECT_EQ(scene.sceneRect(), QRectF(-500, -500, 1800, 1600));
}

// The rows build on each other in one scene. The first drop takes key 10001 * 1024 = 10241024,
// which is also the key of a link to map 10001, so the second is refused. Video channel 0 of the
// same device lies 512 higher and is free. Elements that get no key, for want of an id or because
// it is too large, are refused as well.
TEST_F(MapSceneTest, DropsAreFiledByKey)
{
    SceneXml xml("<SCENE id=\"10001\" />");
    CMapScene scene(nullptr, true);
    scene.loadItems(xml.Scene());
    struct Row {
        const char* name;
        const char* dropped;
        bool taken;
    };
    const Row rows[] = {
        {"alarm input 0 of device 10001", "<IDEV id=\"10001\" channel=\"0\" channelType=\"0\"/>", true},
        {"link to map 10001 shares its key", "<IMG id=\"10001\" name=\"self\"/>", false},
        {"link to another map", "<IMG id=\"10002\" name=\"Yard\" image=\"y.png\"/>", true},
        {"the same link again", "<IMG id=\"10002\" name=\"Yard\"/>", false},
        {"video channel 0 of device 10001", "<IDEV id=\"10001\" channel=\"0\" channelType=\"1\"/>", true},
        {"no id", "<IDEV channel=\"1\" channelType=\"1\"/>", false},
        {"id too large for a key", "<IDEV id=\"2097152\" channel=\"0\" channelType=\"1\"/>", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TiXmlElement* element = Parse(row.dropped);
        const bool taken = scene.addItem(element, 30, -40);
        EXPECT_EQ(taken, row.taken);
        // Refused elements stay with the caller; taken IDEVs belong to the document; a dropped
        // map source is only copied from.
        if (!taken || std::string(element->Value()) != emap::kDeviceTag)
            delete element;
    }
    // The keys come sorted by value, while the document below keeps the order of the drops, so the
    // link stands last here but second there.
    EXPECT_EQ(scene.items().keys(), (QList<int>{10001 * 1024, 10001 * 1024 + 512, 10002 * 1024}));
    // A dropped IMG becomes a new IIMG with id, position and name only; its image attribute isn't
    // carried over.
    EXPECT_EQ(Print(xml.Scene()),
              "<SCENE id=\"10001\">"
              "<IDEV id=\"10001\" channel=\"0\" channelType=\"0\" posx=\"30\" posy=\"-40\" />"
              "<IIMG id=\"10002\" posx=\"30\" posy=\"-40\" name=\"Yard\" />"
              "<IDEV id=\"10001\" channel=\"0\" channelType=\"1\" posx=\"30\" posy=\"-40\" />"
              "</SCENE>");
    EXPECT_EQ(scene.items().value(10002 * 1024)->pos(), QPointF(30, -40));
}

TEST_F(MapSceneTest, ASelfLinkIsRefusedAndAChannelGoesOnceOnEachMap)
{
    SceneXml first("<SCENE id=\"10001\" />");
    SceneXml second("<SCENE id=\"10002\" />");
    CMapScene one(nullptr, true);
    CMapScene two(nullptr, true);
    one.loadItems(first.Scene());
    two.loadItems(second.Scene());
    std::unique_ptr<TiXmlElement> self(Parse("<IMG id=\"10002\" name=\"b\"/>"));
    // No hot point on this map holds key 10002 * 1024, so the refusal comes from the link pointing
    // to its own map and not from a duplicate.
    EXPECT_FALSE(two.addItem(self.get(), 0, 0));
    EXPECT_TRUE(one.addItem(Parse("<IDEV id=\"1\" channel=\"3\" channelType=\"1\"/>"), QPoint(1, 2)));
    // The smart pointer keeps the element while the first map refuses it. Only release() below
    // gives it away, to the second map, which takes the same channel because each scene files its
    // own keys.
    std::unique_ptr<TiXmlElement> again(Parse("<IDEV id=\"1\" channel=\"3\" channelType=\"1\"/>"));
    EXPECT_FALSE(one.addItem(again.get(), 5, 5));
    EXPECT_TRUE(two.addItem(again.release(), 5, 5));
}

// Device 99 isn't among the loaded ones, so its video and alarm hot points go, from the scene and
// from the document. The link with id 99 stays, since its id names a map and not a device: what is
// left is 1536 and 99 * 1024 = 101376. Purging works in view mode too.
TEST_F(MapSceneTest, PurgeDropsHotPointsOfGoneDevicesButKeepsLinks)
{
    SceneXml xml(
        "<SCENE id=\"10001\">"
        "<IDEV id=\"1\" channel=\"0\" channelType=\"1\" />"
        "<IDEV id=\"99\" channel=\"0\" channelType=\"1\" />"
        "<IDEV id=\"99\" channel=\"1\" channelType=\"0\" />"
        "<IIMG id=\"99\" name=\"link\" />"
        "</SCENE>");
    CMapScene scene(nullptr, false);
    scene.loadItems(xml.Scene());
    ASSERT_EQ(scene.items().size(), 4);
    scene.purgeStaleItems();
    EXPECT_EQ(scene.items().keys(), (QList<int>{1 * 1024 + 512, 99 * 1024}));
    EXPECT_EQ(Print(xml.Scene()),
              "<SCENE id=\"10001\"><IDEV id=\"1\" channel=\"0\" channelType=\"1\" /><IIMG id=\"99\" name=\"link\" /></SCENE>");
}

TEST_F(MapSceneTest, RemovingKeepsTheDocumentInStep)
{
    SceneXml xml(
        "<SCENE id=\"10001\">"
        "<IDEV channel=\"0\" channelType=\"1\" />"
        "<IDEV id=\"1\" channel=\"0\" channelType=\"1\" />"
        "<IDEV id=\"2\" channel=\"0\" channelType=\"1\" />"
        "<IIMG id=\"10002\" />"
        "</SCENE>");
    CMapScene scene(nullptr, true);
    scene.loadItems(xml.Scene());
    // The first IDEV has no id and so no key: it is drawn on the map but not filed, hence 3
    // against 4.
    EXPECT_EQ(scene.items().size(), 3);
    EXPECT_EQ(scene.QGraphicsScene::items().size(), 4);
    QSignalSpy changed(&scene, &CMapScene::itemChanged);
    QSignalSpy updated(&scene, &CMapScene::updateItems);

    scene.removeItem(2 * 1024 + 512);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(updated.count(), 1);
    // An unknown key removes nothing but still sends both signals, so listeners must cope with an
    // update that changed nothing.
    scene.removeItem(12345);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(updated.count(), 2);
    // The lookup must not leave an empty entry behind, as QMap's operator[] would on a missing
    // key; later loops over the items would then meet a null pointer.
    EXPECT_FALSE(scene.items().contains(12345));

    scene.removeAll();
    EXPECT_TRUE(scene.items().isEmpty());
    // The hot point without an id was never filed, so it stays, and so does its element.
    EXPECT_EQ(scene.QGraphicsScene::items().size(), 1);
    EXPECT_EQ(Print(xml.Scene()), "<SCENE id=\"10001\"><IDEV channel=\"0\" channelType=\"1\" /></SCENE>");
}

// Both IDEVs have key 1024 + 512 = 1536, and the later one takes the entry. The earlier one is
// still drawn but can no longer be reached by key. The missing posy reads as 0, and the unknown
// FOO element gives no item.
TEST_F(MapSceneTest, ALaterDuplicateIsFiledAndTheEarlierStaysOnTheMap)
{
    SceneXml xml(
        "<SCENE id=\"10001\">"
        "<IDEV id=\"1\" channel=\"0\" channelType=\"1\" posx=\"1\" />"
        "<IDEV id=\"1\" channel=\"0\" channelType=\"1\" posx=\"2\" />"
        "<FOO id=\"3\" />"
        "</SCENE>");
    CMapScene scene(nullptr, false);
    scene.loadItems(xml.Scene());
    ASSERT_EQ(scene.items().size(), 1);
    EXPECT_EQ(scene.items().first()->pos(), QPointF(2, 0));
    EXPECT_EQ(scene.QGraphicsScene::items().size(), 2);
}

}  // namespace
