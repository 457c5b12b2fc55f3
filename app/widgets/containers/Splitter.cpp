/*
 * Sends the section sizes after the base class has handled a resize or show, so the layout is up
 * to date. Handle drags are reported only by the inherited splitterMoved(int, int).
 */
#include "app/widgets/containers/Splitter.h"

#include "app/core/AppContext.h"
#include "app/widgets/WidgetConstants.h"

CSplitter::CSplitter(QWidget* parent) : QSplitter(parent)
{
    setStyleSheet(CAppContext::GetInstance()->GetStyleValue(QLatin1String(widgets::kListHeadSplitKey),
                                                            QLatin1String(widgets::kOemStyleFile)));
}

void CSplitter::EmitSizes()
{
    // The signal takes a non-const reference, so it needs a named list.
    QList<int> current = sizes();
    emit splitterMoved(current);
}

void CSplitter::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    EmitSizes();
}

void CSplitter::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    EmitSizes();
}
