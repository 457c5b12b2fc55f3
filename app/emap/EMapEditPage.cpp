/*
 * Runs the map editor around one in-memory document, whose XML elements are shared by the picture
 * list and the map view. Opening a picture switches the view to its map, edits set m_changed, and
 * only save writes the file and signals the viewer. Discarding edits means rebuilding document,
 * list and view from the file. Because list entries and view work on elements the document owns,
 * they have to be dropped or rebuilt whenever the document is replaced.
 */
#include "app/emap/EMapEditPage.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/core/OperationLog.h"
#include "app/emap/EMapDlg.h"
#include "app/emap/EditMapSources.h"
#include "app/emap/EmapConstants.h"
#include "app/emap/ListWidgetWithDrag.h"
#include "app/emap/MapKey.h"
#include "app/emap/MapLabelItem.h"
#include "app/emap/MapScene.h"
#include "app/emap/MapView.h"
#include "app/emap/MyListWidgetItem.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/models/MyDeviceListModeModel.h"
#include "app/widgets/models/MyFilterTreeView.h"

#include <QCursor>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <cstring>

namespace {

// The function-local static is created on first use, so a runner can be set before a page exists.
CEMapEditPage::MenuRunner& Runner()
{
    static CEMapEditPage::MenuRunner runner;
    return runner;
}

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

QString Text(const TiXmlElement* element, const char* name)
{
    const char* text = element != nullptr ? element->Attribute(name) : nullptr;
    return QString::fromUtf8(text != nullptr ? text : "");
}

// Every device with its video channels and alarm inputs.
constexpr int kEditorTreeMode = kListOtherDevices | kListDecoders | kListVideoChannels | kListAlarmChannels;

}  // namespace

void CEMapEditPage::SetMenuRunner(MenuRunner runner)
{
    Runner() = std::move(runner);
}

// The widgets have to exist before the other steps touch them, and the signals are connected last.
// setupUi does not connect slots by name, so each on_ slot depends on its connect here.
CEMapEditPage::CEMapEditPage(QWidget* parent) : QWidget(parent)
{
    m_ui.setupUi(this);
    arrangeLayout();
    loadMapInfo();
    translateTexts();
    applySkin();
    connect(m_ui.newMapSource, &QToolButton::clicked, this, &CEMapEditPage::on_newMapSource_clicked);
    connect(m_ui.saveBtn, &QToolButton::clicked, this, &CEMapEditPage::on_saveBtn_clicked);
    connect(m_ui.clearBtn, &QToolButton::clicked, this, &CEMapEditPage::on_clearBtn_clicked);
    connect(m_ui.backBtn, &QToolButton::clicked, this, &CEMapEditPage::on_backBtn_clicked);
    connect(m_ui.mapSourceList, &QListWidget::itemActivated, this, &CEMapEditPage::on_mapSourceList_itemActivated);
    // The viewer lives beside this page in the main window.
    QWidget* top = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    // The search happens once, so a viewer created after this page is not told about saves.
    if (CEMapDlg* viewer = top != nullptr ? top->findChild<CEMapDlg*>() : nullptr)
        connect(this, &CEMapEditPage::sig_updateMap, viewer, &CEMapDlg::onUpdateMap);
}

CEMapEditPage::~CEMapEditPage() = default;

// Placement 0 keeps the form's order, with the map at the left and the tree at the right. Another
// value swaps the columns; both widgets are taken out first so that they do not share a cell.
void CEMapEditPage::arrangeLayout()
{
    if (CAppContext::GetInstance()->m_skin.sidePanelPlacement == 0)
        return;
    m_ui.gridLayout->removeWidget(m_ui.widget);
    m_ui.gridLayout->removeWidget(m_ui.m_deviceTreeView);
    m_ui.gridLayout->addWidget(m_ui.m_deviceTreeView, 0, 0);
    m_ui.gridLayout->addWidget(m_ui.widget, 0, 1);
}

