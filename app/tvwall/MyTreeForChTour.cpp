/*
 * Turns a drop of device-tree rows into one itemDroped signal per node, in list order. The base
 * class's drop handling is not called, so the tree adds no rows by itself.
 */
#include "app/tvwall/MyTreeForChTour.h"

#include "app/tvwall/TvWallTexts.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/models/DropData.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

using namespace tvwall;

CMyTreeForChTour::CMyTreeForChTour(QWidget* parent) : QTreeWidget(parent)
{
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void CMyTreeForChTour::dropNodes(const QList<Tree_Item_Node*>& nodes)
{
    if (m_bChannelLoaded == 0) {
        TipsDlg prompt(this);
        prompt.ShowTips(Tr("Tip.Please select a channel!"), Tr("Prompt"), true, 0);
        return;
    }
    for (Tree_Item_Node* node : nodes)
        emit itemDroped(node);
}

void CMyTreeForChTour::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(widgets::kItemModelMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CMyTreeForChTour::dragMoveEvent(QDragMoveEvent* event)
{
    // A drag that got past dragEnterEvent is accepted at every position, over rows and empty space
    // alike.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CMyTreeForChTour::dropEvent(QDropEvent* event)
{
    // With no record loaded the event is not decoded; the empty list only takes dropNodes to its
    // prompt.
    dropNodes(m_bChannelLoaded == 0 ? QList<Tree_Item_Node*>() : dropdata::NodeRecords(event));
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
