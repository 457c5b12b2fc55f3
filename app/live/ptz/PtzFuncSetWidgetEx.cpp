/*
 * Lets the user set and delete presets and edit the cruises of one channel, for devices that the
 * panel does not send to its KD dialog. SetPtzChannel must bind the channel first, since each
 * request is built from that binding. The buttons only post requests: the cruise table changes
 * when OnPtzReply sees the matching answer, or when LoadCruise refills it from the data center.
 * m_selectedIndex links the parts, as loading, adding, deleting and clicking rows move it and the
 * delete button sends it.
 */
#include "app/live/ptz/PtzFuncSetWidgetEx.h"

#include "app/bus/handles/HandleText.h"
#include "app/core/DataCenter.h"
#include "app/live/ptz/PtzConstants.h"
#include "app/live/ptz/SetupRows.h"
#include "app/live/ptz/SideSkin.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/EladticTitle.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

// The base class has to have m_form ready by now, because BuildForm fills it without creating it.
CPtzFuncSetWidgetEx::CPtzFuncSetWidgetEx(QWidget* parent, live::LIVE_PANEL_DEPS deps) : CPtzSetupBase(parent, deps)
{
    BuildForm();
}

void CPtzFuncSetWidgetEx::BuildForm()
{
    m_form->resize(324, 445);
    m_form->setStyleSheet(QStringLiteral("QToolButton{\nborder:0px;\n}\n") + QLatin1String(ptz::kSetupLabelStyle));
    auto* outer = new QVBoxLayout(m_form);
    outer->setSpacing(6);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(m_form);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setMinimumWidth(320);
    frame->setMaximumHeight(500);
    frame->setStyleSheet(QStringLiteral("QFrame#frame{%1}").arg(live::MultiViewStyle(*m_deps.context, "POP_BKGround")));
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    layout->addWidget(SectionHeader(frame, new QLabel(TranslateKey("PTZ.LineScan/Pattern"))));
    auto* scan = new QWidget(frame);
    scan->setObjectName(QStringLiteral("m_widgetScan_2"));
    BuildScanRow(new QGridLayout(scan), 2, 0);
    layout->addWidget(scan);

    auto* presetTitle = new CEladticTitle();
    presetTitle->setText(TranslateKey("PTZ.Preset"));
    presetTitle->setChecked(true);
    layout->addWidget(SectionHeader(frame, presetTitle));
    auto* preset = new QWidget(frame);
    preset->setObjectName(QStringLiteral("m_widgetPreset"));
    auto* presetGrid = new QGridLayout(preset);
    m_spinPoint = MakeSpinBox(preset, "m_spinPoint", ptz::kPresetMin, ptz::kPresetMax, 1);
    m_editName = MakeLineEdit(preset, "m_editName", QString());
    presetGrid->addWidget(new QLabel(TranslateKey("PTZ.PointNum"), preset), 0, 0);
    presetGrid->addWidget(m_spinPoint, 0, 1);
    presetGrid->addWidget(new QLabel(TranslateKey("PTZ.PointName"), preset), 1, 0);
    presetGrid->addWidget(m_editName, 1, 1);
    CPictureButton* add = MakeActionButton("PTZ.Add", "m_btnAddPoint", preset);
    CPictureButton* del = MakeActionButton("PTZ.Del", "m_btnDelPoint", preset);
    presetGrid->addWidget(add, 2, 0);
    presetGrid->addWidget(del, 2, 1);
    layout->addWidget(preset);

    auto* tourTitle = new CEladticTitle();
    tourTitle->setText(TranslateKey("PTZ.Cruising"));
    tourTitle->setChecked(true);
    layout->addWidget(SectionHeader(frame, tourTitle));
    auto* trace = new QWidget(frame);
    trace->setObjectName(QStringLiteral("m_widgetTrace"));
    auto* traceGrid = new QGridLayout(trace);
    // The dialog edits cruises 1 to 8, although the panel's own list runs to 64.
    m_spinTrace = MakeSpinBox(trace, "m_spinTrace", 1, ptz::kDialogCruiseMax, 1);
    m_spinPoint2 = new QSpinBox(trace);
    m_spinPoint2->setObjectName(QStringLiteral("m_spinPoint2"));
    m_spinPoint2->setRange(ptz::kPresetMin, ptz::kPresetMax);
    m_lbTime = new QLabel(TranslateKey("PTZ.StayTime"), trace);
    // This field holds the stay time of a cruise point, while m_editName above holds a preset's
    // name.
    m_editName_2 = MakeLineEdit(trace, "m_editName_2", QStringLiteral("1"));
    m_lbSpeed = new QLabel(TranslateKey("PTZ.Speed"), trace);
    m_editSpeed = MakeLineEdit(trace, "m_editSpeed", QStringLiteral("1"));
    traceGrid->addWidget(new QLabel(TranslateKey("PTZ.Tour NO."), trace), 0, 0);
    traceGrid->addWidget(m_spinTrace, 0, 1);
    traceGrid->addWidget(new QLabel(TranslateKey("PTZ.Preset"), trace), 2, 0);
    traceGrid->addWidget(m_spinPoint2, 2, 1);
    traceGrid->addWidget(m_lbTime, 3, 0);
    traceGrid->addWidget(m_editName_2, 3, 1);
    traceGrid->addWidget(m_lbSpeed, 4, 0);
    traceGrid->addWidget(m_editSpeed, 4, 1);
    m_tableTrace = new QTableWidget(trace);
    m_tableTrace->setObjectName(QStringLiteral("m_tableTrace"));
    m_tableTrace->setMaximumSize(650, 220);
    // The last column holds the point index and gets 0 where the visible ones get 100. Do not drop
    // it: RemoveCruiseRows and slot_OnListSelected read the index from there.
    SetUpTable(m_tableTrace, {QStringLiteral("PTZ.Point No."), QStringLiteral("PTZ.StayTime"),
                              QStringLiteral("PTZ.Speed"), QStringLiteral("PTZ.Point_No")},
               {100, 100, 100, 0});
    traceGrid->addWidget(m_tableTrace, 5, 0, 1, 3);
    auto* buttons = new QHBoxLayout();
    CPictureButton* clear = MakeActionButton("PTZ.Clear", "m_btnClear", trace);
    CPictureButton* addPoint = MakeActionButton("PTZ.Add", "m_btnAddPoint_2", trace);
    CPictureButton* delPoint = MakeActionButton("PTZ.Del", "m_btnDelPoint_2", trace);
    buttons->addWidget(clear);
    buttons->addWidget(addPoint);
    buttons->addWidget(delPoint);
    traceGrid->addLayout(buttons, 6, 0, 1, 3);
    layout->addWidget(trace);

    connect(add, &QToolButton::clicked, this, &CPtzFuncSetWidgetEx::slot_OnBtnAddpoint);
    connect(del, &QToolButton::clicked, this, &CPtzFuncSetWidgetEx::slot_OnBtnDelpoint);
    connect(addPoint, &QToolButton::clicked, this, &CPtzFuncSetWidgetEx::slot_OnBtnAddTracepoint);
    connect(delPoint, &QToolButton::clicked, this, &CPtzFuncSetWidgetEx::slot_OnBtnDelTracepoint);
    connect(clear, &QToolButton::clicked, this, &CPtzFuncSetWidgetEx::slot_OnBtnClearTrace);
    connect(m_tableTrace, &QTableWidget::cellClicked, this, &CPtzFuncSetWidgetEx::slot_OnListSelected);
    // Connected last, after the spin box has its range and start value. Connected earlier, those
    // changes would call LoadCruise before the table exists and before a channel is bound.
    connect(m_spinTrace, &QSpinBox::valueChanged, this, &CPtzFuncSetWidgetEx::slot_OnTraceValueChanged);
}

