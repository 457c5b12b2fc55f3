/*
 * Builds a two-section set-up form for one bound device channel and keeps its preset and cruise
 * tables in step with the device. SetPtzChannel stores the binding, fills the tables from the data
 * center and requests a list that is not stored there yet. The edit buttons only post requests
 * made from the current fields; OnPtzReply later reloads or patches the tables when a matching
 * reply arrives. Data center lookups go through Key(), so the binding has to be set before
 * anything is loaded. The cruise number box selects the cruise shown, and changing it reloads the
 * cruise table.
 */
#include "app/live/ptz/PtzFunctionSetWidget.h"

#include "app/bus/handles/HandleText.h"
#include "app/core/DataCenter.h"
#include "app/live/ptz/PresetName.h"
#include "app/live/ptz/PtzConstants.h"
#include "app/live/ptz/PtzPanelState.h"
#include "app/live/ptz/SetupRows.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/EladticTitle.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

CPtzFunctionSetWidget::CPtzFunctionSetWidget(QWidget* parent, live::LIVE_PANEL_DEPS deps)
    : CPtzSetupBase(parent, deps)
{
    m_form->setObjectName(QStringLiteral("CPtzFunctionSetWidgetback"));
    BuildForm();
    // Needs the titles and both section widgets, so it comes after BuildForm. Unlike
    // slot_OnBtnTour it looks up no device, which suits a dialog that is not bound to a channel
    // yet.
    slot_OnBtnPreset();
}

void CPtzFunctionSetWidget::BuildForm()
{
    m_form->resize(561, 400);
    m_form->setMaximumHeight(400);
    // Dark label text: the program's light side-panel text would vanish on the light frame.
    m_form->setStyleSheet(QStringLiteral("QToolButton{border:0px;}") + QLatin1String(ptz::kSetupLabelStyle));
    auto* outer = new QVBoxLayout(m_form);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(m_form);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setMaximumHeight(400);
    frame->setStyleSheet(QStringLiteral(
        "QFrame#frame{background:qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgba(253, 253, 253, 255), "
        "stop:1 rgba(230, 230, 230, 255));border-bottom:1px solid rgb(176, 176, 176);}"));
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    // The title widgets here and below are created without a parent; SectionHeader makes each one
    // a child of its header, which then owns it.
    layout->addWidget(SectionHeader(frame, new QLabel(TranslateKey("PTZ.LineScan/Pattern"))));
    auto* scan = new QWidget(frame);
    scan->setObjectName(QStringLiteral("m_widgetScan"));
    auto* scanGrid = new QGridLayout(scan);
    // The -1 leaves the right margin at the style's default.
    scanGrid->setContentsMargins(15, 2, -1, 5);
    // The pattern label lands in row 0, column 4 and its buttons in columns 5 and 6, so scan and
    // pattern share one row with column 3 left empty.
    BuildScanRow(scanGrid, 0, 4);
    layout->addWidget(scan);

    m_lbPreset = new CEladticTitle();
    m_lbPreset->setText(TranslateKey("PTZ.Preset"));
    m_lbPreset->setMinimumSize(100, 20);
    layout->addWidget(SectionHeader(frame, m_lbPreset));
    layout->addWidget(BuildPresetSection());
    m_lbTour = new CEladticTitle();
    m_lbTour->setText(TranslateKey("PTZ.Cruising"));
    m_lbTour->setMinimumWidth(100);
    layout->addWidget(SectionHeader(frame, m_lbTour));
    layout->addWidget(BuildTraceSection());
    connect(m_lbPreset, &CEladticTitle::clicked, this, &CPtzFunctionSetWidget::slot_OnBtnPreset);
    connect(m_lbTour, &CEladticTitle::clicked, this, &CPtzFunctionSetWidget::slot_OnBtnTour);
}

