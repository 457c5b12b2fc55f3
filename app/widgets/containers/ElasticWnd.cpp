/*
 * Opens and closes a content widget by left presses on the title. eventFilter sees a press before
 * the title does, flips m_expanded and lets the event go on, so a clickable CEladticTitle flips
 * its own state from the same press. setExpanded sets content, title and flag together from code,
 * and belongs after both widgets are in place.
 */
#include "app/widgets/containers/ElasticWnd.h"

#include "app/core/util/DebugPrint.h"
#include "app/widgets/containers/EladticTitle.h"

#include <QMouseEvent>
#include <QVBoxLayout>

CElasticWnd::CElasticWnd(QWidget* parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(1, 0, 1, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop);
    DebugPrint("Eletic %p", static_cast<void*>(this));
}

CElasticWnd::~CElasticWnd()
{
    DebugPrint("delete Eletic");
}

void CElasticWnd::setTitleWidget(QWidget* title, bool isEladtic)
{
    if (m_title != nullptr) {
        m_layout->removeWidget(m_title);
        delete m_title;
    }
    m_title = title;
    m_isEladtic = isEladtic;
    if (m_title != nullptr) {
        m_title->installEventFilter(this);
        // Index 0 keeps the title above the content, whichever was set first.
        m_layout->insertWidget(0, m_title);
    }
}

void CElasticWnd::setContentWidget(QWidget* content)
{
    if (m_content != nullptr) {
        m_layout->removeWidget(m_content);
        delete m_content;
    }
    m_content = content;
    if (m_content != nullptr)
        m_layout->addWidget(m_content);
}

void CElasticWnd::setExpanded(bool value)
{
    if (m_content != nullptr)
        m_content->setVisible(value);
    if (CEladticTitle* title = EladticTitle())
        title->setChecked(value);
    m_expanded = value;
}

CEladticTitle* CElasticWnd::EladticTitle() const
{
    // The owner's flag is trusted only when the title really is one.
    return m_isEladtic ? qobject_cast<CEladticTitle*>(m_title) : nullptr;
}

// Leaves m_expanded to the caller: eventFilter stores the returned value. The expanded signal goes
// out on opening only.
bool CElasticWnd::isExpanding(bool open)
{
    if (m_content != nullptr)
        m_content->setVisible(open);
    if (open)
        emit expanded(this);
    return open;
}

void CElasticWnd::setFixedExpanded(bool fixed)
{
    m_fixed = fixed;
    if (!fixed)
        return;
    setExpanded(true);
    if (CEladticTitle* title = EladticTitle()) {
        title->setChecked(true);
        title->setClickable(false);
    }
}

void CElasticWnd::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

void CElasticWnd::setMargin(int margin)
{
    m_layout->setContentsMargins(margin, margin, margin, margin);
}

bool CElasticWnd::eventFilter(QObject* watched, QEvent* event)
{
    // Qt delivers the second of two quick presses as a double click, which QWidget by default
    // hands to mousePressEvent; counting it here too keeps content and title in step.
    if (watched == m_title && m_title != nullptr
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (!m_fixed)
            m_expanded = isExpanding(!m_expanded);
        // Sent for a fixed section too, although its content does not change.
        emit sig_activeWidget();
    }
    return QWidget::eventFilter(watched, event);
}