void CEMapEditPage::translateTexts()
{
    m_ui.label_3->setText(Tr("Emap.Name"));
    m_ui.label->setText(Tr("Emap.Preview"));
    m_ui.label_2->setText(Tr("Emap.Please drag the picture to emap for adding hot point"));
    m_ui.newMapSource->setText(Tr("Emap.Add picture"));
    m_ui.saveBtn->setText(Tr("Emap.Save"));
    m_ui.clearBtn->setText(Tr("Emap.Clear"));
    m_ui.backBtn->setText(Tr("Emap.Recover"));
}

void CEMapEditPage::applySkin()
{
    CAppContext* context = CAppContext::GetInstance();
    const auto style = [context](const char* key) {
        return context->GetStyleValue(QLatin1String(key), QStringLiteral("OEMStyle.conf"));
    };
    for (CPictureButton* button : {m_ui.saveBtn, m_ui.clearBtn, m_ui.backBtn}) {
        // Both start at 0, so a skin that supplies no size leaves the button as the form made it.
        int width = 0;
        int height = 0;
        button->setStyleSheet(context->GetToolButtonStyle(QStringLiteral("MainWig_Operate_Btn"), width, height, false, false,
                                                          QLatin1String(widgets::kPicSettingFile)));
        if (width > 0 && height > 0)
            button->setFixedSize(width, height);
    }
    // The #title selector keeps the background off the label and edit field inside; mid and bottom
    // do the same.
    m_ui.title->setStyleSheet(QStringLiteral("QWidget#title{%1}").arg(style("/MultiView/TITLE_BKGround")));
    m_ui.mid->setStyleSheet(QStringLiteral("QWidget#mid{%1}").arg(style("/MultiView/TITLE_BKGround")));
    m_ui.mapSourceList->setStyleSheet(style("/MultiView/MAIN_CTGround") + QStringLiteral("border:0px"));
    m_ui.bottom->setStyleSheet(QStringLiteral("QWidget#bottom{%1}").arg(style("/MultiView/TAIL_BKGround")));
}

// Serves both the first load and reload. The list is cleared first because its entries point into
// the old document. An existing view would keep elements of that document too, so a caller that
// loads again has to delete the view beforehand.
void CEMapEditPage::loadMapInfo()
{
    m_ui.mapSourceList->clear();
    auto* model = new CMyDeviceListModeModel(kEditorTreeMode, this);
    m_ui.m_deviceTreeView->setModel(model);
    // The old model goes only after the tree has switched to the new one, so the tree does not
    // refer to a deleted model. Without the delete, old models would pile up as children of the
    // page.
    delete m_model;
    m_model = model;
    m_ui.m_deviceTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui.m_deviceTreeView->header()->setStretchLastSection(false);
    m_doc = std::make_unique<emap::CMapDocument>();
    m_doc->Load(CDataCenter::GetInstance()->GetUserFolder());
    loadMapSources();
    if (m_view == nullptr) {
        m_view = new CMapView(true, this);
        m_view->loadMaps(m_doc->MapsElement(), m_doc->SourcesElement());
        m_ui.mapviewLayout->addWidget(m_view);
        connect(m_view, qOverload<void*>(&CMapView::itemClicked), this, &CEMapEditPage::mapItemClicked);
        connect(m_view, &CMapView::mapChanged, this, &CEMapEditPage::onMapChanged);
    }
    // The list survives a reload, so a second connect would open the context menu twice per click.
    // The view's connections above vanish with the view and are made anew.
    if (!m_listConnected) {
        connect(m_ui.mapSourceList, &CListWidgetWithDrag::itemRclicked, this, &CEMapEditPage::listItemRclicked);
        m_listConnected = true;
    }
}

