// The editor page offscreen: adding pictures through the picture dialog, opening maps, Ctrl-click
// on links, removing pictures, Save with its log line and the viewer's reload, a failed save, and
// the unsaved-change prompt. Prompts, the file dialog and the menu are answered by the test.
#include "app/emap/EMapEditPage.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/emap/EMapDlg.h"
#include "app/emap/EditMapSources.h"
#include "app/emap/ListWidgetWithDrag.h"
#include "app/emap/MapKey.h"
#include "app/emap/MapLabelItem.h"
#include "app/emap/MapScene.h"
#include "app/emap/MapView.h"
#include "app/emap/MyListWidgetItem.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/models/MyFilterTreeView.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>

#include "ui_EditMapSources.h"

#include <cstring>
#include <memory>

namespace {

// Two pictures but only one map record: Yard has no SCENE until it is opened. Hall links to 10009,
// which has no picture and so is a broken link, and to 10002, which works. The GlobalID 10002 is
// the last number given out, so the next picture gets 10003.
const char* kMaps =
    "<EMAPDATA><GlobalID id=\"10002\"/><IMGINFO>"
    "<IMG id=\"10001\" name=\"Hall\" image=\"hall.png\" desc=\"ground floor\" parentid=\"0\"/>"
    "<IMG id=\"10002\" name=\"Yard\" image=\"yard.png\" desc=\"\" parentid=\"0\"/>"
    "</IMGINFO><MAPINFO>"
    "<SCENE id=\"10001\"><IIMG id=\"10009\" name=\"Old\" posx=\"5\" posy=\"5\"/>"
    "<IIMG id=\"10002\" name=\"Yard\" posx=\"50\" posy=\"50\"/></SCENE>"
    "</MAPINFO></EMAPDATA>";

class EMapEditPageTest : public ::testing::Test {
protected:
    // Declared before the widgets and so destroyed after them: the page and the viewer still have
    // the data centre and the folder while they go down.
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    std::unique_ptr<QWidget> top;  // stands for the main window: holds the viewer and the page
    // Both raw pointers belong to the top widget through Qt's parent link; they are replaced on
    // each Build and must not be deleted here.
    CEMapDlg* viewer = nullptr;
    CEMapEditPage* page = nullptr;
    // The text of each prompt in the order shown, so a test can check both how many came and
    // which.
    QStringList prompts;
    // What each prompt returns: 1 accepts and 0 cancels. Tests change it before the step that
    // asks.
    int answer = 1;

    void SetUp() override
    {
        loaded = std::make_unique<coretest::LoadedDataCenter>(*CDataCenter::GetInstance());
        Picture("hall.png", 400, 300);
        Picture("yard.png", 320, 240);
        // The pictures and the map file must be in place before Build, since the page lists them
        // as soon as it is made.
        loaded->Tree().Write(QStringLiteral("User/admin/maps/map.info"), kMaps);
        TipsDlg::SetAnswerer([this](TipsDlg& prompt) {
            prompts << prompt.Text();
            return answer;
        });
        COMMAND_MSG msg {};
        // The message queue belongs to the application-wide context, so messages left by earlier
        // steps are taken out first. TakeFirstGuiMessage gives 0 as long as it finds one. Without
        // this, LogLines would count lines that the test did not cause.
        while (CAppContext::GetInstance()->TakeFirstGuiMessage(&msg) == 0) {
        }
        Build();
    }

    void TearDown() override
    {
        // The three hooks are static and outlive the fixture, and the answerer holds this object's
        // pointer, so they are cleared before it is destroyed.
        TipsDlg::SetAnswerer(nullptr);
        CEditMapSources::SetFilePicker(nullptr);
        CEMapEditPage::SetMenuRunner(nullptr);
    }

    // Can be called again within a test: the new top widget replaces the old one, which takes its
    // viewer and page with it, and the new page reads the map file afresh. Pointers to the old
    // page's items are then invalid.
    void Build()
    {
        top = std::make_unique<QWidget>();
        viewer = new CEMapDlg(top.get());
        page = new CEMapEditPage(top.get());
    }

    QString Picture(const char* name, int w, int h, const char* folder = "User/admin/maps/")
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // Writing an empty file first gives the full path, and the picture is then saved over it.
        // Another folder makes a picture from outside the map folder.
        const QString path = loaded->Tree().Write(QLatin1String(folder) + name, "");
        image.save(path, "PNG");
        return path;
    }