QWidget* CPtzFunctionSetWidget::BuildPresetSection()
{
    m_widgetPreset = new QWidget(m_form);
    m_widgetPreset->setObjectName(QStringLiteral("m_widgetPreset"));
    auto* grid = new QGridLayout(m_widgetPreset);
    grid->setContentsMargins(15, 0, 15, 0);
    m_spinPoint = MakeSpinBox(m_widgetPreset, "m_spinPoint", ptz::kPresetMin, ptz::kPresetMax, 1);
    m_editName = MakeLineEdit(m_widgetPreset, "m_editName", QString());
    m_spinSpeed = MakeSpinBox(m_widgetPreset, "m_spinSpeed", ptz::kSpeedMin, ptz::kSpeedMax, ptz::kDialogDefaultSpeed);
    m_spinTime = MakeSpinBox(m_widgetPreset, "m_spinTime", 1, ptz::kStayMax, ptz::kDialogDefaultStay);
    CPictureButton* add = MakeActionButton("PTZ.Add", "m_btnAddPoint", m_widgetPreset);
    CPictureButton* del = MakeActionButton("PTZ.Del", "m_btnDelPoint", m_widgetPreset);
    grid->addWidget(new QLabel(TranslateKey("PTZ.PointNum"), m_widgetPreset), 0, 0);
    grid->addWidget(m_spinPoint, 0, 1);
    grid->addWidget(new QLabel(TranslateKey("PTZ.PointName"), m_widgetPreset), 0, 2);
    grid->addWidget(m_editName, 0, 3);
    grid->addWidget(add, 0, 4);
    grid->addWidget(new QLabel(TranslateKey("PTZ.Speed"), m_widgetPreset), 1, 0);
    grid->addWidget(m_spinSpeed, 1, 1);
    grid->addWidget(new QLabel(TranslateKey("PTZ.StayTime"), m_widgetPreset), 1, 2);
    grid->addWidget(m_spinTime, 1, 3);
    grid->addWidget(del, 1, 4);
    m_tablePoint = new QTableWidget(m_widgetPreset);
    m_tablePoint->setObjectName(QStringLiteral("m_tablePoint"));
    m_tablePoint->setMaximumSize(620, 220);
    // The column order is relied on elsewhere: column 0 is read back as the preset number and
    // column 1 as the name, while AddPresetRow writes the stay time to column 2 and the speed to
    // column 3.
    SetUpTable(m_tablePoint, {QStringLiteral("PTZ.Point No."), QStringLiteral("PTZ.PointName"),
                              QStringLiteral("PTZ.StayTime"), QStringLiteral("PTZ.Speed")},
               {150, 150, 100, 100});
    grid->addWidget(m_tablePoint, 3, 0, 1, 5);
    connect(add, &QToolButton::clicked, this, &CPtzFunctionSetWidget::slot_OnBtnAddpoint);
    connect(del, &QToolButton::clicked, this, &CPtzFunctionSetWidget::slot_OnBtnDelpoint);
    connect(m_tablePoint, &QTableWidget::cellClicked, this, &CPtzFunctionSetWidget::slot_OnTablePointListSel);
    return m_widgetPreset;
}