// Binds the dialog to a channel and adapts it to the device's protocol. If the device is not
// found, the previous protocol stays in force. The return value is 0 in every case.
int CPtzFuncSetWidgetEx::SetPtzChannel(int window, int devId, int channel)
{
    m_binding.window = window;
    m_binding.devId = devId;
    m_binding.channel = channel;
    const bool hasCruises = m_deps.center->HasCruises(ChannelKey(devId, channel));
    // FindDevice hands out a record that must be given back with Release, so the protocol is
    // copied out first.
    if (DEVICE_INFO* device = m_deps.center->FindDevice(devId)) {
        m_protocol = device->DevFac;
        device->Release();
    }
    const bool detail = ptz::HasCruiseDetail(m_protocol);
    // Stored cruises are shown at once. If the channel has none yet, the table stays empty until
    // the reply to this request makes OnPtzReply load it again.
    if (detail) {
        LoadCruise(m_spinTrace->value());
        if (!hasCruises)
            Post(ptz::SetupRequest(m_binding, ptz::kReqGetCruises));
    }
    // Stay, speed and the table mean something only for protocols with cruise detail. The casts
    // give the list a single element type, which the braces need.
    for (QWidget* w : {static_cast<QWidget*>(m_lbTime), static_cast<QWidget*>(m_editName_2),
                       static_cast<QWidget*>(m_lbSpeed), static_cast<QWidget*>(m_editSpeed),
                       static_cast<QWidget*>(m_tableTrace)})
        w->setVisible(detail);
    return 0;
}

