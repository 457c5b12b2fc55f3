#include "app/tvwall/GridPanel.h"

#include "app/tvwall/GridPanelItem.h"
#include "app/tvwall/TVWall.h"
#include "app/tvwall/TvWallConstants.h"
#include "app/tvwall/TvWallTexts.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

using namespace tvwall;

CGridPanel::CGridPanel(QWidget* owner) : QFrame(owner), m_pOwner(owner)
{
    setObjectName(QStringLiteral("gridpanel"));
    setStyleSheet(QStringLiteral("QFrame#gridpanel{background:rgb(174,177,185);}"));
    m_icons = {SkinIcon("div1", "MainWnd"), SkinIcon("div4", "MainWnd"),
               SkinIcon("close_gray", "MainWnd")};
}

CGridPanel::~CGridPanel()
{
    // Monitors go while the canvas is still one, so each can leave the wall's binding map.
    const QList<CGridPanelItem*> items = m_items.keys();
    m_items.clear();
    qDeleteAll(items);
}

void CGridPanel::setPendingRect(const QRect& pixels)
{
    m_rubberRect = pixels;
    m_rubberCells = QRect();
}

void CGridPanel::clearPendingRect()
{
    m_rubberRect = QRect();
    m_rubberCells = QRect();
}

QRect CGridPanel::storedRect(CGridPanelItem* item) const { return m_items.value(item).boundingRect(); }

QList<QRect> CGridPanel::otherRects(const CGridPanelItem* item) const
{
    QList<QRect> rects;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (it.key() != item)
            rects.append(it.value().boundingRect());
    }
    return rects;
}

void CGridPanel::place(CGridPanelItem* item, const QRect& rect)
{
    item->setGeometry(rect);
    m_items[item] = QRegion(rect);
}

CGridPanelItem* CGridPanel::addItem(bool checkSize)
{
    if (checkSize && !IsLargeEnough(m_rubberCells))
        return nullptr;
    // A rectangle without area makes no monitor.
    if (m_rubberRect.isEmpty())
        return nullptr;
    if (ConflictsWithAny(otherRects(nullptr), m_rubberRect))
        return nullptr;
    auto* item = new CGridPanelItem(this);
    item->setKey(m_nextKey++);
    item->setEditable(m_bEditable);
    place(item, m_rubberRect);
    item->show();
    connect(item, &CGridPanelItem::needMoveTo, this, qOverload<QWidget*, QRect&>(&CGridPanel::itemChangeGeometry));
    connect(item, qOverload<QWidget*, QRect, QRect>(&CGridPanelItem::itemSizeChanged), this,
            qOverload<QWidget*, QRect, QRect>(&CGridPanel::itemChangeGeometry));
    connect(item, &CGridPanelItem::itemRemoved, this, &CGridPanel::removeItem);
    connect(item, &CGridPanelItem::channelFocused, this, &CGridPanel::channelFocused);
    if (auto* wall = qobject_cast<CTVWall*>(m_pOwner)) {
        connect(item, &CGridPanelItem::decoderSeted, wall, &CTVWall::onDecoderSeted);
        connect(item, &CGridPanelItem::screenNumChanged, wall, &CTVWall::screenNumChanged);
    }
    return item;
}

void CGridPanel::setEditable(bool editable)
{
    for (CGridPanelItem* item : m_items.keys())
        item->setEditable(editable);
    m_bEditable = editable;
}

void CGridPanel::itemChangeGeometry(QWidget* item, QRect& rect)
{
    auto* monitor = qobject_cast<CGridPanelItem*>(item);
    if (monitor == nullptr || !m_items.contains(monitor))
        return;
    const QRect candidate = SnapMove(rect);
    if (ConflictsWithAny(otherRects(monitor), candidate))
        return;
    const QRect before = monitor->geometry();
    place(monitor, candidate);
    update(before.united(candidate).adjusted(-1, -1, 1, 1));
}

void CGridPanel::itemChangeGeometry(QWidget* item, QRect, QRect newGeo)
{
    auto* monitor = qobject_cast<CGridPanelItem*>(item);
    if (monitor == nullptr || !m_items.contains(monitor))
        return;
    const QRect candidate = SnapResize(newGeo);
    if (candidate.isEmpty() || ConflictsWithAny(otherRects(monitor), candidate)) {
        monitor->setGeometry(storedRect(monitor));
        return;
    }
    place(monitor, candidate);
    update();
}

void CGridPanel::removeItem(CGridPanelItem* item)
{
    if (!m_items.remove(item))
        return;
    // Removal comes from the monitor's own key or mouse handler: it goes once that has returned.
    item->hide();
    item->deleteLater();
}

void CGridPanel::setShowMessage(QString sMsg, int devID, int channel)
{
    for (CGridPanelItem* item : m_items.keys()) {
        if (item->devId() == static_cast<uint32_t>(devID))
            item->setMessage(sMsg, channel);
    }
}

void CGridPanel::changeScreenNum(ulong lDevID, int num)
{
    for (CGridPanelItem* item : m_items.keys()) {
        if (item->devId() == lDevID)
            item->setScreenType(num);
    }
}

void CGridPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.setClipRect(exposed);
    QPen pen = painter.pen();
    pen.setColor(Qt::white);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    // Only the lines crossing the exposed rectangle are drawn.
    const int firstX = std::max(kGridStep, (exposed.left() / kGridStep) * kGridStep);
    for (int x = firstX; x < width() && x <= exposed.right(); x += kGridStep)
        painter.drawLine(x, exposed.top(), x, exposed.bottom());
    const int firstY = std::max(kGridStep, (exposed.top() / kGridStep) * kGridStep);
    for (int y = firstY; y < height() && y <= exposed.bottom(); y += kGridStep)
        painter.drawLine(exposed.left(), y, exposed.right(), y);
    if (m_rubberRect.isValid()) {
        pen.setColor(Qt::black);
        painter.setPen(pen);
        const QRect& r = m_rubberRect;
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        painter.drawLine(r.bottomRight(), r.bottomLeft());
        painter.drawLine(r.bottomLeft(), r.topLeft());
    }
}

void CGridPanel::mousePressEvent(QMouseEvent* event)
{
    if (m_bEditable) {
        const RubberBand band = StartRubberBand(event->position().toPoint());
        m_rubberRect = band.pixels;
        m_rubberCells = band.cells;
        m_bBanding = true;
        update();
    }
    QFrame::mousePressEvent(event);
}

void CGridPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bBanding) {
        const RubberBand band = StretchRubberBand({m_rubberRect, m_rubberCells}, event->position().toPoint());
        m_rubberRect = band.pixels;
        m_rubberCells = band.cells;
        update();
    }
    QFrame::mouseMoveEvent(event);
}

void CGridPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bBanding) {
        m_bBanding = false;
        addItem(true);
        clearPendingRect();
        update();
    }
    QFrame::mouseReleaseEvent(event);
}
