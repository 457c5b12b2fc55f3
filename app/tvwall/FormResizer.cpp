#include "app/tvwall/FormResizer.h"

#include "app/tvwall/ResizeRules.h"
#include "app/tvwall/SizeHandleRect.h"
#include "app/tvwall/TvWallConstants.h"

#include <QFrame>
#include <QVBoxLayout>

using namespace tvwall;

FormResizer::FormResizer(QWidget* parent) : FormResizer(parent, kHandleActive) {}

// The sub-window flag is given at construction: setting it later moves the widget to its parent
// a second time.
FormResizer::FormResizer(QWidget* parent, int initialState)
    : QWidget(parent, Qt::SubWindow), m_pInnerFrame(new QFrame(this))
{
    setBackgroundRole(QPalette::Base);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pInnerFrame);
    auto* inner = new QVBoxLayout(m_pInnerFrame);
    inner->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < HandleCount; ++i) {
        auto* handle = new SizeHandleRect(this, i, this);
        // Hidden by hand: a handle only left unshown would show with the resizer.
        handle->hide();
        connect(handle, &SizeHandleRect::mouseButtonReleased, this, &FormResizer::formWindowSizeChanged);
        m_sizeHandles.append(handle);
    }
    setState(initialState);
    updateGeometry();
}

void FormResizer::updateGeometry()
{
    const QRect g = m_pInnerFrame->geometry();
    for (SizeHandleRect* handle : m_sizeHandles)
        handle->move(HandleOrigin(handle->position(), g));
}

void FormResizer::setState(int state)
{
    for (SizeHandleRect* handle : m_sizeHandles)
        handle->setHandleState(state);
}

void FormResizer::setFormWindow(QWidget* widget)
{
    QLayout* layout = m_pInnerFrame->layout();
    // The previous widget stays alive; only its layout item goes.
    if (QLayoutItem* item = layout->takeAt(0))
        delete item;
    m_pHostedWidget = widget;
    if (widget != nullptr)
        layout->addWidget(widget);
}

void FormResizer::resizeEvent(QResizeEvent* event)
{
    // The inner frame's layout has not run yet when the resizer's size changes; place it first.
    if (QLayout* outer = QWidget::layout())
        outer->setGeometry(rect());
    updateGeometry();
    QWidget::resizeEvent(event);
}
