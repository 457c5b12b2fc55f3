#pragma once
// A live cell: the common cell with its title bar shown.
#include "Mosaro/VideoWidget.h"

class CMonitorWidget : public CVideoWidget {
    Q_OBJECT
public:
    CMonitorWidget(QWidget* parent, int index);
};
