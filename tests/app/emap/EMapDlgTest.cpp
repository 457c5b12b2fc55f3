// The viewer dialog offscreen: the tree built from the map file, clicks on it, alarms posted from
// another thread, reloading after a save, pruning deleted devices and the maximise button.
#include "app/emap/EMapDlg.h"

#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/emap/MapKey.h"
#include "app/emap/MapLabelItem.h"
#include "app/emap/MapScene.h"
#include "app/emap/MapView.h"
#include "app/widgets/buttons/PictureButton.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTreeWidget>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Map 10001 (hall.png) with device 2's video channel 2 and alarm input 2, a gone device and a
// link to 10002; map 10002 (yard.png) with device 1's channel 0; a SCENE whose map source is
// missing; a second SCENE 10001 that also holds device 1's channel 3.
#define HALL_POINTS                                                          \
    "<IDEV id=\"2\" channel=\"2\" channelType=\"1\" posx=\"10\" posy=\"20\"/>" \
    "<IDEV id=\"2\" channel=\"2\" channelType=\"0\" posx=\"30\" posy=\"40\"/>" \
    "<IDEV id=\"99\" channel=\"0\" channelType=\"1\" posx=\"1\" posy=\"1\"/>"   \
    "<IIMG id=\"10002\" name=\"Yard\" posx=\"50\" posy=\"60\"/>"
const char* kMaps =
    "<EMAPDATA><GlobalID id=\"10002\"/><IMGINFO>"
    "<IMG id=\"10001\" name=\"Hall\" image=\"hall.png\"/>"
    "<IMG id=\"10002\" name=\"Yard\" image=\"yard.png\"/>"
    "</IMGINFO><MAPINFO>"
    "<SCENE id=\"10001\">" HALL_POINTS "</SCENE>"
    "<SCENE id=\"10002\"><IDEV id=\"1\" channel=\"0\" channelType=\"1\" posx=\"300\" posy=\"200\"/></SCENE>"
    "<SCENE id=\"10077\"/>"
    "<SCENE id=\"10001\">" HALL_POINTS "<IDEV id=\"1\" channel=\"3\" channelType=\"1\"/></SCENE>"
    "</MAPINFO></EMAPDATA>";

class EMapDlgTest : public ::testing::Test {
protected:
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    std::unique_ptr<CEMapDlg> dlg;

    void SetUp() override
    {
        loaded = std::make_unique<coretest::LoadedDataCenter>(*CDataCenter::GetInstance());
        Picture("hall.png", 1000, 750);
        Picture("yard.png", 800, 600);
        loaded->Tree().Write(QStringLiteral("User/admin/maps/map.info"), kMaps);
        dlg = std::make_unique<CEMapDlg>();
        dlg->resize(900, 600);
    }

    void Picture(const char* name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::gray);
        ASSERT_TRUE(image.save(loaded->Tree().Write(QStringLiteral("User/admin/maps/") + name, ""), "PNG"));
    }

    QStringList Texts(const QTreeWidgetItem* item) const
    {
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts;
    }

    int Shown() const
    {
        const CMapScene* scene = dlg->mapView()->currentScene();
        return scene != nullptr ? scene->id() : 0;
    }
};

TEST_F(EMapDlgTest, TreeListsEachMapOnceWithLiveDevices)
{
    QTreeWidget* tree = dlg->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    const QTreeWidgetItem* hall = tree->topLevelItem(0);
    EXPECT_EQ(hall->text(0), QStringLiteral("Hall"));
    const QString alarm = CInitLanguage::GetInstance()->Translate(QStringLiteral("AlarmChannel"));
    EXPECT_EQ(Texts(hall), (QStringList{QStringLiteral(":3"), QStringLiteral("ddns.example:") + alarm + "3", QStringLiteral("Yard")}));
    EXPECT_EQ(Texts(tree->topLevelItem(1)), QStringList{QStringLiteral("Gate:1")});
    // The view keeps the later of two maps with one id.
    EXPECT_TRUE(dlg->mapView()->scenes().value(10001)->items().contains(emap::HotPointKey(1, 1, 3)));
    // A map whose source is missing: an empty entry that does nothing.
    const QTreeWidgetItem* orphan = tree->topLevelItem(2);
    EXPECT_TRUE(orphan->text(0).isEmpty());
    EXPECT_EQ(orphan->childCount(), 0);
    dlg->onTreeItemClicked(tree->topLevelItem(2));
    EXPECT_EQ(Shown(), 0);
}

TEST_F(EMapDlgTest, ClicksShowMapsAndCentreOnHotPoints)
{
    QTreeWidget* tree = dlg->tree();
    dlg->onTreeItemClicked(tree->topLevelItem(0));
    EXPECT_EQ(Shown(), 10001);
    dlg->onTreeItemClicked(tree->topLevelItem(1)->child(0));
    EXPECT_EQ(Shown(), 10002);
    EXPECT_EQ(dlg->mapView()->viewCenter(), QPoint(400, 300));
    const QPointF centre = dlg->mapView()->mapToScene(dlg->mapView()->viewport()->rect().center());
    EXPECT_NEAR(centre.x(), 300, 1.5);
    EXPECT_NEAR(centre.y(), 200, 1.5);

    // A click on a map link on the map shows the linked map; device hot points do nothing.
    dlg->onTreeItemClicked(tree->topLevelItem(0));
    CMapScene* hall = dlg->mapView()->currentScene();
    ASSERT_NE(hall, nullptr);
    dlg->mapItemClicked(hall->items().value(emap::HotPointKey(2, 1, 2)));
    EXPECT_EQ(Shown(), 10001);
    dlg->mapItemClicked(hall->items().value(emap::HotPointKey(10002, 0, 0)));
    EXPECT_EQ(Shown(), 10002);
}

