#pragma once
// What the two PTZ set-up dialogs share: the title dialog, the binding to one live window's
// device and channel, the line-scan and pattern buttons, the skinned action buttons and the check
// that the bound window still shows live video before a request leaves.
#include "app/live/ptz/PtzDeps.h"
#include "app/live/ptz/SetupRequests.h"
#include "app/widgets/TitleDialog.h"

class CPictureButton;
class QGridLayout;
class QLineEdit;
class QSpinBox;
class QTableWidget;

class CPtzSetupBase : public CTitleDialog {
    Q_OBJECT
public:
    CPtzSetupBase(QWidget* parent, live::LIVE_PANEL_DEPS deps);

    const ptz::PTZ_BINDING& Binding() const { return m_binding; }
    CPictureButton* SetLeftButton() const { return m_btnSetLeft; }
    CPictureButton* SetRightButton() const { return m_btnSetRight; }
    CPictureButton* StartSetButton() const { return m_btnStartSet; }
    CPictureButton* StopSetButton() const { return m_btnStopSet; }

signals:
    void sig_btnClicked(int nCommand, int state);

public slots:
    void slot_OnbtnSetLeft();
    void slot_OnBtnSetRight();
    void slot_OnBtnStartSet();
    void slot_OnBtnStopSet();

protected:
    // A skinned 76 x 20 action button with the translated text of `key`.
    CPictureButton* MakeActionButton(const char* key, const char* objectName, QWidget* parent);
    // The scan and pattern row: labels and the four buttons, connected.
    void BuildScanRow(QGridLayout* grid, int patternRow, int patternColumn);
    // Read-only, whole-row, alternating table with the given headers and widths.
    void SetUpTable(QTableWidget* table, const QStringList& headerKeys, const QList<int>& widths);
    // Posts the request when the bound window still shows live video; false otherwise.
    bool PostIfLive(COMMAND_MSG msg);
    void Post(COMMAND_MSG msg);

    live::LIVE_PANEL_DEPS m_deps;
    ptz::PTZ_BINDING m_binding;
    QWidget* m_form = nullptr;

private:
    CPictureButton* m_btnSetLeft = nullptr;
    CPictureButton* m_btnSetRight = nullptr;
    CPictureButton* m_btnStartSet = nullptr;
    CPictureButton* m_btnStopSet = nullptr;
};

// A section header: the title in bold and a line after it.
QWidget* SectionHeader(QWidget* parent, QWidget* title);
// A value field at least 100 wide, without context menu.
QSpinBox* MakeSpinBox(QWidget* parent, const char* objectName, int minimum, int maximum, int value);
QLineEdit* MakeLineEdit(QWidget* parent, const char* objectName, const QString& text);
// A table cell's number, 0 for an empty cell.
int CellNumber(const QTableWidget* table, int row, int column);
// The numbers of one column, row by row.
std::vector<int> ColumnNumbers(const QTableWidget* table, int column);
// Appends a row of texts.
void AppendRow(QTableWidget* table, const QStringList& texts);
