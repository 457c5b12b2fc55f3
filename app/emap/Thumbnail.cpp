/*
 * Draws the shrunken picture, the outline and the dots, and turns left clicks and drags back into
 * picture positions. setPicture derives the two scale factors that setItems, translate and pick
 * work with, so the aspect has to be set before the picture, and the picture before the items and
 * the position. scaled sizes the outline and translate places it by half that size, so a zoom
 * change comes before the move that belongs to it.
 */
#include "app/emap/Thumbnail.h"

#include "app/emap/EmapConstants.h"

#include <QAbstractScrollArea>
#include <QGraphicsWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

CThumbnail::CThumbnail(QWidget* parent) : QWidget(parent)
{
    reset();
}

void CThumbnail::reset()
{
    setFixedSize(emap::kThumbFolded, emap::kThumbFolded);
    m_width = emap::kThumbWidth;
    m_height = emap::kThumbHeight;
    m_ratio = m_scaleX = m_scaleY = 1.0;
    setCorners(m_width, m_height);
    m_offset = QPoint(0, 0);
    m_dots.clear();
    // The button outlives a reset; leaving here keeps its click from being connected a second
    // time.
    if (m_button != nullptr)
        return;
    m_button = new QToolButton(this);
    m_button->setCheckable(true);
    m_button->setFixedSize(emap::kThumbFolded, emap::kThumbFolded);
    m_button->setChecked(false);
    m_button->setWindowOpacity(0.8);
    m_button->setStyleSheet(QStringLiteral("QToolButton{border:0px;background-image:url(:/images/topleft.png)}"
                                           "QToolButton:checked{background-image:url(:/images/bottomright.png)}"));
    connect(m_button, &QToolButton::clicked, this, &CThumbnail::showHide);
}

void CThumbnail::setCorners(int rw, int rh)
{
    m_corners = {QPoint(0, 0), QPoint(rw, 0), QPoint(rw, rh), QPoint(0, rh)};
}

void CThumbnail::setPicture(const QPixmap& picture)
{
    if (picture.isNull()) {
        reset();
        return;
    }
    // The picture is stretched to fill the box, so the two factors can differ: 1000 x 500 in a 200
    // x 150 box gives 0.2 and 0.3.
    m_thumb = picture.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_scaleX = static_cast<double>(m_width) / picture.width();
    m_scaleY = static_cast<double>(m_height) / picture.height();
}

void CThumbnail::setItems(QMap<int, QGraphicsWidget*>& items)
{
    m_dots.clear();
    for (QGraphicsWidget* item : std::as_const(items)) {
        if (item == nullptr)
            continue;
        const QPoint at = item->pos().toPoint();
        m_dots.append(QPoint(static_cast<int>(at.x() * m_scaleX), static_cast<int>(at.y() * m_scaleY)));
    }
}

void CThumbnail::updateItems(QMap<int, QGraphicsWidget*>& items)
{
    setItems(items);
    update();
}

void CThumbnail::setAspect(double r)
{
    // The stored picture and m_scaleY keep the old height until the next setPicture.
    m_height = static_cast<int>(m_width * r);
}

void CThumbnail::scaled(double zoom)
{
    if (m_thumb.isNull())
        return;
    m_ratio = zoom;
    // Below 1.0 the outline takes the whole box; at 2.0 a 200 x 150 box gives an outline of 100 x
    // 75.
    if (zoom < 1.0)
        setCorners(m_width, m_height);
    else
        setCorners(static_cast<int>(m_width / zoom), static_cast<int>(m_height / zoom));
}

void CThumbnail::translate(int x, int y)
{
    if (m_ratio < 1.0 || m_thumb.isNull()) {
        m_offset = QPoint(0, 0);
        return;
    }
    const int halfW = m_corners[2].x() / 2;
    const int halfH = m_corners[2].y() / 2;
    // The point given becomes the outline's centre: x = 500 at factor 0.2 with a 100 wide outline
    // gives 100 - 50 = 50.
    m_offset = QPoint(static_cast<int>(x * m_scaleX - halfW), static_cast<int>(y * m_scaleY - halfH));
}

void CThumbnail::translate(QPoint pos)
{
    translate(pos.x(), pos.y());
}

void CThumbnail::showHide(bool show)
{
    if (show) {
        // The extra pixel holds the outline's right and bottom lines, drawn at m_width and
        // m_height.
        setFixedSize(m_width + 1, m_height + 1);
        return;
    }
    setFixedSize(emap::kThumbFolded, emap::kThumbFolded);
    hide();
    QWidget::show();
}

void CThumbnail::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (auto* view = qobject_cast<QAbstractScrollArea*>(parentWidget())) {
        const QWidget* viewport = view->viewport();
        move(viewport->width() - width(), viewport->height() - height());
    }
}

void CThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The offset applies to the outline alone; the dots are already in thumbnail coordinates, so
    // restore comes before them.
    painter.save();
    if (!m_thumb.isNull())
        painter.drawPixmap(QRect(0, 0, m_width, m_height), m_thumb);
    painter.translate(m_offset);
    painter.setPen(QColor(Qt::green));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(m_corners.data(), static_cast<int>(m_corners.size()));
    painter.restore();
    painter.setPen(QPen(QColor(Qt::red), 3));
    for (const QPoint& dot : std::as_const(m_dots))
        painter.drawEllipse(dot, 3, 3);
}

void CThumbnail::pick(QPointF at)
{
    emit translateto(QPointF(at.x() / m_scaleX, at.y() / m_scaleY).toPoint());
}

void CThumbnail::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pick(event->position());
}

void CThumbnail::mouseMoveEvent(QMouseEvent* event)
{
    // In a move event button() is empty; the held buttons are in buttons().
    if (event->buttons().testFlag(Qt::LeftButton))
        pick(event->position());
}
