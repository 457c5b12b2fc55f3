/*
 * Frames the tour plan list with a size and a background, and leaves the plans and the tour runner
 * to the list itself.
 */
#include "app/live/panel/PlanTaskWidget.h"

#include "app/core/AppContext.h"
#include "app/live/panel/TourPlanList.h"
#include "app/live/ptz/SideSkin.h"

#include <QVBoxLayout>

CPlanTaskContralWidget::CPlanTaskContralWidget(QWidget* parent, live::LIVE_PANEL_DEPS deps, live::ITourRunner* runner)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CPlanTaskContralWidget"));
    resize(240, 130);
    setMinimumSize(240, 115);
    setMaximumSize(255, 1000);
    setWindowTitle(QStringLiteral("Form"));
    // The black edition gets a fixed black background; the others take theirs from the multi-view
    // style.
    if (live::IsBlackEdition(*deps.context))
        setStyleSheet(QStringLiteral("background:rgb(0,0,0);"));
    else
        setStyleSheet(QStringLiteral("border:0px solid rgb(0,0,0);%1").arg(live::MultiViewStyle(*deps.context, "MAIN_BKGround")));
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setContentsMargins(1, 1, 0, 0);
    // The list gets this widget as its parent, and the runner is passed straight on to it.
    m_list = new CTourPlanList(this, deps, runner);
    layout->addWidget(m_list);
}

void CPlanTaskContralWidget::showEvent(QShowEvent* event)
{
    // Runs on every show, not just the first, and before the base class handles the event.
    m_list->slot_itemUpdate();
    QWidget::showEvent(event);
}
