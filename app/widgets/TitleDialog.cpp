/*
 * Builds a frameless dialog with its own title bar and an empty content frame, and moves the
 * window by mouse. The constructor creates the frames and applies the skin, so m_contentLayout is
 * ready when a subclass constructor adds its widgets. Dragging runs over three handlers: press
 * records the start, move shifts the window, release ends it.
 */
#include "app/widgets/TitleDialog.h"

#include "app/widgets/DialogSkin.h"
#include "app/widgets/WidgetConstants.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

CTitleDialog::CTitleDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The name must match the selector in the dialog's style template; a subclass that renames
    // itself loses the border rule.
    setObjectName(QLatin1String(widgets::kDialogObjectName));

    m_outerLayout = new QVBoxLayout(this);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->setSpacing(0);
    m_outerLayout->setAlignment(Qt::AlignTop);

    m_titleBar = new QFrame(this);
    m_titleBar->setObjectName(QLatin1String(widgets::kTitleBarObjectName));
    m_titleBar->setFixedHeight(widgets::kTitleBarHeight);
    auto* titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(widgets::kTitleMarginLeft, widgets::kTitleMarginTop,
                                    widgets::kTitleMarginRight, widgets::kTitleMarginBottom);
    m_titleLabel = new QLabel(m_titleBar);
    m_closeBtn = new QToolButton(m_titleBar);
    m_closeBtn->setFixedSize(widgets::kCloseButtonSize, widgets::kCloseButtonSize);
    m_closeBtn->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_closeBtn->setIcon(QIcon(DialogIconPath(widgets::kCloseIconName)));
    titleLayout->addWidget(m_titleLabel, 0);
    titleLayout->addWidget(m_closeBtn, 0);

    auto* content = new QFrame(this);
    content->setObjectName(QLatin1String(widgets::kContentObjectName));
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);

    m_outerLayout->addWidget(m_titleBar);
    m_outerLayout->addWidget(content);

    // The dialog and both frames get separate sheets, so a subclass can clear the dialog's sheet
    // and keep the look of the title bar and content.
    const DIALOG_STYLES styles = BuildDialogStyles(CurrentDialogSkin());
    setStyleSheet(styles.dialog);
    content->setStyleSheet(styles.content);
    m_titleBar->setStyleSheet(styles.titleBar);

    // A pointer to the virtual slot, so a subclass's override is the one that runs.
    connect(m_closeBtn, &QToolButton::clicked, this, &CTitleDialog::slot_Closewindow);
}

void CTitleDialog::setTitle(const QString& text)
{
    m_titleLabel->setText(text);
}

QString CTitleDialog::title() const
{
    return m_titleLabel->text();
}

void CTitleDialog::setCloseButtonVisible(bool visible)
{
    m_closeBtn->setVisible(visible);
}

void CTitleDialog::slot_Closewindow()
{
    hide();
}

// A left press at y 49 starts a drag, one at y 50 does not.
void CTitleDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The zone is deeper than the title bar: a press on the upper content drags too.
    if (event->position().y() < widgets::kDragZoneDepth)
        m_dragging = true;
    // Both start points are stored for any left press, but they are read only while dragging.
    m_windowAtPress = pos();
    m_cursorAtPress = event->globalPosition().toPoint();
}

// Works from the press point in global coordinates, since the window itself moves under the
// cursor. A window pressed at (100, 100) with the cursor going from (150, 110) to (170, 115) lands
// on (120, 105).
void CTitleDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(m_windowAtPress + (event->globalPosition().toPoint() - m_cursorAtPress));
}

// Releasing another button during a drag does not end it.
void CTitleDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