TEST_F(EMapDlgTest, AlarmsPostedFromAnotherThreadRunOnTheGuiThread)
{
    std::thread worker([this] { dlg->PostEmapAlarm(1, 0, 1, 1); });
    worker.join();
    CMapLabelItem* point = static_cast<CMapLabelItem*>(dlg->mapView()->scenes().value(10002)->items().value(emap::HotPointKey(1, 1, 0)));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->timerId(), 0) << "nothing runs on the posting thread";
    QCoreApplication::processEvents();
    EXPECT_NE(point->timerId(), 0);
    EXPECT_EQ(Shown(), 10002);

    std::thread miss([this] { dlg->PostAllAlarmMiss(1, 7); });
    miss.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(point->timerId(), 0);
    EXPECT_EQ(dlg->mapView()->scenes().value(10002)->alarmCount(), 0);
}

// The dispatch thread keeps posting while the GUI thread handles them: every start has its end,
// so the point ends still and the map's count back at 0, whatever the interleaving.
TEST_F(EMapDlgTest, AlarmsPostedWhileTheGuiThreadRunsAllArriveInOrder)
{
    constexpr int kPairs = 200;
    std::atomic<bool> done {false};
    std::thread worker([this, &done] {
        for (int i = 0; i < kPairs; ++i) {
            dlg->PostEmapAlarm(1, 0, 1, 1);
            dlg->PostEmapAlarm(1, 0, 1, 0);
        }
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents();
    worker.join();
    QCoreApplication::processEvents();
    CMapLabelItem* point = static_cast<CMapLabelItem*>(dlg->mapView()->scenes().value(10002)->items().value(emap::HotPointKey(1, 1, 0)));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->timerId(), 0);
    EXPECT_EQ(dlg->mapView()->scenes().value(10002)->alarmCount(), 0);
    EXPECT_EQ(Shown(), 10002);
}

TEST_F(EMapDlgTest, AReloadKeepsTheShownMapAndItsCentre)
{
    dlg->onTreeItemClicked(dlg->tree()->topLevelItem(1));
    dlg->mapView()->translateto(QPoint(123, 45));
    loaded->Tree().Write(QStringLiteral("User/admin/maps/map.info"),
                         "<EMAPDATA><IMGINFO><IMG id=\"10002\" name=\"Yard 2\" image=\"yard.png\"/></IMGINFO>"
                         "<MAPINFO><SCENE id=\"10002\"/></MAPINFO></EMAPDATA>");
    dlg->onUpdateMap();
    EXPECT_EQ(Shown(), 10002);
    EXPECT_EQ(dlg->mapView()->viewCenter(), QPoint(123, 45));
    ASSERT_EQ(dlg->tree()->topLevelItemCount(), 1);
    EXPECT_EQ(dlg->tree()->topLevelItem(0)->text(0), QStringLiteral("Yard 2"));

    loaded->Tree().Write(QStringLiteral("User/admin/maps/map.info"), "<EMAPDATA><IMGINFO/><MAPINFO/></EMAPDATA>");
    dlg->onUpdateMap();
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(dlg->tree()->topLevelItemCount(), 0);
}

TEST_F(EMapDlgTest, DeletedDevicesLeaveTheTreeAndTheShownMap)
{
    dlg->onTreeItemClicked(dlg->tree()->topLevelItem(0));
    CMapScene* hall = dlg->mapView()->currentScene();
    ASSERT_EQ(hall->items().size(), 4) << "the gone device was purged on showing";
    dlg->slot_DelDevice(5, 0);
    EXPECT_EQ(dlg->tree()->topLevelItem(0)->childCount(), 3) << "no entries, nothing changes";
    EXPECT_EQ(hall->items().size(), 4);

    CDataCenter::GetInstance()->DeleteDevice(2);
    dlg->slot_DelDevice(2, 0);
    EXPECT_EQ(Texts(dlg->tree()->topLevelItem(0)), QStringList{QStringLiteral("Yard")});
    // The map loses the hot points of every device that is gone, the link stays.
    EXPECT_EQ(hall->items().keys(), (QList<int>{emap::HotPointKey(1, 1, 3), emap::HotPointKey(10002, 0, 0)}));
}

TEST_F(EMapDlgTest, MaximiseAndBack)
{
    dlg->setGeometry(20, 30, 640, 480);
    const QRect before = dlg->geometry();
    dlg->form().maxBtn->click();
    EXPECT_TRUE(dlg->form().maxBtn->isChecked());
    dlg->form().maxBtn->click();
    EXPECT_EQ(dlg->geometry(), before);
}

}  // namespace
