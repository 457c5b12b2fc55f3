/*
 * Draws one hot point and turns mouse input on it into signals that carry nothing, the key or the
 * item's pointer. connectToScene links these to the CMapScene, so the item must have been added to
 * its scene first. In edit mode a press records the starting points, moves place the item relative
 * to them, and the release writes the position into the element. The caption's width drives the
 * text, close mark and bounding rectangles. Blinking is a timer that only changes m_textColor and
 * repaints.
 */
#include "app/emap/MapLabelItem.h"

#include "app/core/AppContext.h"
#include "app/emap/EmapConstants.h"
#include "app/emap/HotPointText.h"
#include "app/emap/MapKey.h"
#include "app/emap/MapScene.h"
#include "app/store/XmlFileIo.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTimerEvent>

// The built-in pictures live in this static library, whose resource registration the linker
// would otherwise drop.
static void RegisterEmapPictures()
{
    // A static local is initialised once, so the registration runs with the first item only.
    // Q_INIT_RESOURCE may not be used inside a namespace, hence the global function.
    static const bool registered = [] {
        Q_INIT_RESOURCE(emap);
        return true;
    }();
    (void)registered;
}

CMapLabelItem::CMapLabelItem(TiXmlElement* element, bool editable, QGraphicsItem* parent)
    : QGraphicsWidget(parent),
      m_element(element),
      m_metrics(std::make_unique<QFontMetrics>(font())),
      m_text(QStringLiteral("new item")),
      m_editable(editable),
      m_textColor(Qt::white)
{
    RegisterEmapPictures();
    setAcceptHoverEvents(true);
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    // Keeps the pixel size constant while the map is zoomed. The movable flag is not set, because
    // dragging is done by the mouse handlers below.
    setFlags(QGraphicsItem::ItemIgnoresTransformations);
    // Inside a constructor this calls the version of this class, even for a derived item.
    updateText();
}

// The element stays in the document; removeElement must be called to take it out.
CMapLabelItem::~CMapLabelItem() = default;

void CMapLabelItem::updateText()
{
    if (m_element != nullptr)
        m_text = emap::DeviceHotPointText(m_element, m_kind);
    prepareGeometryChange();
}

int CMapLabelItem::textWidth() const
{
    return m_metrics->horizontalAdvance(m_text);
}

QRect CMapLabelItem::textRect() const
{
    return QRect(12, -20, textWidth(), 21);
}

QRect CMapLabelItem::closeRect() const
{
    // The empty rectangle contains no point, so a press on an item that is not editable cannot hit
    // the close mark. With a 60 pixel caption the mark starts at x 70.
    return m_editable ? QRect(textWidth() + 10, -18, 16, 16) : QRect(0, 0, 0, 0);
}

void CMapLabelItem::drawIcon(QPainter* painter)
{
    const QString icon = m_kind != emap::kKindAlarmInput ? QStringLiteral(":/images/map_camera.png")
                                                         : QStringLiteral(":/images/map_Alarm.png");
    painter->drawPixmap(iconPos(), QPixmap(icon));
}

QRectF CMapLabelItem::boundingRect() const
{
    return QRectF(-10, -21, textWidth() + 40, 26);
}

QPainterPath CMapLabelItem::shape() const
{
    QPainterPath path;
    // Mouse hits are tested against this ellipse, so the outer corners of the plate do not react.
    path.addEllipse(boundingRect());
    return path;
}

void CMapLabelItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const bool pressed = option->state.testFlag(QStyle::State_Sunken);
    const bool hovered = option->state.testFlag(QStyle::State_MouseOver);
    const QRectF plate = boundingRect().adjusted(1, 1, -4, -4);
    painter->setPen(QColor(Qt::black));
    painter->setBrush(QBrush(Qt::black));
    painter->setOpacity(0.6);
    // The shift moves everything drawn after it, while hit tests keep using the unshifted
    // rectangles. Pressed wins over hovered.
    if (pressed)
        painter->translate(2, 2);
    else if (hovered)
        painter->translate(-2, -2);
    painter->drawRoundedRect(plate, 3, 3, Qt::AbsoluteSize);
    // Only the plate is translucent; icon and caption are drawn at full opacity.
    painter->setOpacity(1.0);
    drawIcon(painter);
    painter->setPen(QColor(static_cast<Qt::GlobalColor>(m_textColor)));
    painter->drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    if (m_editable && hovered) {
        const QPixmap close(CAppContext::GetInstance()->GetIconPath(QStringLiteral("close_white"), QStringLiteral("MainWnd")));
        painter->drawPixmap(closeRect().topLeft(), close);
    }
}

void CMapLabelItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    update();
    QGraphicsWidget::hoverLeaveEvent(event);
}

void CMapLabelItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Taking every press makes this item the mouse grabber, so moves and the release come here.
    event->accept();
    if (event->button() == Qt::LeftButton) {
        // Checked before the drag state is set, so a press on the close mark neither starts a drag
        // nor reports a click.
        if (closeRect().contains(event->pos().toPoint())) {
            emit itemRmoved(m_key);
            return;
        }
        m_dragging = m_editable;
        m_pressItemPos = pos();
        m_pressScenePos = event->scenePos();
        emit Clicked();
        emit Clicked(m_key);
        emit Clicked(static_cast<void*>(this));
    } else if (event->button() == Qt::RightButton) {
        emit RClicked();
        emit RClicked(m_key);
        emit RClicked(static_cast<void*>(this));
    }
}

void CMapLabelItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // Computed from the press points, so rounding cannot add up: an item at (100, 50) pressed at
    // (110, 55) and dragged to (130, 60) lands at (120, 55).
    if (m_editable && m_dragging)
        setPos(m_pressItemPos + (event->scenePos() - m_pressScenePos));
}

void CMapLabelItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_dragging = false;
    if (m_editable && event->button() == Qt::LeftButton) {
        // The element stores whole numbers. This also runs after a click without a move, so
        // itemMoved does not prove that the place changed.
        const QPoint at = pos().toPoint();
        if (m_element != nullptr) {
            store::SetSigned(m_element, "posx", at.x());
            store::SetSigned(m_element, "posy", at.y());
        }
        emit itemMoved();
    }
    update();
}

void CMapLabelItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt delivers the first press of a double click separately, so Clicked has already been
    // emitted by now.
    emit DoubleClicked();
    emit DoubleClicked(m_key);
    emit DoubleClicked(static_cast<void*>(this));
    update();
}

void CMapLabelItem::start(int)
{
    // An id of 0 means no timer is running. A second start keeps the running timer, and the loop
    // count is not used.
    if (m_timerId == 0)
        m_timerId = startTimer(emap::kBlinkIntervalMs);
}

void CMapLabelItem::start()
{
    start(0);
}

void CMapLabelItem::stop(int)
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    // Restores the resting colour whichever blink colour was showing.
    m_textColor = Qt::white;
    update();
}

void CMapLabelItem::stop()
{
    stop(1);
}

void CMapLabelItem::timerEvent(QTimerEvent* event)
{
    // Timers other than the blink timer belong to the base class.
    if (event->timerId() != m_timerId || m_timerId == 0) {
        QGraphicsWidget::timerEvent(event);
        return;
    }
    // The first tick turns white into yellow; later ticks alternate between green and yellow.
    m_textColor = m_textColor == Qt::yellow ? Qt::green : Qt::yellow;
    update();
}

void CMapLabelItem::removeElement()
{
    emap::FreeElement(m_element);
    // With a null pointer, a later release or updateText leaves the freed element alone.
    m_element = nullptr;
}

void CMapLabelItem::connectToScene()
{
    // Outside a CMapScene nothing is connected. Call this once per item, as a second call would
    // deliver each signal twice.
    auto* map = qobject_cast<CMapScene*>(scene());
    if (map == nullptr)
        return;
    using Self = CMapLabelItem;
    connect(this, qOverload<>(&Self::Clicked), map, qOverload<>(&CMapScene::itemClicked));
    connect(this, qOverload<int>(&Self::Clicked), map, qOverload<int>(&CMapScene::itemClicked));
    connect(this, qOverload<void*>(&Self::Clicked), map, qOverload<void*>(&CMapScene::itemClicked));
    connect(this, qOverload<>(&Self::DoubleClicked), map, qOverload<>(&CMapScene::itemDoubleClicked));
    connect(this, qOverload<int>(&Self::DoubleClicked), map, qOverload<int>(&CMapScene::itemDoubleClicked));
    connect(this, qOverload<void*>(&Self::DoubleClicked), map, qOverload<void*>(&CMapScene::itemDoubleClicked));
    connect(this, qOverload<>(&Self::RClicked), map, qOverload<>(&CMapScene::itemRClicked));
    connect(this, qOverload<int>(&Self::RClicked), map, qOverload<int>(&CMapScene::itemRClicked));
    // A right click reaches the scene's holders as a click on the item.
    connect(this, qOverload<void*>(&Self::RClicked), map, qOverload<void*>(&CMapScene::itemClicked));
    // Queued: the removal deletes this item, which is still inside its own press handling.
    connect(this, &Self::itemRmoved, map, qOverload<int>(&CMapScene::removeItem), Qt::QueuedConnection);
    connect(this, &Self::itemMoved, map, &CMapScene::itemChanged);
}