// Returns false and adds nothing if the picture has no path or cannot be loaded. The entry keeps a
// plain pointer to the source element, which stays valid only while the document holds that
// element.
bool CEMapEditPage::appendListItem(TiXmlElement* source)
{
    const QString path = emap::PicturePath(m_doc->MapsFolder(), Text(source, "image"));
    QPixmap picture;
    if (path.isEmpty() || !picture.load(path))
        return false;
    // The aspect ratio is dropped so that entries fill the same area: a 1300 x 600 picture becomes
    // 130 x 90, not 130 x 60. The size hint of 110 leaves 20 pixels for the name.
    const QPixmap icon = picture.scaled(130, 90, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    auto* item = new CMyListWidgetItem(QIcon(icon), Text(source, "name"), m_ui.mapSourceList);
    item->setToolTip(Text(source, "desc"));
    item->setSizeHint(QSize(130, 110));
    item->setElement(source);
    return true;
}

void CEMapEditPage::loadMapSources()
{
    for (TiXmlElement* source : m_doc->Sources())
        appendListItem(source);
}

// By the time the dialog is accepted it has already dealt with copying the picture, so the
// document gets a bare file name.
void CEMapEditPage::on_newMapSource_clicked()
{
    CEditMapSources dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    TiXmlElement* source = m_doc->AddSource(dialog.pictureName(), dialog.picturePath(), dialog.pictureDesc());
    if (source != nullptr && appendListItem(source))
        m_changed = true;
}

// The view is handed a new scene element that carries only the id. If it refuses, the element is
// still ours and is deleted here; after a successful switch it must not be. The name field changes
// only on success, so it keeps naming the map on display.
bool CEMapEditPage::openMap(int id, const TiXmlElement* source)
{
    auto* scene = new TiXmlElement(emap::kSceneTag);
    scene->SetAttribute("id", id);
    if (!m_view->switchMapScene(scene)) {
        delete scene;
        return false;
    }
    const QString name = Text(source, "name");
    m_ui.m_leMapName->setText(!name.isEmpty() ? name : Tr("Emap.Get map's name failed!"));
    return true;
}

void CEMapEditPage::switchMapScene(TiXmlElement* pMapSource)
{
    if (pMapSource == nullptr || pMapSource->Attribute("id") == nullptr || m_view == nullptr)
        return;
    openMap(emap::AttributeNumber(pMapSource, "id"), pMapSource);
}

void CEMapEditPage::on_mapSourceList_itemActivated(QListWidgetItem* item)
{
    if (auto* entry = dynamic_cast<CMyListWidgetItem*>(item))
        switchMapScene(entry->element());
}

// Follows a map link, but only with Ctrl held; other clicks and device hot points are ignored. The
// signal carries a void pointer, so its sender has to pass exactly a CMapLabelItem pointer.
void CEMapEditPage::mapItemClicked(void* point)
{
    const auto* item = static_cast<const CMapLabelItem*>(point);
    if (!m_ctrlDown || item == nullptr || item->element() == nullptr)
        return;
    const TiXmlElement* element = item->element();
    if (std::strcmp(element->Value(), emap::kLinkTag) != 0 || element->Attribute("id") == nullptr)
        return;
    const int id = emap::AttributeNumber(element, "id");
    if (const TiXmlElement* source = m_view->findImageInfo(id)) {
        openMap(id, source);
        return;
    }
    // The link leads to a map that has no source any more. Answer 1 removes the link from the map
    // on display; other answers keep it.
    TipsDlg tips;
    if (tips.ShowTips(Tr("Tip.Map source error!"), Tr("System.Prompt"), false, 0) == 1 && m_view->currentScene() != nullptr)
        m_view->currentScene()->removeItem(item->key());
}

// The argument only tells that an entry was hit; removeMapSource works on the list's current
// entry. A dismissed menu returns null, which differs from the remove action, so nothing happens.
void CEMapEditPage::listItemRclicked(CMyListWidgetItem* item)
{
    if (item == nullptr)
        return;
    QMenu menu(m_ui.mapSourceList);
    QAction* remove = menu.addAction(Tr("remove it"));
    QAction* chosen = Runner() ? Runner()(&menu, QCursor::pos()) : menu.exec(QCursor::pos());
    if (chosen == remove)
        removeMapSource();
}

// The order matters: the id is read while the element exists, the view drops the map, then the
// document drops the source. After that the entry's pointer is stale, so the entry goes without
// being asked for it again. A source without an id cannot be found by number and is taken out
// through its parent.
void CEMapEditPage::removeMapSource()
{
    auto* item = dynamic_cast<CMyListWidgetItem*>(m_ui.mapSourceList->currentItem());
    if (item == nullptr)
        return;
    TiXmlElement* source = item->element();
    if (source != nullptr && source->Attribute("id") != nullptr) {
        const int id = emap::AttributeNumber(source, "id");
        m_view->removeScene(id);
        m_doc->RemoveSource(id);
    } else if (source != nullptr && source->Parent() != nullptr) {
        source->Parent()->RemoveChild(source);
    }
    delete item;
    // The removal is a change of the file like any other, so leaving the page asks to save it.
    m_changed = true;
}

void CEMapEditPage::onMapChanged()
{
    m_changed = true;
}

// m_changed is cleared and the signal sent only once the file is written, because the viewer reads
// from that file. On failure the edits stay in memory and can be saved again.
bool CEMapEditPage::save()
{
    if (!m_doc)
        return false;
    if (!m_doc->Save()) {
        TipsDlg tips;
        tips.ShowTips(Tr("Emap.Save failed!"), Tr("System.Prompt"), true, 0);
        return false;
    }
    m_changed = false;
    emit sig_updateMap();
    core::PostOperationLog(Tr("Tip.Edit emap configure!"));
    return true;
}

void CEMapEditPage::on_saveBtn_clicked()
{
    save();
}

// Empties the map in memory only; the file keeps its hot points until the next save.
void CEMapEditPage::on_clearBtn_clicked()
{
    if (m_view == nullptr || m_view->currentScene() == nullptr)
        return;
    m_view->currentScene()->removeAll();
    m_changed = true;
}

// The id of the map on display is noted before the view is deleted, and the view goes before the
// document whose elements it uses. With m_view null, loadMapInfo builds a new one. An id of 0
// means no map was shown, so none is reopened.
void CEMapEditPage::reload()
{
    const CMapScene* shown = m_view != nullptr ? m_view->currentScene() : nullptr;
    const int id = shown != nullptr ? shown->id() : 0;
    delete m_view;
    m_view = nullptr;
    m_doc.reset();
    loadMapInfo();
    if (id > 0)
        m_view->showScene(id);
    // Cleared last, so that a change reported while the map is shown again does not count as an
    // edit.
    m_changed = false;
}

// Discards the edits without asking, but only while a map is on display.
void CEMapEditPage::on_backBtn_clicked()
{
    if (m_view == nullptr || m_view->currentScene() == nullptr)
        return;
    reload();
}

// Answer 1 saves; another answer counts as discarding the edits. Without pending changes no
// question appears.
void CEMapEditPage::onShowWaringMesaage()
{
    if (!m_changed)
        return;
    TipsDlg tips;
    const int answer = tips.ShowTips(Tr("Tip.The map setting has changed,do you want to save now?"), Tr("System.Prompt"), false, 0);
    // A failed save keeps the maps marked as changed. Cancel always rereads the file, also with
    // no map shown, so discarded changes cannot be saved later by accident.
    if (answer == 1)
        save();
    else
        reload();
}

// Only notes that Ctrl is down, for mapItemClicked to test; the event still goes on to QWidget.
void CEMapEditPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control)
        m_ctrlDown = true;
    QWidget::keyPressEvent(event);
}

void CEMapEditPage::keyReleaseEvent(QKeyEvent* event)
{
    m_ctrlDown = false;
    QWidget::keyReleaseEvent(event);
}

void CEMapEditPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}
