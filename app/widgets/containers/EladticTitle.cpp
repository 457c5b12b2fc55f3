/*
 * Draws a section title in one of two looks chosen by m_kind: kind 0 swaps skin pictures through
 * the style sheet, other kinds paint a triangle. The text sits in the inner label m_title. A left
 * press on a clickable title flips the open state through setChecked, which emits checked, updates
 * the picture and repaints; clicked follows.
 */
#include "app/widgets/containers/EladticTitle.h"

#include "app/core/AppContext.h"
#include "app/widgets/WidgetConstants.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

QString TitlePicture(const char* name)
{
    return CAppContext::GetInstance()->GetIconPath(QLatin1String(name), QLatin1String(widgets::kSkinIconGroup));
}

}  // namespace

CEladticTitle::CEladticTitle(QWidget* parent) : QLabel(parent)
{
    setStyleSheet(QLatin1String(widgets::kArrowTitleStyle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes m_title a child of this widget. As a member it is destroyed before the base
    // class deletes its children, so it is not deleted twice.
    layout->addWidget(&m_title);
}

CEladticTitle::CEladticTitle(const QString& text, int kind) : QLabel(nullptr), m_kind(kind)
{
    setObjectName(QStringLiteral("title"));
    m_title.setText(text);
    if (kind == 0) {
        // A missing skin picture leaves the built-in height.
        const QString picture = TitlePicture(widgets::kEladticPicture);
        if (QFileInfo(picture).isFile())
            setFixedHeight(QPixmap(picture).height());
    } else {
        setFixedHeight(widgets::kArrowTitleHeight);
        setStyleSheet(QLatin1String(widgets::kTextTitleStyle));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 0, 0);
    layout->addWidget(&m_title);
}

void CEladticTitle::setText(const QString& text)
{
    m_kind = 1;
    // The bold tags make this rich text, so the caller's text is escaped to keep its own angle
    // brackets visible.
    m_title.setText(QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped()));
    m_title.adjustSize();
    setFixedWidth(m_title.width());
}

void CEladticTitle::setClickable(bool clickable)
{
    m_clickable = clickable;
}

void CEladticTitle::setChecked(bool value)
{
    m_expanded = value;
    // Emitted on each call, even when the value is unchanged, and before the picture is swapped.
    emit checked(value);
    if (m_kind == 0) {
        const QString picture = TitlePicture(value ? widgets::kEladticCheckedPicture : widgets::kEladticPicture);
        setStyleSheet(QString::fromLatin1(widgets::kPictureTitleStyle).arg(picture));
    }
    update();
}

void CEladticTitle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_clickable) {
        setChecked(!m_expanded);
        emit clicked();
    }
}

QPolygon CEladticTitle::ArrowPolygon(int width, bool expanded)
{
    // For width 100 the open triangle is (84, 8), (91, 8), (87, 12), pointing down; the closed one
    // is (90, 9), (86, 5), (86, 13), pointing right.
    QPolygon corners;
    if (expanded)
        corners << QPoint(width - 16, 8) << QPoint(width - 9, 8) << QPoint(width - 13, 12);
    else
        corners << QPoint(width - 10, 9) << QPoint(width - 14, 5) << QPoint(width - 14, 13);
    return corners;
}

void CEladticTitle::paintEvent(QPaintEvent* event)
{
    if (m_kind != 0) {
        // The block ends this painter before the base class opens its own on the same widget.
        QPainter painter(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPolygon(ArrowPolygon(width(), m_expanded));
    }
    QLabel::paintEvent(event);
}
