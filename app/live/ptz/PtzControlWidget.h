#pragma once
// The PTZ control panel of the live view's right panel: direction pad, lens buttons, speed,
// preset and cruise lists, run toggles and the set-up button. Every button hands its command
// to the live-view handle's PTZ sender for the active live window; the display follows the
// active window's stored PTZ state and preset names (rules in PtzPanelState).
#include "app/core/records/BusRecords.h"
#include "app/live/ptz/PtzDeps.h"
#include "app/live/ptz/PtzPanelState.h"

#include <QFrame>
#include <QMap>

class CMySlider;
class CPTZButtons;
class CPtzFuncSetWidgetEx;
class CPtzFunctionSetWidget;
class CPushButton;
class QComboBox;
class QLabel;
class QToolButton;

class PTZContralWidget : public QFrame {
    Q_OBJECT
public:
    explicit PTZContralWidget(QWidget* parent, live::LIVE_PANEL_DEPS deps = live::LIVE_PANEL_DEPS::FromProcess());

    void SetActiveWnd(int window);
    void OnPtzReply(const COMMAND_MSG& request, const COMMAND_MSG& reply);
    void SetControlsEnabled(bool enable, int protocol);
    void RefreshPresetNames(int window, bool requestWhenMissing);
    void SetPresetItemText(PTZ_PRESET preset);

    int GetSpeed() const;
    int GetPresetNo() const;
    int GetCruiseNo() const;

    // The command button of a command number (the pad, lens, jump and the five toggles).
    CPushButton* Button(int command) const { return m_buttons.value(command, nullptr); }
    QToolButton* ConfigButton() const { return m_btnConfig; }
    QComboBox* PresetList() const { return m_presets; }
    QComboBox* CruiseList() const { return m_cruises; }
    CMySlider* SpeedSlider() const { return m_speed; }
    CPtzFunctionSetWidget* SetupDialog() const { return m_setup; }
    CPtzFuncSetWidgetEx* SetupDialogEx() const { return m_setupEx; }

public slots:
    void slot_btnClicked(int nCommand, int nStop);
    void slot_btnConfig();
    void slot_SpeedValueChange(int nValue);
    void slot_PointValueChange(int nValue);
    void slot_CruiseValueChange(int nValue);

private:
    void BuildForm();
    QWidget* BuildLensGrid();
    QWidget* BuildControlGrid();
    CPushButton* MakeButton(int command, QWidget* parent);
    void InitControls();
    void ShowView(const ptz::PTZ_PANEL_VIEW& view);
    void ShowRunToggles(const ptz::RUN_TOGGLES& run);
    void SetPlainPresetTexts();

    live::LIVE_PANEL_DEPS m_deps;
    CPTZButtons* m_pad = nullptr;
    QMap<int, CPushButton*> m_buttons;
    CMySlider* m_speed = nullptr;
    QLabel* m_speedValue = nullptr;
    QComboBox* m_presets = nullptr;
    QComboBox* m_cruises = nullptr;
    QToolButton* m_btnConfig = nullptr;
    CPtzFunctionSetWidget* m_setup = nullptr;
    CPtzFuncSetWidgetEx* m_setupEx = nullptr;
};
