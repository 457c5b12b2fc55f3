// The grid's geometry and mouse handling: cell area and toolbar, divisions, maximising a cell by
// double click, and dragging one live cell onto another.
#include "Mosaro/include/Mosaro.h"

#include "Mosaro/GridLayout.h"
#include "Mosaro/MonitorToolBar.h"
#include "Mosaro/MosaroConstants.h"
#include "Mosaro/PlaybackToolBar.h"
#include "Mosaro/UiStyleConfig.h"
#include "Mosaro/VideoWidget.h"

#include <QCursor>
#include <QEvent>

// The cell area has to be worked out before updatePages, which places the cells from m_cellArea
// alone. Live and playback windows give part of their size to a toolbar, while an alarm window
// uses the full rectangle. If a live or playback window has no toolbar yet, the earlier m_cellArea
// stays in force and the cells are laid out in it again.
void CMosaro::resizeEvent(QResizeEvent* event)
{
    const int w = width();
    const int h = height();
    if (m_type == WND_TYPE_LIVE && m_liveToolbar) {
        const CUiStyleConfig* skin = CUiStyleConfig::GetInstance();
        const mosaro::GridAreas areas =
            mosaro::LiveGridAreas(w, h, skin->m_barPlace, skin->m_barHeight, m_liveToolbar->height());
        m_liveToolbar->setGeometry(areas.toolbar);
        m_cellArea = areas.cells;
    } else if (m_type == WND_TYPE_ALARM) {
        m_cellArea = QRect(0, 0, w, h);
    } else if (m_type == WND_TYPE_PLAYBACK && m_playbackToolbar) {
        const mosaro::GridAreas areas = mosaro::PlaybackGridAreas(w, h, m_playbackToolbar->height(),
                                                                  m_layoutMode == mosaro::kLayoutMaximised);
        m_playbackToolbar->setGeometry(areas.toolbar);
        m_cellArea = areas.cells;
    }
    updatePages();
    QWidget::resizeEvent(event);
}

// The cell's rectangle follows from m_shownCount, so that count must be up to date before a call.
// The result comes back through rect.
void CMosaro::CalcPageRect(QRect& rect, int index, QRect area)
{
    rect = mosaro::CalcPageRect(m_shownCount, index, area);
}

// Applies the current mode to the cells without changing the mode or the count, so it can be
// repeated after a resize. Indices without a widget are skipped.
void CMosaro::updatePages()
{
    // Only cell 0 is touched here. Hiding the others is left to slot_changePageNo, which does it
    // before it sets this mode.
    if (m_layoutMode == mosaro::kLayoutSingle) {
        if (CVideoWidget* cell = GetVideoWidget(0)) {
            cell->setGeometry(m_cellArea);
            cell->show();
        }
        return;
    }
    for (int i = 0; i < m_shownCount; ++i) {
        CVideoWidget* cell = GetVideoWidget(i);
        if (!cell)
            continue;
        // The active cell fills the area and the other shown cells are hidden, so a resize keeps
        // the maximised view instead of bringing the grid back.
        if (m_layoutMode == mosaro::kLayoutMaximised) {
            if (i == m_activeIndex) {
                cell->setGeometry(m_cellArea);
                cell->show();
            } else {
                cell->hide();
            }
            continue;
        }
        QRect rect;
        CalcPageRect(rect, i, m_cellArea);
        cell->setGeometry(rect);
        cell->show();
    }
}

void CMosaro::slot_changePageNo(int count)
{
    // A count that is the present one, beyond the cells or negative changes nothing.
    if (count == m_shownCount || count > m_count || count < 0) {
        update();
        return;
    }
    // Runs while m_shownCount still holds the old count: going from 9 to 4 hides cells 4 to 8.
    // When the count grows the loop does nothing, and updatePages shows the added cells.
    for (int i = count; i < m_shownCount; ++i) {
        if (CVideoWidget* cell = GetVideoWidget(i))
            cell->hide();
    }
    m_shownCount = count;
    // An active index outside the new count, or none at all, falls back to cell 0. With 4 cells
    // left, active cell 6 is replaced and active cell 3 is kept.
    if (m_activeIndex >= count || m_activeIndex == -1)
        slot_setActiveWnd(0);
    // A new count also ends a maximised view, since the mode becomes single or grid here before
    // updatePages reads it.
    m_layoutMode = count == 1 ? mosaro::kLayoutSingle : mosaro::kLayoutGrid;
    updatePages();
    update();
}