QWidget* CPtzFunctionSetWidget::BuildTraceSection()
{
    m_widgetTrace = new QWidget(m_form);
    m_widgetTrace->setObjectName(QStringLiteral("m_widgetTrace"));
    auto* layout = new QVBoxLayout(m_widgetTrace);
    auto* top = new QHBoxLayout();
    m_spinTrace = MakeSpinBox(m_widgetTrace, "m_spinTrace", 1, ptz::kDialogCruiseMax, 1);
    m_spinTrace->setMaximumWidth(200);
    m_cmbPointNum = new QComboBox(m_widgetTrace);
    m_cmbPointNum->setObjectName(QStringLiteral("m_cmbPointNum"));
    m_cmbPointNum->setMinimumWidth(100);
    m_cmbPointNum->setMaximumWidth(200);
    m_cmbPointNum->setContextMenuPolicy(Qt::NoContextMenu);
    top->addWidget(new QLabel(TranslateKey("PTZ.Tour NO."), m_widgetTrace));
    top->addWidget(m_spinTrace);
    top->addWidget(new QLabel(TranslateKey("PTZ.Point No."), m_widgetTrace));
    top->addWidget(m_cmbPointNum);
    top->addStretch();
    layout->addLayout(top);
    auto* buttons = new QHBoxLayout();
    CPictureButton* clear = MakeActionButton("PTZ.Clear", "m_btnClear", m_widgetTrace);
    CPictureButton* add = MakeActionButton("PTZ.Add", "m_btnAddPoint_2", m_widgetTrace);
    CPictureButton* del = MakeActionButton("PTZ.Del", "m_btnDelPoint_2", m_widgetTrace);
    buttons->addWidget(clear);
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_tableTrace = new QTableWidget(m_widgetTrace);
    m_tableTrace->setObjectName(QStringLiteral("m_tableTrace"));
    m_tableTrace->setMinimumWidth(500);
    m_tableTrace->setMaximumSize(650, 220);
    // The third column has an empty header and no width of its own. As the last column it
    // stretches over the remaining space, so number and name can start at 100 pixels each;
    // AddCruiseRow leaves it without a cell.
    SetUpTable(m_tableTrace, {QStringLiteral("PTZ.Point No."), QStringLiteral("PTZ.PointName"), QString()}, {100, 100});
    layout->addWidget(m_tableTrace);
    connect(clear, &QToolButton::clicked, this, &CPtzFunctionSetWidget::slot_OnBtnClearTrace);
    connect(add, &QToolButton::clicked, this, &CPtzFunctionSetWidget::slot_OnBtnAddTracepoint);
    connect(del, &QToolButton::clicked, this, &CPtzFunctionSetWidget::slot_OnBtnDelTracepoint);
    // Connected once the box has its start value and m_tableTrace exists, because the slot runs
    // LoadCruise, which writes to that table.
    connect(m_spinTrace, &QSpinBox::valueChanged, this, &CPtzFunctionSetWidget::slot_OnTraceValueChanged);
    return m_widgetTrace;
}

// Computed from the binding on each call, so lookups follow a new channel as soon as SetPtzChannel
// has stored it.
QString CPtzFunctionSetWidget::Key() const
{
    return ChannelKey(m_binding.devId, m_binding.channel);
}

// Stored data is shown at once and a request goes out only for a list the data center lacks; its
// reply comes back through OnPtzReply, which loads again. These requests use Post, so they are not
// held back by the live check that the edit buttons pass through. The result is 0 in every case.
int CPtzFunctionSetWidget::SetPtzChannel(int window, int devId, int channel)
{
    m_binding.window = window;
    m_binding.devId = devId;
    m_binding.channel = channel;
    const bool hasPresets = m_deps.center->HasPresets(Key());
    const bool hasCruises = m_deps.center->HasCruises(Key());
    LoadPresets();
    if (!hasPresets)
        Post(ptz::SetupRequest(m_binding, ptz::kReqGetPresets));
    LoadCruise(m_spinTrace->value());
    if (!hasCruises)
        Post(ptz::SetupRequest(m_binding, ptz::kReqGetCruises));
    return 0;
}

// Rebuilds the preset table and the point combo together, since both list the same presets. When
// the data center has no list, both stay empty.
void CPtzFunctionSetWidget::LoadPresets()
{
    m_tablePoint->setRowCount(0);
    m_cmbPointNum->clear();
    PTZ_PRESET_LIST list{};
    if (!m_deps.center->GetPresets(Key(), &list))
        return;
    for (const PTZ_PRESET& preset : ptz::ReadPresets(list))
        AddPresetRow(preset);
}

// Updates the rows that already carry this preset number, or appends one if there are none.
// Setting preset 5 twice therefore changes its row the second time instead of adding another.
// Param2 is the stay time and Param1 the speed, so they are written in swapped order.
void CPtzFunctionSetWidget::AddPresetRow(const PTZ_PRESET& preset)
{
    const QString name = ptz::ShownPresetName(preset);
    const std::vector<int> rows = ptz::RowsOfPreset(ColumnNumbers(m_tablePoint, 0), preset.PresetNo);
    for (int row : rows) {
        m_tablePoint->setItem(row, 1, new QTableWidgetItem(name));
        m_tablePoint->setItem(row, 2, new QTableWidgetItem(QString::number(preset.Param2)));
        m_tablePoint->setItem(row, 3, new QTableWidgetItem(QString::number(preset.Param1)));
    }
    // The number is already in the combo when a row existed, so leaving here keeps the combo free
    // of duplicates.
    if (!rows.empty())
        return;
    AppendRow(m_tablePoint, {QString::number(preset.PresetNo), name, QString::number(preset.Param2),
                             QString::number(preset.Param1)});
    m_cmbPointNum->addItem(QString::number(preset.PresetNo));
}

