#include "app/tvwall/GridPanelItem.h"

#include "app/bus/handles/DeviceRef.h"
#include "app/core/DataCenter.h"
#include "app/tvwall/GridPanel.h"
#include "app/tvwall/MyLabel.h"
#include "app/tvwall/TVWall.h"
#include "app/tvwall/TvWallConstants.h"
#include "app/tvwall/TvWallTexts.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/models/DropData.h"
#include "app/widgets/models/TreeNodeInfo.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tvwall;

namespace {

const char* const kMonitorStyle =
    "QFrame#CWallMonitorItem{border: 1px solid #cccccc;border-radius:6px;background:rgba(241, 242, 243, 255);}";
const char* const kTitleStyle =
    "QFrame#titlebar{border: 0px outset gray;border-bottom: 1px solid #cccccc;border-top-left-radius:6px;"
    "border-top-right-radius:6px;background:qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(249, "
    "249, 249, 255),stop:1 rgba(221, 218, 217, 255));}QToolButton{border:0px;border-radius:3px;}"
    "QToolButton:hover{border:1px solid #cccccc;}";

CTVWall* WallOf(const QObject* item)
{
    auto* canvas = qobject_cast<CGridPanel*>(item->parent());
    return canvas == nullptr ? nullptr : qobject_cast<CTVWall*>(canvas->owner());
}

MonitorIcons IconsFor(QWidget* canvas)
{
    if (auto* grid = qobject_cast<CGridPanel*>(canvas))
        return grid->monitorIcons();
    return {SkinIcon("div1", "MainWnd"), SkinIcon("div4", "MainWnd"), SkinIcon("close_gray", "MainWnd")};
}

}  // namespace

CGridPanelItem::CGridPanelItem(QWidget* canvas) : FormResizer(canvas, kHandleHidden), m_icons(IconsFor(canvas))
{
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    buildForm();
    connect(this, &FormResizer::formWindowSizeChanged, this,
            qOverload<QRect, QRect>(&CGridPanelItem::itemSizeChanged));
    setScreenType(0);
    connect(m_pDivButton, &QToolButton::clicked, this, [this](bool checked) { changeScreenNum(checked, true); });
}

CGridPanelItem::~CGridPanelItem()
{
    if (CTVWall* wall = WallOf(this))
        wall->forgetMonitor(this);
}

void CGridPanelItem::buildForm()
{
    // Made where setFormWindow puts it: moving a built form there would polish it all again.
    auto* form = new QFrame(innerFrame());
    form->setObjectName(QStringLiteral("CWallMonitorItem"));
    form->setStyleSheet(QLatin1String(kMonitorStyle));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);

    m_pTitleBar = new QFrame(form);
    m_pTitleBar->setObjectName(QStringLiteral("titlebar"));
    m_pTitleBar->setFixedHeight(kTitleBarHeight);
    m_pTitleBar->setStyleSheet(QLatin1String(kTitleStyle));
    auto* bar = new QHBoxLayout(m_pTitleBar);
    bar->setSpacing(0);
    bar->setAlignment(Qt::AlignLeft);
    bar->setContentsMargins(6, 1, 1, 2);
    m_pTitleLabel = new CMyLabel(m_pTitleBar);
    m_pTitleLabel->setText(QStringLiteral("Monitor"));
    m_pTitleLabel->setStyleSheet(QStringLiteral("QLabel{color:#333333}"));
    bar->addWidget(m_pTitleLabel, 1);
    m_pDivButton = new QToolButton(m_pTitleBar);
    m_pDivButton->setFixedSize(kTitleButtonSide, kTitleButtonSide);
    m_pDivButton->setCheckable(true);
    bar->addWidget(m_pDivButton);
    m_pCloseButton = new QToolButton(m_pTitleBar);
    m_pCloseButton->setFixedSize(kTitleButtonSide, kTitleButtonSide);
    m_pCloseButton->setIcon(m_icons.close);
    m_pCloseButton->installEventFilter(this);
    bar->addWidget(m_pCloseButton);
    column->addWidget(m_pTitleBar);

    m_pScreenLayout = new QGridLayout;
    m_pScreenLayout->setContentsMargins(1, 1, 1, 1);
    m_pScreenLayout->setSpacing(1);
    for (int i = 0; i < kScreenLabels; ++i) {
        auto* label = new CMyLabel(form);
        label->setIndex(i);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("QLabel{border:1px solid gray;}"));
        label->setText(Tr("TVWall.NO Message"));
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        label->installEventFilter(this);
        m_pScreenLayout->addWidget(label, i / 2, i % 2);
        m_screenLabels.append(label);
    }
    column->addLayout(m_pScreenLayout);
    setFormWindow(form);
}

QString CGridPanelItem::title() const { return m_pTitleLabel->text(); }

