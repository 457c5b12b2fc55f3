/*
 * Runs the e-map window: it loads the user's map document, shows its scenes in a tree and a map
 * view, and passes alarms on to the view. Loading goes through loadMapInfo, both at construction
 * and on each update, and initMapView then refills the tree and the view from the document's
 * elements. Alarms enter through the Post methods, cross to the window's thread by sig_emapAlarm
 * and end in onEmapAlarm. The widgets come from m_ui, so setupUi has to run before anything else
 * touches them.
 */
#include "app/emap/EMapDlg.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/emap/EmapConstants.h"
#include "app/emap/MapLabelItem.h"
#include "app/emap/MapScene.h"
#include "app/emap/MapView.h"
#include "app/widgets/MaximiseToggle.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/TopMoveWiget.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QTreeWidget>

CEMapDlg::CEMapDlg(QWidget* parent) : QDialog(parent)
{
    m_ui.setupUi(this);
    // The window has no system frame; the form's title row supplies the minimise, maximise and
    // close buttons instead.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(CInitLanguage::GetInstance()->Translate(QStringLiteral("Emap.Emap")));
    // Installed before the window is laid out, so that the first resize of m_topWidget already
    // places the system buttons.
    m_ui.m_topWidget->installEventFilter(this);
    m_ui.TextLogoWidget->installEventFilter(this);
    initIcons();
    loadMapInfo();
    m_ui.m_structureTree->show();
    applySkin();
    // The default connection type matters: an emit from another thread is queued to this window's
    // thread, while one from the window's own thread runs the slot at once.
    connect(this, &CEMapDlg::sig_emapAlarm, this, &CEMapDlg::onEmapAlarm);
    // setupUi does not connect slots by name, so the on_ slots need these explicit connections.
    connect(m_ui.Minibtn, &QToolButton::clicked, this, &CEMapDlg::on_Minibtn_clicked);
    connect(m_ui.maxBtn, &QToolButton::clicked, this, &CEMapDlg::on_maxBtn_clicked);
    connect(m_ui.closeBtn, &QToolButton::clicked, this, &CEMapDlg::on_closeBtn_clicked);
}

CEMapDlg::~CEMapDlg() = default;

void CEMapDlg::initIcons()
{
    CAppContext* context = CAppContext::GetInstance();
    // The order of the two appends fixes the indexes set below: 0 for the map icon, 1 for the
    // device icon.
    m_icons.append(QIcon(context->GetIconPath(QStringLiteral("map"), QStringLiteral("MainWnd"))));
    m_icons.append(QIcon(context->GetIconPath(QStringLiteral("CameraConnected"), QStringLiteral("MainWnd"))));
    m_mapIcon = 0;
    m_deviceIcon = 1;
}

void CEMapDlg::applySkin()
{
    CAppContext* context = CAppContext::GetInstance();
    const auto style = [context](const char* key) {
        return context->GetStyleValue(QLatin1String(key), QStringLiteral("OEMStyle.conf"));
    };
    const QString border = context->m_skin.borderColorText;
    m_ui.TextLogoWidget->setStyleSheet(QStringLiteral("QWidget{background-image:url(%1/../Resources/VIZLogoText.png);}")
                                           .arg(CDataCenter::GetInstance()->GetProgramFolder()));
    if (context->GetOEMType() == 2)
        m_ui.TextLogoWidget->setMinimumSize(465, 40);
    // The #m_topWidget selector keeps this picture off the child widgets, such as sysButton and
    // its buttons.
    m_ui.m_topWidget->setStyleSheet(QStringLiteral("QWidget#m_topWidget{\t\tbackground-image:url(%1);}")
                                        .arg(context->GetIconPath(QStringLiteral("titleBack"), QStringLiteral("MainWnd"))));
    // Both texts go into a single arg call, so a percent sign inside the first is not taken for a
    // place marker.
    m_ui.m_structureTree->setStyleSheet(QStringLiteral("QTreeWidget{border:1px solid %1;%2}").arg(border, style("/MultiView/MAIN_BKGround")));
    m_ui.m_mapWidget->setStyleSheet(QStringLiteral("QWidget#m_mapWidget{border:1px solid %1;%2}").arg(border, style("/MultiView/MAIN_CTGround")));
    m_ui.topWiget->setStyleSheet(style("/MultiView/mainwidget_topWiget"));
    m_ui.statusBar->setStyleSheet(style("/MultiView/mainwidget_statusBar"));
    const QString pictures = QLatin1String(widgets::kPicSettingFile);
    context->SkinPictureButton(m_ui.Minibtn, QStringLiteral("MainWig_Min_Btn"), pictures);
    context->SkinPictureButton(m_ui.maxBtn, QStringLiteral("MainWig_MaxNorm_Chk"), pictures);
    context->SkinPictureButton(m_ui.closeBtn, QStringLiteral("MainWig_Close_Btn"), pictures);
    const SKIN_VALUES& skin = context->m_skin;
    // Sizes apply only when both are positive; otherwise the buttons keep the size they have.
    if (skin.sysSingleButtonWidth > 0 && skin.sysSingleButtonHeight > 0) {
        for (CPictureButton* button : {m_ui.Minibtn, m_ui.maxBtn, m_ui.closeBtn})
            button->setFixedSize(skin.sysSingleButtonWidth, skin.sysSingleButtonHeight);
    }
    if (skin.sysButtonWidth > 0 && skin.sysButtonHeight > 0)
        m_ui.sysButton->setFixedSize(skin.sysButtonWidth, skin.sysButtonHeight);
    m_ui.m_sysbtnLayout->setSpacing(skin.sysButtonSpacing);
}

