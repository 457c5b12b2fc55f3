/*
 * Builds a live cell entirely through CVideoWidget, adding no behaviour here.
 */
#include "Mosaro/MonitorWidget.h"

CMonitorWidget::CMonitorWidget(QWidget* parent, int index)
    : CVideoWidget(parent, index)
{
}