// Takes a deleted preset out of the table, the combo and the cruise shown, so that it can no
// longer be picked or listed as a point.
void CPtzFunctionSetWidget::RemovePresetRows(int presetNo)
{
    const std::vector<int> rows = ptz::RowsOfPreset(ColumnNumbers(m_tablePoint, 0), presetNo);
    // Walked from the end because removeRow moves later rows up. With rows 1 and 3, removing 3
    // first leaves row 1 in place; removing 1 first would turn row 3 into row 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_tablePoint->removeRow(*it);
    // Counts down for the same reason: removeItem shifts only the entries behind the removed one,
    // which have been checked already.
    for (int i = m_cmbPointNum->count() - 1; i >= 0; --i) {
        if (m_cmbPointNum->itemText(i) == QString::number(presetNo))
            m_cmbPointNum->removeItem(i);
    }
    RemoveCruiseRows(presetNo, ptz::kAllPoints);
}

// Shows one cruise in its stored point order. A point whose preset cannot be found gets no row:
// points 5, 9 and 12 with 9 unknown give two rows. A row index is therefore not a reliable point
// index.
void CPtzFunctionSetWidget::LoadCruise(int cruiseNo)
{
    m_tableTrace->setRowCount(0);
    // Zeroed first, so if the call below writes nothing the count is 0 and the table stays empty.
    PTZ_CRUISE cruise{};
    m_deps.center->GetCruisePoints(Key(), cruiseNo, &cruise);
    // Limits the loop to the size of a cruise even if the stored count is larger.
    const int count = std::min<int>(cruise.PointCount, ptz::kMaxCruisePoints);
    for (int i = 0; i < count; ++i) {
        if (const std::optional<PTZ_PRESET> preset = m_deps.center->FindPreset(Key(), cruise.Points[i].PresetNo))
            AddCruiseRow(*preset);
    }
}

void CPtzFunctionSetWidget::AddCruiseRow(const PTZ_PRESET& preset)
{
    AppendRow(m_tableTrace, {QString::number(preset.PresetNo), ptz::ShownPresetName(preset)});
}

// The rows are removed in the order the helper lists them, and each removal moves the rows below
// up by one. The list must therefore run from the bottom up for several rows to be removed
// correctly.
void CPtzFunctionSetWidget::RemoveCruiseRows(int presetNo, int pointIndex)
{
    for (int row : ptz::CruiseRowsToRemove(ColumnNumbers(m_tableTrace, 0), presetNo, pointIndex))
        m_tableTrace->removeRow(row);
}

// Posts the preset fields without touching the table. The row appears or changes when OnPtzReply
// sees the reply, so a request that gets no reply leaves the display as it was.
void CPtzFunctionSetWidget::slot_OnBtnAddpoint()
{
    PostIfLive(ptz::SetPresetRequest(m_binding, m_spinPoint->value(), m_spinSpeed->value(), m_spinTime->value(),
                                     m_editName->text()));
}

void CPtzFunctionSetWidget::slot_OnBtnDelpoint()
{
    PostIfLive(ptz::DeletePresetRequest(m_binding, m_spinPoint->value(), m_editName->text()));
}

// The combo holds the numbers of the presets in the table, so its text converts straight to a
// preset number. This form has no fields for the last three values and passes 0.
void CPtzFunctionSetWidget::slot_OnBtnAddTracepoint()
{
    PostIfLive(ptz::AddCruisePointRequest(m_binding, m_spinTrace->value(), m_cmbPointNum->currentText().toInt(), 0, 0, 0));
}

