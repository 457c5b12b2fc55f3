/*
 * Draws a row with a checkable run button and reports the user's clicks on it together with the
 * row's index. The button's check mark is the only record of whether the row counts as executing;
 * the list reads it and corrects it through IsExecuting and SetExecuting.
 */
#include "app/live/panel/TourPlanListItem.h"

#include "app/core/ProgramFolder.h"

#include <QSignalBlocker>
#include <QToolButton>

CTourPlanListItem::CTourPlanListItem(QWidget* parent) : CMyListItem(parent)
{
    setObjectName(QStringLiteral("CTourPlanListItem"));
    setCheckable(false);
    setFixedHeight(19);
    // The object name in each selector keeps these rules off the run button, which is a
    // QToolButton inside this one and would otherwise inherit them.
    setStyleSheet(QStringLiteral(
        "QToolButton#CTourPlanListItem{border:0px;background:qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 rgba(250, 250, 250, 255), stop:1 rgba(197, 197, 197, 255));}"
        "QToolButton#CTourPlanListItem:hover{background:qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 rgba(67, 168, 208, 255), stop:1 rgba(52, 105, 178, 255));}"
        "QToolButton#CTourPlanListItem:checked{background:qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 rgba(50, 150, 190, 255), stop:1 rgba(40, 90, 150, 255));}"));
    m_BtnExecute = new QToolButton(this);
    m_BtnExecute->setObjectName(QStringLiteral("m_BtnExecute"));
    m_BtnExecute->setFixedSize(31, 17);
    m_BtnExecute->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_BtnExecute->setStyleSheet(core::WithResourcePictures(QStringLiteral(
        "QToolButton{\nborder:0px;border-radius:5px;\nbackground-image:url(../Resources/icons/off.png);\n}\n"
        "QToolButton:checked {\nbackground-image:url(../Resources/icons/on.png);\n}")));
    m_BtnExecute->setCheckable(true);
    // The clicked signal comes from a user's click, not from setChecked, so marks set by the list
    // do not start or stop a tour.
    connect(m_BtnExecute, &QToolButton::clicked, this, &CTourPlanListItem::slot_executeTourChanged);
}

void CTourPlanListItem::SetName(const QString& name)
{
    setDisplayText(name);
}

bool CTourPlanListItem::IsExecuting() const
{
    return m_BtnExecute->isChecked();
}

void CTourPlanListItem::SetExecuting(bool executing)
{
    // Also holds back the toggled signal until the end of the scope.
    const QSignalBlocker blocker(m_BtnExecute);
    m_BtnExecute->setChecked(executing);
}

void CTourPlanListItem::slot_executeTourChanged(bool bexecute)
{
    // The index is read at the time of the click, so the list can set it after construction.
    emit sig_TourChanged(data(Qt::UserRole).toInt(), bexecute);
}

// Drawn and handled as a plain text button: no close mark.
void CTourPlanListItem::paintEvent(QPaintEvent* event)
{
    CMyToolButton::paintEvent(event);
}

// The three mouse handlers call QToolButton directly and so bypass any handling in the classes
// between.
void CTourPlanListItem::mousePressEvent(QMouseEvent* event)
{
    QToolButton::mousePressEvent(event);
}

void CTourPlanListItem::mouseMoveEvent(QMouseEvent* event)
{
    QToolButton::mouseMoveEvent(event);
}

void CTourPlanListItem::mouseReleaseEvent(QMouseEvent* event)
{
    QToolButton::mouseReleaseEvent(event);
}

void CTourPlanListItem::resizeEvent(QResizeEvent* event)
{
    // Keeps the button 5 pixels from the right edge and centred in height. In a row 200 wide and
    // 19 high, the 31 by 17 button goes to x = 200 - 31 - 5 = 164 and y = (19 - 17) / 2 = 1.
    m_BtnExecute->move(width() - m_BtnExecute->width() - 5, (height() - m_BtnExecute->height()) / 2);
    QToolButton::resizeEvent(event);
}
