#pragma once
// The connections between a cell and its grid. The grid calls this right after building each
// cell, so that the cell needs no knowledge of the grid's class.
#include "Mosaro/SubWidget.h"
#include "Mosaro/VideoWidget.h"

template <class Grid>
void ConnectCellToGrid(CVideoWidget* cell, Grid* grid)
{
    QSubWidget* area = cell->VideoArea();
    QObject::connect(area, &QSubWidget::sig_RectanglePoint, grid, &Grid::sig_RectanglePoint);
    QObject::connect(area, &QSubWidget::sig_selectRegion, grid, &Grid::sig_SelectRegion);
    QObject::connect(cell, &CVideoWidget::sig_activWnd, grid, &Grid::slot_setActiveWnd);
    QObject::connect(cell, &CVideoWidget::sig_OnBtnClick, grid, qOverload<int, Btn_type_EX>(&Grid::slot_OnWndBtnClicked));
    QObject::connect(cell, &CVideoWidget::sig_dbWndclick, grid, &Grid::slot_dbWndClick);
    QObject::connect(cell, &CVideoWidget::sig_sendPtzCommand, grid, &Grid::sig_SendPtzCommand);
    QObject::connect(cell, &CVideoWidget::sig_OnMouseRightBtnClick, grid, &Grid::slot_OnRightMouseClick);
    QObject::connect(cell, &CVideoWidget::sig_RectanglePoint, grid, &Grid::sig_RectanglePoint);
}