void CGridPanelItem::setTitleFromDevice(unsigned long devId, bool* found)
{
    CDeviceRef device(*CDataCenter::GetInstance(), static_cast<int>(devId));
    *found = static_cast<bool>(device);
    m_pTitleLabel->setText(device ? device.DisplayName() : Tr("TVWall.No Device"));
}

void CGridPanelItem::setDevice(unsigned long devId)
{
    bool found = false;
    setTitleFromDevice(devId, &found);
    m_devId = found ? devId : 0;
}

void CGridPanelItem::setEditable(bool editable)
{
    m_bEditable = editable;
    setState(kHandleHidden);
    for (CMyLabel* label : m_screenLabels)
        label->setFocusMode(editable ? Qt::NoFocus : Qt::ClickFocus);
}

void CGridPanelItem::setScreenType(int n)
{
    m_pDivButton->setEnabled(n == kOneScreen || n == kFourScreens);
    m_pDivButton->setChecked(n == kFourScreens);
    changeScreenNum(n == kFourScreens, false);
}

void CGridPanelItem::setMessage(const QString& text, int screen)
{
    if (screen >= 0 && screen < m_screenLabels.size())
        m_screenLabels[screen]->setText(text);
}

void CGridPanelItem::changeScreenNum(bool div, bool bSend)
{
    for (int i = 1; i < m_screenLabels.size(); ++i)
        m_screenLabels[i]->setVisible(div);
    m_nScreens = div ? kFourScreens : kOneScreen;
    m_pDivButton->setIcon(div ? m_icons.fourScreens : m_icons.oneScreen);
    if (bSend && m_devId != 0)
        emit screenNumChanged(m_devId, m_nScreens);
}

void CGridPanelItem::itemSizeChanged(QRect oldGeo, QRect)
{
    emit itemSizeChanged(this, oldGeo, geometry());
}

void CGridPanelItem::deleteSelfClicked() { emit itemRemoved(this); }

bool CGridPanelItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pCloseButton && event->type() == QEvent::MouseButtonRelease) {
        if (!m_bEditable)
            return false;
        deleteSelfClicked();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && !m_bEditable) {
        auto* label = qobject_cast<CMyLabel*>(watched);
        auto* press = static_cast<QMouseEvent*>(event);
        if (label != nullptr && m_screenLabels.contains(label) && press->button() == Qt::LeftButton)
            emit channelFocused(static_cast<int>(m_devId), label->index());
    }
    return FormResizer::eventFilter(watched, event);
}

void CGridPanelItem::mousePressEvent(QMouseEvent* event)
{
    if (m_bEditable && event->button() == Qt::LeftButton) {
        m_startPos = pos();
        m_pressPos = mapToParent(event->position().toPoint());
        m_bDragging = true;
        setState(kHandleActive);
    }
    // The press stays with the monitor: the canvas below would start drawing a new one.
    event->accept();
}

void CGridPanelItem::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging) {
        const QPoint delta = mapToParent(event->position().toPoint()) - m_pressPos;
        QRect target(m_startPos + delta, size());
        emit needMoveTo(this, target);
    }
    event->accept();
}

void CGridPanelItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
    event->accept();
}

void CGridPanelItem::keyPressEvent(QKeyEvent* event) { event->accept(); }

void CGridPanelItem::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat())
        emit itemRemoved(this);
}

void CGridPanelItem::focusOutEvent(QFocusEvent* event)
{
    setState(kHandleHidden);
    FormResizer::focusOutEvent(event);
}

bool CGridPanelItem::acceptsNodes(const QList<TREE_NODE_INFO*>& nodes) const
{
    if (nodes.isEmpty())
        return false;
    for (const TREE_NODE_INFO* node : nodes) {
        CDeviceRef device(*CDataCenter::GetInstance(), node->id);
        if (device && device->DevType != kDecoderDevType)
            return false;
    }
    return true;
}

void CGridPanelItem::dropNodes(const QList<TREE_NODE_INFO*>& nodes)
{
    CTVWall* wall = WallOf(this);
    for (const TREE_NODE_INFO* node : nodes) {
        const unsigned long id = static_cast<uint32_t>(node->id);
        if (wall != nullptr && wall->holdsDecoder(id)) {
            TipsDlg prompt(this);
            if (prompt.ShowTips(Tr("TVWall.This device has been occupied by other window!"), Tr("Prompt"), false, 1) != 1)
                return;
        }
        CDeviceRef device(*CDataCenter::GetInstance(), node->id);
        if (!device || device->DevType != kDecoderDevType)
            return;
        m_pTitleLabel->setText(device.DisplayName());
        const int screens = CDataCenter::GetInstance()->GetOnlineDeviceValue(node->id);
        const unsigned long old = m_devId;
        m_devId = id;
        emit decoderSeted(id, old, this);
        setScreenType(screens);
    }
}

void CGridPanelItem::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsNodes(dropdata::NodeRecords(event))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CGridPanelItem::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CGridPanelItem::dropEvent(QDropEvent* event)
{
    dropNodes(dropdata::NodeRecords(event));
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
