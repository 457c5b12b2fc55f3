/*
 * Paints a camera entry straight onto the list and turns a press and release on its close mark
 * into closeClicked. The static rectangle functions serve both painting and hit testing, so the
 * area that reacts is the area that is drawn. editorEvent keeps the pressed entry in m_pressed and
 * asks the view to repaint; paint reads it to frame the mark.
 */
#include "app/plans/CameraItemDelegate.h"

#include "app/core/AppContext.h"

#include <QAbstractItemView>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

namespace {

constexpr int kMargin = 9;
constexpr int kSpacing = 6;
constexpr int kPictureWidth = 16;
constexpr int kCloseSize = 16;
const QColor kTextColour(90, 90, 90);
const QColor kPressedBorder(176, 176, 176);

// Every entry shows the same two pictures: the skin file is read and each picture loaded once.
QPixmap SkinPicture(const QString& name)
{
    static QHash<QString, QString> paths;
    auto found = paths.find(name);
    if (found == paths.end())
        found = paths.insert(name, CAppContext::GetInstance()->GetIconPath(name, QStringLiteral("MainWnd")));
    QPixmap picture;
    if (!QPixmapCache::find(found.value(), &picture)) {
        picture.load(found.value());
        QPixmapCache::insert(found.value(), picture);
    }
    return picture;
}

QFont TextFont()
{
    QFont font(QStringLiteral("Arial"), 8);
    font.setBold(true);
    return font;
}

}  // namespace

CCameraItemDelegate::CCameraItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QRect CCameraItemDelegate::PictureRect(const QRect& entry)
{
    return QRect(entry.left() + kMargin, entry.top(), kPictureWidth, entry.height());
}

QRect CCameraItemDelegate::CloseRect(const QRect& entry)
{
    // QRect::right() is the last column inside the rectangle, hence the + 1. For an entry at left
    // 0, 180 wide and 20 high, right() is 179, so the mark covers columns 155 to 170 and starts 2
    // pixels below the top.
    return QRect(entry.right() - kMargin - kCloseSize + 1, entry.top() + (entry.height() - kCloseSize) / 2,
                 kCloseSize, kCloseSize);
}

QRect CCameraItemDelegate::TextRect(const QRect& entry)
{
    // In an entry 180 wide at left 0 the text starts at 24 + 1 + 6 = 31 and gets 149 - 31 = 118
    // columns. In an entry 50 wide the difference is 19 - 31, which qMax turns into a width of 0.
    const int left = PictureRect(entry).right() + 1 + kSpacing;
    const int right = CloseRect(entry).left() - kSpacing;
    return QRect(left, entry.top(), qMax(0, right - left), entry.height());
}

void CCameraItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The list's style draws the entry's frame and background.
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    const QRect entry = option.rect;
    const QPixmap camera = SkinPicture(QStringLiteral("camera_gray"));
    if (!camera.isNull()) {
        const QRect at = PictureRect(entry);
        painter->drawPixmap(at.left(), at.top() + (at.height() - camera.height()) / 2, camera);
    }
    // The font is set before the text is elided, because fontMetrics() measures with the painter's
    // current font.
    painter->setFont(TextFont());
    painter->setPen(kTextColour);
    const QRect textRect = TextRect(entry);
    const QString text = index.data(kTextRole).toString();
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    const QRect close = CloseRect(entry);
    const QPixmap mark = SkinPicture(QStringLiteral("close_gray"));
    if (!mark.isNull())
        painter->drawPixmap(close, mark.scaled(close.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (m_pressed.isValid() && m_pressed == index) {
        painter->setPen(kPressedBorder);
        // drawRect with a one-pixel pen reaches one pixel past the given width and height, so the
        // shrunk rectangle keeps the frame inside the mark.
        painter->drawRect(close.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

bool CCameraItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    // The second press of a quick pair arrives as a double click, so it has to count as a press or
    // that click would be lost.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool onClose = mouse->button() == Qt::LeftButton && CloseRect(option.rect).contains(mouse->position().toPoint());
        // The pressed look comes and goes with the press.
        auto* view = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget));
        if (view != nullptr && m_pressed.isValid())
            view->update(m_pressed);
        if (type == QEvent::MouseButtonRelease) {
            // Pressing the mark of one entry and releasing on that of another gives no click.
            const bool clicked = onClose && m_pressed.isValid() && m_pressed == index;
            // Cleared before the signal, so a handler that removes the entry finds no press
            // pending.
            m_pressed = QPersistentModelIndex();
            if (clicked) {
                emit closeClicked(QPersistentModelIndex(index));
                return true;
            }
        } else if (onClose) {
            m_pressed = QPersistentModelIndex(index);
            if (view != nullptr)
                view->update(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