void CEMapDlg::PostEmapAlarm(ulong lDevId, int nChannel, int nType, int Status)
{
    emit sig_emapAlarm(lDevId, nChannel, nType, Status);
}

void CEMapDlg::PostAllAlarmMiss(ulong lDevId, int)
{
    // Sent as type -1 over the same signal, so it cannot overtake alarms that the same thread
    // posted earlier.
    emit sig_emapAlarm(lDevId, 0, -1, 0);
}

void CEMapDlg::onEmapAlarm(ulong lDevId, int nChannel, int nType, int Status)
{
    if (m_view != nullptr)
        m_view->on_emapAlarm(lDevId, nChannel, nType, Status);
}

void CEMapDlg::onUpdateMap()
{
    loadMapInfo();
}

void CEMapDlg::loadMapInfo()
{
    if (!m_doc)
        m_doc = std::make_unique<emap::CMapDocument>();
    // Each Load has to be followed by initMapView, which fetches the element pointers from the
    // document again; the ones from before the load must not be used any more.
    m_doc->Load(CDataCenter::GetInstance()->GetUserFolder());
    initMapView();
}

void CEMapDlg::initMapView()
{
    m_listedIds.clear();
    TiXmlElement* imgInfo = m_doc->SourcesElement();
    m_mapInfo = m_doc->MapsElement();
    if (m_view != nullptr) {
        // Scene id and centre are saved as plain values before loadMaps, so putting the operator's
        // place back does not depend on the old scene object.
        const CMapScene* shown = m_view->currentScene();
        const int shownId = shown != nullptr ? shown->id() : 0;
        const QPoint centre = m_view->viewCenter();
        m_view->loadMaps(m_mapInfo, imgInfo);
        // The rows are built again below; without the clear, each update would list the maps once
        // more.
        m_ui.m_structureTree->clear();
        // An id of 0 means that no scene was shown, and there is nothing to return to.
        if (shownId > 0)
            m_view->switchMapScene(shownId, centre);
    } else {
        // The view is made once, and the connections with it; repeating them on each update would
        // run the slots several times per click.
        m_view = new CMapView(false, this);
        m_ui.m_mapLayout->addWidget(m_view);
        m_view->loadMaps(m_mapInfo, imgInfo);
        connect(m_view, qOverload<void*>(&CMapView::itemClicked), this, &CEMapDlg::mapItemClicked);
        connect(m_ui.m_structureTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { onTreeItemClicked(item); });
    }
    if (m_mapInfo != nullptr) {
        for (TiXmlElement* e = m_mapInfo->FirstChildElement(emap::kSceneTag); e != nullptr; e = e->NextSiblingElement())
            addSceneItem(e, nullptr);
    }
}

void CEMapDlg::mapItemClicked(void* item)
{
    const auto* hotPoint = static_cast<const CMapLabelItem*>(item);
    // For a map link, the key without its low 10 bits is the scene to show: 3077 >> 10 gives 3, as
    // 3077 is 3 * 1024 + 5.
    if (hotPoint != nullptr && hotPoint->kind() == emap::kKindMapLink && m_view != nullptr)
        m_view->showScene(hotPoint->key() >> 10);
}

void CEMapDlg::on_Minibtn_clicked()
{
    showMinimized();
}

void CEMapDlg::on_maxBtn_clicked(bool checked)
{
    // The geometry is a member so that it lasts from one click to the next; `checked` is the new
    // state of the checkable button.
    widgets::ToggleMaximised(this, checked, m_normalGeometry);
}

void CEMapDlg::on_closeBtn_clicked()
{
    // Hiding keeps the view and the loaded maps, so alarms posted meanwhile still reach the view.
    hide();
}

bool CEMapDlg::eventFilter(QObject* watched, QEvent* event)
{
    // sysButton is in no layout and is placed by hand: with m_topWidget 500 wide and sysButton 90
    // wide, x becomes 409, which leaves one pixel at the right.
    if (watched == m_ui.m_topWidget && event->type() == QEvent::Resize)
        m_ui.sysButton->move(m_ui.m_topWidget->width() - m_ui.sysButton->width() - 1, 0);
    return QDialog::eventFilter(watched, event);
}

void CEMapDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
}