// The table is emptied first, so a cruise with no points, or a failed lookup, shows as empty and
// not as the previous one.
void CPtzFuncSetWidgetEx::LoadCruise(int cruiseNo)
{
    m_tableTrace->setRowCount(0);
    std::vector<PTZ_PRESET> points;
    if (m_deps.center->GetCruisePointList(ChannelKey(m_binding.devId, m_binding.channel), cruiseNo, points) <= 0)
        return;
    // In a stored point Param0 is the index, Param1 the speed and Param2 the stay, so they are
    // passed in reverse order. After the loop the last point is the selected one.
    for (const PTZ_PRESET& p : points)
        AddCruiseRow(p.PresetNo, p.Param2, p.Param1, p.Param0);
}

// The new row becomes the selected point, so a delete straight after an add is aimed at the point
// just added.
void CPtzFuncSetWidgetEx::AddCruiseRow(int presetNo, int stay, int speed, int pointIndex)
{
    AppendRow(m_tableTrace, {QString::number(presetNo), QString::number(stay), QString::number(speed),
                             QString::number(pointIndex)});
    m_selectedIndex = pointIndex;
}

// The index column is passed along with the preset column because a cruise may visit the same
// preset more than once; kAllPoints stands for every row of the preset.
void CPtzFuncSetWidgetEx::RemoveCruiseRows(int presetNo, int pointIndex)
{
    const std::vector<int> indices = ColumnNumbers(m_tableTrace, 3);
    const std::vector<int> rows =
        ptz::CruiseRowsToRemove(ColumnNumbers(m_tableTrace, 0), presetNo, pointIndex, &indices);
    // Rows are removed by number in the order given, without correction, so higher numbers must
    // come first. Removing row 2 before row 4 would turn the old row 4 into row 3.
    for (int row : rows)
        m_tableTrace->removeRow(row);
    // The selection moves to the point before the deleted one: after point 3 goes, 2 is selected,
    // so repeated deletes work backwards. With kAllPoints, or when no row matched, it stays put.
    if (pointIndex != ptz::kAllPoints && !rows.empty())
        m_selectedIndex = pointIndex - 1;
}

// There are no fields for a preset's speed and stay here, so both are sent as the fixed value 5.
// The dialog shows nothing new afterwards; the name appears in the panel's list once the reply
// arrives.
void CPtzFuncSetWidgetEx::slot_OnBtnAddpoint()
{
    PostIfLive(ptz::SetPresetRequest(m_binding, m_spinPoint->value(), ptz::kExPresetSpeed, ptz::kExPresetStay,
                                     m_editName->text()));
}

