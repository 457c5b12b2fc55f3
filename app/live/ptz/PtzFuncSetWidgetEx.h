#pragma once
// The PTZ set-up dialog of the other device families: presets set and deleted by number and name
// (speed and stay time fixed), cruises 1-8 edited point by point; stay time, speed and the point
// table only for the protocol kinds with detailed cruise editing.
#include "app/live/ptz/PtzSetupBase.h"

class CEladticTitle;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

class CPtzFuncSetWidgetEx : public CPtzSetupBase {
    Q_OBJECT
public:
    CPtzFuncSetWidgetEx(QWidget* parent, live::LIVE_PANEL_DEPS deps = live::LIVE_PANEL_DEPS::FromProcess());

    int SetPtzChannel(int window, int devId, int channel);
    int OnPtzReply(const COMMAND_MSG& request, const COMMAND_MSG& reply);

    int Protocol() const { return m_protocol; }
    int SelectedPointIndex() const { return m_selectedIndex; }
    QSpinBox* PointSpin() const { return m_spinPoint; }
    QLineEdit* NameEdit() const { return m_editName; }
    QSpinBox* TraceSpin() const { return m_spinTrace; }
    QSpinBox* CruisePointSpin() const { return m_spinPoint2; }
    QLineEdit* StayEdit() const { return m_editName_2; }
    QLineEdit* SpeedEdit() const { return m_editSpeed; }
    QTableWidget* TraceTable() const { return m_tableTrace; }

public slots:
    void slot_OnBtnAddpoint();
    void slot_OnBtnDelpoint();
    void slot_OnBtnAddTracepoint();
    void slot_OnBtnDelTracepoint();
    void slot_OnBtnClearTrace();
    void slot_OnListSelected(int row, int column);
    void slot_OnTraceValueChanged(int value);

private:
    void BuildForm();
    void LoadCruise(int cruiseNo);
    void AddCruiseRow(int presetNo, int stay, int speed, int pointIndex);
    void RemoveCruiseRows(int presetNo, int pointIndex);

    int m_protocol = 0;
    int m_selectedIndex = 0;
    QSpinBox* m_spinPoint = nullptr;
    QLineEdit* m_editName = nullptr;
    QSpinBox* m_spinTrace = nullptr;
    QSpinBox* m_spinPoint2 = nullptr;
    QLabel* m_lbTime = nullptr;
    QLineEdit* m_editName_2 = nullptr;
    QLabel* m_lbSpeed = nullptr;
    QLineEdit* m_editSpeed = nullptr;
    QTableWidget* m_tableTrace = nullptr;
};
