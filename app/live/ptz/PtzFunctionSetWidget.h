/*
 * Declares a dialog that shows stored device data first and then follows the device's replies.
 * SetPtzChannel binds it to a window, device and channel, and has to run before the edit buttons
 * have a meaningful target. The edit slots send requests, and OnPtzReply carries their outcome
 * into the tables. The accessors hand out the dialog's own widgets, which stay owned by it.
 */
#pragma once
// The PTZ set-up dialog of KD-protocol channels: presets (number, name, speed, stay time) and
// cruises 1-8 edited on the device, line-scan limits and pattern recording. Its tables come from
// the data center and follow the replies that belong to its binding.
#include "app/core/records/PtzRecords.h"
#include "app/live/ptz/PtzSetupBase.h"

class CEladticTitle;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

class CPtzFunctionSetWidget : public CPtzSetupBase {
    Q_OBJECT
public:
    CPtzFunctionSetWidget(QWidget* parent, live::LIVE_PANEL_DEPS deps = live::LIVE_PANEL_DEPS::FromProcess());

    int SetPtzChannel(int window, int devId, int channel);
    // Takes the original request together with its reply, because the table changes are made from
    // the request's fields.
    int OnPtzReply(const COMMAND_MSG& request, const COMMAND_MSG& reply);

    QSpinBox* PointSpin() const { return m_spinPoint; }
    QLineEdit* NameEdit() const { return m_editName; }
    QSpinBox* SpeedSpin() const { return m_spinSpeed; }
    QSpinBox* TimeSpin() const { return m_spinTime; }
    QSpinBox* TraceSpin() const { return m_spinTrace; }
    QComboBox* PointCombo() const { return m_cmbPointNum; }
    QTableWidget* PointTable() const { return m_tablePoint; }
    QTableWidget* TraceTable() const { return m_tableTrace; }
    QWidget* PresetSection() const { return m_widgetPreset; }
    QWidget* TraceSection() const { return m_widgetTrace; }

public slots:
    void slot_OnBtnAddpoint();
    void slot_OnBtnDelpoint();
    void slot_OnBtnAddTracepoint();
    void slot_OnBtnDelTracepoint();
    void slot_OnBtnClearTrace();
    void slot_OnTraceValueChanged(int value);
    void slot_OnTablePointListSel(int row, int column);
    void slot_OnBtnPreset();
    // Switches to the cruise section only if the bound device can be found.
    void slot_OnBtnTour();

private:
    void BuildForm();
    QWidget* BuildPresetSection();
    QWidget* BuildTraceSection();
    QString Key() const;
    void LoadPresets();
    void AddPresetRow(const PTZ_PRESET& preset);
    void RemovePresetRows(int presetNo);
    void LoadCruise(int cruiseNo);
    void AddCruiseRow(const PTZ_PRESET& preset);
    void RemoveCruiseRows(int presetNo, int pointIndex);

    // Exactly one of these two sections is shown at a time; the title slots switch them.
    QWidget* m_widgetPreset = nullptr;
    QWidget* m_widgetTrace = nullptr;
    CEladticTitle* m_lbPreset = nullptr;
    CEladticTitle* m_lbTour = nullptr;
    QSpinBox* m_spinPoint = nullptr;
    QLineEdit* m_editName = nullptr;
    QSpinBox* m_spinSpeed = nullptr;
    QSpinBox* m_spinTime = nullptr;
    QSpinBox* m_spinTrace = nullptr;
    // Mirrors the preset numbers in m_tablePoint, so whoever adds or removes rows there must
    // change both.
    QComboBox* m_cmbPointNum = nullptr;
    QTableWidget* m_tablePoint = nullptr;
    QTableWidget* m_tableTrace = nullptr;
};