void CPtzFunctionSetWidget::slot_OnBtnDelTracepoint()
{
    // currentRow is -1 when no row is current. The point is identified by the preset number in
    // column 0, not by its row.
    const int row = m_tableTrace->currentRow();
    if (row < 0 || m_tableTrace->item(row, 0) == nullptr)
        return;
    PostIfLive(ptz::DeleteCruisePointRequest(m_binding, m_spinTrace->value(), CellNumber(m_tableTrace, row, 0), 0));
}

void CPtzFunctionSetWidget::slot_OnBtnClearTrace()
{
    PostIfLive(ptz::ClearCruiseRequest(m_binding, m_spinTrace->value()));
}

void CPtzFunctionSetWidget::slot_OnTraceValueChanged(int value)
{
    LoadCruise(value);
}

// Copies the clicked preset's number and name into the edit fields, ready for Add or Del. Speed
// and stay time keep the values set in their boxes.
void CPtzFunctionSetWidget::slot_OnTablePointListSel(int row, int)
{
    const QTableWidgetItem* number = m_tablePoint->item(row, 0);
    const QTableWidgetItem* name = m_tablePoint->item(row, 1);
    if (number == nullptr || name == nullptr)
        return;
    m_spinPoint->setValue(number->text().toInt());
    m_editName->setText(name->text());
}

void CPtzFunctionSetWidget::slot_OnBtnPreset()
{
    m_lbPreset->setChecked(true);
    m_lbTour->setChecked(false);
    m_widgetTrace->hide();
    m_widgetPreset->show();
}

// Does nothing while the bound device cannot be found, so the preset section stays open. The
// device is looked up only for this test, and its reference is given back at once.
void CPtzFunctionSetWidget::slot_OnBtnTour()
{
    DEVICE_INFO* device = m_deps.center->FindDevice(m_binding.devId);
    if (device == nullptr)
        return;
    device->Release();
    m_lbTour->setChecked(true);
    m_lbPreset->setChecked(false);
    m_widgetPreset->hide();
    m_widgetTrace->show();
}

// Applies a reply to the tables. The changed values are taken from the request, which carries the
// preset or point that was sent; the reply itself is only used in the filter. The cruise number is
// read now, not when the request left, so the filter works with the cruise currently on show.
int CPtzFunctionSetWidget::OnPtzReply(const COMMAND_MSG& request, const COMMAND_MSG& reply)
{
    if (!ptz::ReplyConcerns(m_binding, request, reply, m_spinTrace->value()))
        return 0;
    switch (request.Code) {
    case ptz::kReqGetPresets:
        LoadPresets();
        break;
    // Rebuilds the preset from the request: Param5 is the number, SubType the speed and Param1 the
    // stay time. They go into Param1 and Param2 of the record, as AddPresetRow expects.
    case ptz::kReqSetPreset: {
        PTZ_PRESET preset{};
        preset.Channel = static_cast<uint8_t>(request.Channel);
        preset.PresetNo = static_cast<uint8_t>(request.Param5);
        preset.Param1 = static_cast<uint8_t>(request.SubType);
        preset.Param2 = static_cast<uint8_t>(request.Param1);
        // Copies one byte less than the field holds; the zeroed record keeps the last byte 0, so
        // the name is terminated even at full length.
        std::memcpy(preset.Name, request.Text1, sizeof(preset.Name) - 1);
        AddPresetRow(preset);
        break;
    }
    case ptz::kReqDeletePreset:
        // Keeps the low byte, as the uint8_t cast does when a preset is set, so both cases arrive
        // at the same number.
        RemovePresetRows(request.Param5 & 0xFF);
        break;
    case ptz::kReqGetCruises:
        LoadCruise(m_spinTrace->value());
        break;
    case ptz::kReqAddCruisePoint:
        // Looks the preset up for its name; a number the data center does not know adds no row.
        if (const std::optional<PTZ_PRESET> preset = m_deps.center->FindPreset(Key(), request.Param1))
            AddCruiseRow(*preset);
        break;
    case ptz::kReqDeleteCruisePoint:
        RemoveCruiseRows(request.Param1, ptz::kAllPoints);
        break;
    default:
        break;
    }
    return 0;
}
