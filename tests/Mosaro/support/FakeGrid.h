#pragma once
// Stands in for the grid: the slots and signals a cell connects to, recording what arrives.
#include "Mosaro/include/MosaroValues.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QStringList>

namespace mosarotest {

class FakeGrid : public QObject {
    Q_OBJECT
public:
    QStringList calls;

signals:
    void sig_RectanglePoint(int index, QPoint start, QPoint end);
    void sig_SelectRegion(int index, QPoint start, QPoint end);
    void sig_SendPtzCommand(int index, int command, int type);

public slots:
    void slot_setActiveWnd(int index) { calls << QStringLiteral("active %1").arg(index); }
    void slot_OnWndBtnClicked(int index, Btn_type_EX button) { calls << QStringLiteral("button %1 %2").arg(index).arg(button); }
    void slot_dbWndClick(int index, int region) { calls << QStringLiteral("double %1 %2").arg(index).arg(region); }
    void slot_OnRightMouseClick(int index) { calls << QStringLiteral("right %1").arg(index); }
};

}  // namespace mosarotest