    QStringList ListTexts() const
    {
        QStringList texts;
        for (int i = 0; i < page->form().mapSourceList->count(); ++i)
            texts << page->form().mapSourceList->item(i)->text();
        return texts;
    }

    CMyListWidgetItem* Entry(int row) const
    {
        // The cast relies on the page putting only CMyListWidgetItem entries in this list; a row
        // out of range gives null.
        return static_cast<CMyListWidgetItem*>(page->form().mapSourceList->item(row));
    }

    QByteArray MapFile() const
    {
        QFile file(loaded->Tree().Path(QStringLiteral("User/admin/maps/map.info")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs "Add picture" with the dialog filled in by the test.
    void AddPicture(const QString& path, const QString& name)
    {
        // The file dialog is replaced by a function that returns the path at once, so the browse
        // button works without a user.
        CEditMapSources::SetFilePicker([path](QWidget*, const QString&, const QString&, const QString&) { return path; });
        // The click below blocks in the modal dialog, so the steps that fill it in are queued
        // first and run from the dialog's own event loop, where it is the active modal widget. The
        // name is set after browsing, so it stands whatever browsing leaves in the field.
        QTimer::singleShot(0, [name] {
            auto* dialog = qobject_cast<CEditMapSources*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->form()->browse->click();
            dialog->form()->mapName->setText(name);
            dialog->form()->ok->click();
        });
        page->on_newMapSource_clicked();
    }

    // Counts by emptying the queue, so a second call right after gives 0. If asked, it hands back
    // the newest message; with none in the queue the caller's record stays as it was.
    int LogLines(COMMAND_MSG* last = nullptr)
    {
        int count = 0;
        COMMAND_MSG msg {};
        while (CAppContext::GetInstance()->TakeFirstGuiMessage(&msg) == 0) {
            ++count;
            if (last != nullptr)
                *last = msg;
        }
        return count;
    }
};

TEST_F(EMapEditPageTest, ListsLoadablePicturesWithTheirRecords)
{
    EXPECT_EQ(ListTexts(), (QStringList{QStringLiteral("Hall"), QStringLiteral("Yard")}));
    EXPECT_EQ(Entry(0)->toolTip(), QStringLiteral("ground floor"));
    // The entry points at the element inside the page's document, not at a copy, so both must come
    // from the same document.
    EXPECT_EQ(Entry(0)->element(), page->document()->FindSource(10001));
    EXPECT_FALSE(page->isChanged());
}

TEST_F(EMapEditPageTest, ActivatingTwiceOpensOneMap)
{
    page->on_mapSourceList_itemActivated(Entry(1));
    page->on_mapSourceList_itemActivated(Entry(1));
    ASSERT_NE(page->mapView()->currentScene(), nullptr);
    EXPECT_EQ(page->mapView()->currentScene()->id(), 10002);
    EXPECT_EQ(page->form().m_leMapName->text(), QStringLiteral("Yard"));
    int scenes = 0;
    for (const TiXmlElement* scene : page->document()->Scenes())
        scenes += emap::AttributeNumber(scene, "id") == 10002;
    EXPECT_EQ(scenes, 1);
    // Opening a map adds a SCENE to the document but does not count as a change by the user.
    EXPECT_FALSE(page->isChanged());
}

TEST_F(EMapEditPageTest, AddingPicturesCopiesThemAndGivesIds)
{
    // Same file name as Hall's picture but 64 by 48 instead of 400 by 300, so the two files differ
    // in content.
    const QString outside = Picture("hall.png", 64, 48, "elsewhere/");
    AddPicture(outside, QStringLiteral("Hall 2"));
    EXPECT_TRUE(page->isChanged());
    ASSERT_EQ(ListTexts().size(), 3);
    const TiXmlElement* added = Entry(2)->element();
    EXPECT_EQ(emap::AttributeNumber(added, "id"), 10003);
    // A different picture of the same name does not take the old one's place.
    EXPECT_STREQ(added->Attribute("image"), "hall(1).png");
    // The counter in the document moves with the new number; if it stayed at 10002, the next
    // picture would get 10003 again.
    EXPECT_EQ(emap::AttributeNumber(page->document()->GlobalIdElement(), "id"), 10003);
}

TEST_F(EMapEditPageTest, ThePictureDialogRefusesAnEmptyPathOrName)
{
    CEditMapSources dialog;
    // Neither path nor name is set here, and the expected prompt names the path, so the path is
    // checked first. The second try has only a name and the third only a path.
    dialog.form()->ok->click();
    dialog.form()->mapName->setText(QStringLiteral("x"));
    dialog.form()->ok->click();
    CEditMapSources::SetFilePicker([](QWidget*, const QString&, const QString&, const QString&) { return QStringLiteral("/tmp/a.png"); });
    dialog.form()->browse->click();
    dialog.form()->mapName->clear();
    dialog.form()->ok->click();
    const QString tr = CInitLanguage::GetInstance()->Translate(QStringLiteral("Tip.The path of picture is empty!"));
    EXPECT_EQ(prompts, (QStringList{tr, tr, CInitLanguage::GetInstance()->Translate(QStringLiteral("Tip.The name of picture is empty!"))}));
    // After three refused tries the result is still 0, so the dialog was never accepted.
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(EMapEditPageTest, CtrlClickOpensALinkOrOffersToRemoveABrokenOne)
{
    page->on_mapSourceList_itemActivated(Entry(0));
    CMapScene* hall = page->mapView()->currentScene();
    ASSERT_NE(hall, nullptr);
    // A link's key is the linked map's number with both other parts 0.
    void* broken = hall->items().value(emap::HotPointKey(10009, 0, 0));
    void* yard = hall->items().value(emap::HotPointKey(10002, 0, 0));
    ASSERT_NE(broken, nullptr);

    page->mapItemClicked(yard);
    EXPECT_EQ(page->mapView()->currentScene(), hall) << "without Control nothing happens";

    // The click handler gets only the item, so the page has to learn about Control from key
    // events. No release is sent, so the key counts as held for all the later clicks in this test.
    QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QCoreApplication::sendEvent(page, &control);
    // Refusing the prompt must leave the broken link and the change flag alone; the second click,
    // with 1, removes it.
    answer = 0;
    page->mapItemClicked(broken);
    EXPECT_EQ(prompts, QStringList{CInitLanguage::GetInstance()->Translate(QStringLiteral("Tip.Map source error!"))});
    EXPECT_FALSE(page->isChanged());
    answer = 1;
    page->mapItemClicked(broken);
    // Events are run before the check, so a removal that is queued, and not done inside the click
    // on that same item, is seen as well.
    QCoreApplication::processEvents();
    EXPECT_FALSE(hall->items().contains(emap::HotPointKey(10009, 0, 0)));
    EXPECT_TRUE(page->isChanged());

    page->mapItemClicked(yard);
    EXPECT_EQ(page->mapView()->currentScene()->id(), 10002);
    EXPECT_EQ(page->form().m_leMapName->text(), QStringLiteral("Yard"));
}

TEST_F(EMapEditPageTest, RemovingThePictureOfTheOpenMapDropsItsRecords)
{
    page->on_mapSourceList_itemActivated(Entry(0));
    page->form().mapSourceList->setCurrentRow(0);
    int menus = 0;
    CEMapEditPage::SetMenuRunner([&menus](QMenu* menu, const QPoint&) {
        ++menus;
        // Picks the first menu entry, which here removes the picture; value(0) gives null if the
        // menu is empty.
        return menu->actions().value(0);
    });
    emit page->form().mapSourceList->itemRclicked(Entry(0));
    EXPECT_EQ(menus, 1);
    // The removed picture belongs to the open map, so the view must let go of its scene and show
    // nothing.
    EXPECT_EQ(page->mapView()->currentScene(), nullptr);
    EXPECT_EQ(ListTexts(), QStringList{QStringLiteral("Yard")});
    EXPECT_TRUE(page->isChanged());
    page->on_saveBtn_clicked();
    const QByteArray saved = MapFile();
    // The name attribute directly after the number occurs only in the IMG record, so this checks
    // the picture's own entry.
    EXPECT_FALSE(saved.contains("id=\"10001\" name"));
    // Hall's was the only SCENE, and Yard was never opened here, so none may be left.
    EXPECT_FALSE(saved.contains("<SCENE"));
    // Removing deletes the records only; the picture file stays on the disk.
    EXPECT_TRUE(QFile::exists(loaded->Tree().Path(QStringLiteral("User/admin/maps/hall.png"))));
}

TEST_F(EMapEditPageTest, SavePostsOneLogLineAndTheViewerRereads)
{
    // Watches the signal for the viewer: one save, one signal.
    QSignalSpy updated(page, &CEMapEditPage::sig_updateMap);
    page->on_mapSourceList_itemActivated(Entry(1));
    page->on_saveBtn_clicked();
    EXPECT_EQ(updated.count(), 1);
    COMMAND_MSG line {};
    EXPECT_EQ(LogLines(&line), 1);
    EXPECT_EQ(line.Code, 5);
    EXPECT_EQ(line.SubType, 10);
    EXPECT_EQ(QString::fromUtf8(line.Text1), CInitLanguage::GetInstance()->Translate(QStringLiteral("Tip.Edit emap configure!")));
    // Opening Yard created this empty record, and the save writes it although the page had no
    // change to report.
    EXPECT_TRUE(MapFile().contains("<SCENE id=\"10002\" />"));
    // The viewer lists the map the save added.
    EXPECT_EQ(viewer->tree()->topLevelItemCount(), 2);

    // Save, load, save gives the same bytes.
    const QByteArray first = MapFile();
    page->on_saveBtn_clicked();
    EXPECT_EQ(MapFile(), first);
}

TEST_F(EMapEditPageTest, AFailedSaveIsReportedAndKeepsTheChange)
{
    page->on_mapSourceList_itemActivated(Entry(0));
    page->on_clearBtn_clicked();
    ASSERT_TRUE(page->isChanged());
    QSignalSpy updated(page, &CEMapEditPage::sig_updateMap);
    // A folder in the file's place makes the rename fail.
    QFile::remove(loaded->Tree().Path(QStringLiteral("User/admin/maps/map.info")));
    // The file is removed first because a folder cannot be made over it. The inner folder x keeps
    // the new one from being empty, so it cannot simply be replaced.
    QDir().mkpath(loaded->Tree().Path(QStringLiteral("User/admin/maps/map.info/x")));
    page->on_saveBtn_clicked();
    EXPECT_EQ(prompts.size(), 1);
    // The change flag stays set so that the user can try again. No signal and no log line follow,
    // since nothing was written.
    EXPECT_TRUE(page->isChanged());
    EXPECT_EQ(updated.count(), 0);
    EXPECT_EQ(LogLines(), 0);
}

TEST_F(EMapEditPageTest, CancelAtThePromptAlwaysRereadsTheFile)
{
    struct Row {
        const char* name;
        bool mapOpen;
    };
    const Row rows[] = {{"map open", true}, {"no map open", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each round starts with a new page. Cancelling writes nothing to the map file, so its
        // GlobalID is still 10002 and the added picture is number 10003 in both rounds.
        Build();
        if (row.mapOpen)
            page->on_mapSourceList_itemActivated(Entry(0));
        AddPicture(Picture("new.png", 32, 32, "elsewhere/"), QStringLiteral("New"));
        ASSERT_EQ(ListTexts().size(), 3);
        answer = 0;
        prompts.clear();
        page->onShowWaringMesaage();
        EXPECT_EQ(prompts.size(), 1);
        EXPECT_FALSE(page->isChanged());
        EXPECT_EQ(ListTexts().size(), 2);
        EXPECT_EQ(page->document()->FindSource(10003), nullptr);
        // Rereading the file must bring an open map back and must not open one where none was
        // open.
        EXPECT_EQ(page->mapView()->currentScene() != nullptr, row.mapOpen);
        // Nothing changed: no prompt.
        page->onShowWaringMesaage();
        EXPECT_EQ(prompts.size(), 1);
        answer = 1;
    }
}

TEST_F(EMapEditPageTest, OkAtThePromptSaves)
{
    AddPicture(Picture("new.png", 32, 32, "elsewhere/"), QStringLiteral("New"));
    page->onShowWaringMesaage();
    EXPECT_FALSE(page->isChanged());
    // No picture called new.png was in the map folder, so the copy keeps its name without a number
    // in brackets.
    EXPECT_TRUE(MapFile().contains("name=\"New\" image=\"new.png\""));
    EXPECT_EQ(LogLines(), 1);
}

TEST_F(EMapEditPageTest, RecoverThrowsChangesAwayOnlyWithAMapOpen)
{
    // With no map open there is nothing to clear, so neither clearing nor going back may set the
    // change flag.
    page->on_clearBtn_clicked();
    page->on_backBtn_clicked();
    EXPECT_FALSE(page->isChanged());
    page->on_mapSourceList_itemActivated(Entry(0));
    page->on_clearBtn_clicked();
    EXPECT_TRUE(page->isChanged());
    EXPECT_TRUE(page->mapView()->currentScene()->items().isEmpty());
    page->on_backBtn_clicked();
    EXPECT_FALSE(page->isChanged());
    ASSERT_NE(page->mapView()->currentScene(), nullptr);
    // Both links of Hall are back from the file, the broken one included. The scene is asked for
    // again because the reload may have replaced the old one.
    EXPECT_EQ(page->mapView()->currentScene()->items().size(), 2);
    // One menu per right click after reloads.
    int menus = 0;
    CEMapEditPage::SetMenuRunner([&menus](QMenu*, const QPoint&) {
        ++menus;
        // Null stands for a menu closed without a choice, so the picture stays and only the number
        // of menus counts.
        return nullptr;
    });
    page->form().mapSourceList->setCurrentRow(0);
    emit page->form().mapSourceList->itemRclicked(Entry(0));
    EXPECT_EQ(menus, 1);
}

TEST_F(EMapEditPageTest, ALongLogTextIsCutAtACharacterBoundary)
{
    // 100 three-byte characters: 300 bytes, of which 85 whole characters fit the log record.
    const QString text(100, QChar(0x4E2D));
    // The translation of the log line is replaced by the long text, and the config file then
    // selects that language.
    loaded->Tree().Write(QStringLiteral("Language/English.ini"),
                         "[Info]\nLanguage=English\n[String]\nTip.Edit emap configure!=" + text.toUtf8() + "\n");
    loaded->Tree().Write(QStringLiteral("User/Config.ini"), "[Basic]\nLanguage=English\n");
    CInitLanguage* language = CInitLanguage::GetInstance();
    ASSERT_TRUE(language->Init(loaded->Tree().ProgramFolder()));
    ASSERT_TRUE(language->SelectLanguage(loaded->Tree().Path(QStringLiteral("User/Config.ini"))));
    // Makes sure the long text is in use; otherwise the length checks below would say nothing
    // about cutting.
    ASSERT_EQ(language->Translate(QStringLiteral("Tip.Edit emap configure!")), text);
    page->on_saveBtn_clicked();
    COMMAND_MSG line {};
    ASSERT_EQ(LogLines(&line), 1);
    // 85 characters of 3 bytes make 255 bytes; one more would need 258.
    EXPECT_EQ(std::strlen(line.Text1), 255u);
    // The text decodes to whole characters only, with no broken one at the end.
    EXPECT_EQ(QString::fromUtf8(line.Text1), QString(85, QChar(0x4E2D)));
}

// The skin's side setting decides which side of the map the device tree stands on.
TEST_F(EMapEditPageTest, TheSkinPutsTheDeviceTreeOnEitherSide)
{
    struct Case {
        int placement;
        int treeColumn;
        int mapColumn;
    };
    // Placement 0 puts the tree in column 1, right of the map; 1 and 2 both put it in column 0, on
    // the left.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{2, 0, 1}}) {
        SCOPED_TRACE(c.placement);
        CAppContext::GetInstance()->m_skin.sidePanelPlacement = c.placement;
        Build();
        // The skin belongs to the shared context. The page has read the setting while it was
        // built, so it is put back at once, before a failing check could leave it set for later
        // tests.
        CAppContext::GetInstance()->m_skin.sidePanelPlacement = 0;
        QGridLayout* grid = page->form().gridLayout;
        int row = -1;
        int column = -1;
        int rows = 0;
        int columns = 0;
        // The call also fills in the row and column spans, which are not checked.
        grid->getItemPosition(grid->indexOf(page->form().m_deviceTreeView), &row, &column, &rows, &columns);
        EXPECT_EQ(row, 0);
        EXPECT_EQ(column, c.treeColumn);
        grid->getItemPosition(grid->indexOf(page->form().widget), &row, &column, &rows, &columns);
        EXPECT_EQ(row, 0);
        EXPECT_EQ(column, c.mapColumn);
        // Laid out, the tree stands on that side of the map.
        page->resize(900, 600);
        // The page is never shown, so the layout is run by hand; without it the positions compared
        // below would not be up to date.
        grid->activate();
        const bool treeLeft = page->form().m_deviceTreeView->geometry().right() < page->form().widget->geometry().left();
        EXPECT_EQ(treeLeft, c.treeColumn == 0);
    }
}

}  // namespace
