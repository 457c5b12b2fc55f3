/*
 * Shows a picture as a draggable thumb. The constructor finds the picture and takes the widget's
 * size and outline from it; a left press records the starting point, moves shift the thumb within
 * the limits and signal each place, and the release signals the final one. SetLimits must come
 * before dragging, as both limits start at 0.
 */
#include "Mosaro/ShapeWidget.h"

#include "app/core/util/SkinPicture.h"
#include "Mosaro/SkinFolders.h"
#include "Mosaro/SkinNames.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

CShapeWidget::CShapeWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    QString folder = mosaro::EnterFolder(programFolder, QStringLiteral("../Resources/buttons/"));
    // Without the buttons folder the picture is looked for beside the program.
    if (folder.isEmpty())
        folder = programFolder;
    m_picturePath = skin::PicturePath(folder, QLatin1String(mosaro::kThumbPicture), QStringLiteral("time line thumb"));
    const QPixmap picture(m_picturePath, nullptr, Qt::AvoidDither | Qt::ThresholdDither);
    resize(picture.size());  // 0 by 0 without a picture: nothing to grab
    // The mask cuts the widget to the picture's outline, for painting and for mouse hits alike.
    if (!picture.isNull())
        setMask(picture.mask());
}

void CShapeWidget::SetLimits(int left, int right, int row)
{
    m_left = left;
    m_right = right;
    m_row = row;
}

void CShapeWidget::slot_moveThumb(int, int) {}

void CShapeWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // Ignoring the event lets the parent widget receive the right click.
        event->ignore();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    // Global coordinates are needed because the widget moves under the pointer, which would shift
    // local ones during the drag.
    m_globalAtPress = event->globalPosition().toPoint();
    m_globalNow = m_globalAtPress;
    m_frameAtPress = frameGeometry().topLeft();
    event->accept();
}

void CShapeWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_globalNow = event->globalPosition().toPoint();
    const int halfWidth = frameGeometry().width() / 2;
    // Measured from the press, not from the last move, so the thumb meets the pointer again after
    // being held at a limit.
    int x = m_frameAtPress.x() + (m_globalNow.x() - m_globalAtPress.x());
    // The limits are for the centre but x is the left edge: a thumb 12 wide with limits 16 and 784
    // may have x from 10 to 778.
    x = std::min(std::max(x, m_left - halfWidth), m_right - halfWidth);
    move(x, m_frameAtPress.y());
    m_position = QPoint(x, m_frameAtPress.y());
    emit sig_btnMove(x, m_frameAtPress.y());
    event->accept();
}

void CShapeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        const QPoint topLeft = frameGeometry().topLeft();
        // Sent after a plain click too, with the unchanged place.
        emit sig_btnRelease(topLeft.x(), topLeft.y());
    }
    QWidget::mouseReleaseEvent(event);
}

void CShapeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, QPixmap(m_picturePath));
}