void CPtzFuncSetWidgetEx::slot_OnBtnDelpoint()
{
    PostIfLive(ptz::DeletePresetRequest(m_binding, m_spinPoint->value(), m_editName->text()));
}

// The row count serves as the new point's place: with three rows in the table, 3 is sent. No row
// is added yet, so a request that goes unanswered leaves the table as it was.
void CPtzFuncSetWidgetEx::slot_OnBtnAddTracepoint()
{
    PostIfLive(ptz::AddCruisePointRequest(m_binding, m_spinTrace->value(), m_spinPoint2->value(),
                                          ptz::TypedNumber(m_editName_2->text()), ptz::TypedNumber(m_editSpeed->text()),
                                          m_tableTrace->rowCount()));
}

void CPtzFuncSetWidgetEx::slot_OnBtnDelTracepoint()
{
    // Some protocols can drop only a cruise's last point. The check compares the selection with
    // the row count and shows a tip instead of posting a request.
    if (!ptz::MayDeleteCruisePoint(m_protocol, m_selectedIndex, m_tableTrace->rowCount())) {
        TipsDlg tips(this);
        tips.ShowTips(TranslateKey(ptz::kLastPointOnlyTip), TranslateKey(ptz::kPromptTitle), true, 0);
        return;
    }
    // The preset comes from the spin box and the index from the selection. Clicking a row sets
    // both, so that they describe the same point.
    PostIfLive(ptz::DeleteCruisePointRequest(m_binding, m_spinTrace->value(), m_spinPoint2->value(), m_selectedIndex));
}

void CPtzFuncSetWidgetEx::slot_OnBtnClearTrace()
{
    PostIfLive(ptz::ClearCruiseRequest(m_binding, m_spinTrace->value()));
}

// Copies the clicked row into the edit fields and selects its point. A cell without an item gives
// null, and the field belonging to it then keeps its value.
void CPtzFuncSetWidgetEx::slot_OnListSelected(int row, int)
{
    if (QTableWidgetItem* item = m_tableTrace->item(row, 0))
        m_spinPoint2->setValue(item->text().toInt());
    if (QTableWidgetItem* item = m_tableTrace->item(row, 1))
        m_editName_2->setText(item->text());
    if (QTableWidgetItem* item = m_tableTrace->item(row, 2))
        m_editSpeed->setText(item->text());
    if (QTableWidgetItem* item = m_tableTrace->item(row, 3))
        m_selectedIndex = item->text().toInt();
}

// Shows what the data center already holds for the chosen cruise; no request is sent.
void CPtzFuncSetWidgetEx::slot_OnTraceValueChanged(int value)
{
    LoadCruise(value);
}

// The cruise number on show is part of the check, because the user may have turned to another
// cruise since the request went out. Preset replies also arrive here but change nothing.
int CPtzFuncSetWidgetEx::OnPtzReply(const COMMAND_MSG& request, const COMMAND_MSG& reply)
{
    if (!ptz::ReplyConcerns(m_binding, request, reply, m_spinTrace->value()))
        return 0;
    switch (request.Code) {
    case ptz::kReqGetCruises:
        LoadCruise(m_spinTrace->value());
        break;
    case ptz::kReqAddCruisePoint:
        // The row is built from the request's own parameters, each cut to its low byte, so a value
        // of 300 would be shown as 44.
        AddCruiseRow(request.Param1 & 0xFF, request.Param5 & 0xFF, request.Param6 & 0xFF, request.Param7 & 0xFF);
        break;
    case ptz::kReqDeleteCruisePoint:
        // The index is passed whole, not cut to a byte: kAllPoints is -1, and masking would turn
        // it into 255.
        RemoveCruiseRows(request.Param1, request.Param7);
        break;
    default:
        break;
    }
    return 0;
}