// Switches between grid and maximised. In single mode, or when the index has no cell in grid mode,
// neither branch runs and the layout stays as it is.
void CMosaro::slot_dbWndClick(int index, int regionFlag)
{
    // With this flag the double click is only reported, and the layout does not change.
    if (regionFlag == 1) {
        emit sig_DbClickWnd(index);
        return;
    }
    CVideoWidget* target = GetVideoWidget(index);
    if (m_layoutMode == mosaro::kLayoutGrid && target) {
        for (int i = 0; i < m_shownCount; ++i) {
            if (CVideoWidget* cell = GetVideoWidget(i))
                cell->hide();
        }
        target->setGeometry(m_cellArea);
        target->show();
        m_layoutMode = mosaro::kLayoutMaximised;
    } else if (m_layoutMode == mosaro::kLayoutMaximised) {
        // Going back ignores which cell was clicked: each shown cell gets its grid rectangle again
        // and becomes visible.
        for (int i = 0; i < m_shownCount; ++i) {
            CVideoWidget* cell = GetVideoWidget(i);
            if (!cell)
                continue;
            QRect rect;
            CalcPageRect(rect, i, m_cellArea);
            cell->setGeometry(rect);
            cell->show();
        }
        m_layoutMode = mosaro::kLayoutGrid;
    }
}

// Gives the index of the shown cell under the pointer, or -1. Outside grid mode the answer is -1,
// so no drag can begin while a cell is single or maximised.
int CMosaro::PointAtTheWind(QEvent*)
{
    if (m_layoutMode != mosaro::kLayoutGrid)
        return -1;
    // The global pointer position: a release arrives at the cell where the drag began.
    const QPoint pointer = QCursor::pos();
    for (int i = 0; i < m_shownCount; ++i) {
        CVideoWidget* cell = GetVideoWidget(i);
        if (!cell)
            continue;
        // The cell's rectangle is moved to screen coordinates because the pointer position is
        // global too.
        const QRect onScreen(cell->mapToGlobal(QPoint(0, 0)), cell->size());
        if (onScreen.contains(pointer))
            return i;
    }
    return -1;
}

bool CMosaro::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const int k = PointAtTheWind(event);
        // A cell without an entry in m_dragPermission counts as 0 and cannot be dragged. The flag
        // is set anew on each press, so an earlier drag cannot carry over.
        m_dragging = k != -1 && m_dragPermission.value(k, 0) != 0;
        if (k != -1)
            m_dragSource = k;
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            if (CVideoWidget* source = GetVideoWidget(m_dragSource))
                source->SetMouseCursor(mosaro::kDragCursorCode);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            const int k = PointAtTheWind(event);
            // Only a drop on a different cell is reported: pressing on cell 0 and releasing over
            // cell 2 emits sig_ChangeWnd(0, 2). A release on the source or outside the cells just
            // changes the source's cursor.
            if (k != -1 && k != m_dragSource) {
                emit sig_ChangeWnd(m_dragSource, k);
                if (CVideoWidget* target = GetVideoWidget(k))
                    target->SetMouseCursor(mosaro::kDropCursorCode);
            } else if (CVideoWidget* source = GetVideoWidget(m_dragSource)) {
                source->SetMouseCursor(mosaro::kDropCursorCode);
            }
            m_dragging = false;
        }
        break;
    default:
        break;
    }
    // The base filter returns false, so the cell still receives the mouse events watched here.
    return QWidget::eventFilter(watched, event);
}
