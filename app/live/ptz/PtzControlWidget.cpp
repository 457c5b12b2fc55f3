/*
 * Builds the PTZ panel, keeps its command buttons in one map keyed by command number, and carries
 * traffic both ways between the user and the device. A click runs from a button through
 * slot_btnClicked to the handle's SendPtzCommand, while the speed, preset and cruise pickers copy
 * their values into the shared application context. In the other direction SetActiveWnd and
 * OnPtzReply read what the data center holds and redraw the toggles and preset labels. BuildForm
 * has to run before InitControls, which walks the filled map, and the two set-up dialogs are
 * created after both.
 */
#include "app/live/ptz/PtzControlWidget.h"

#include "app/bus/handles/HandleText.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/records/ProtocolIds.h"
#include "app/live/ptz/PtzConstants.h"
#include "app/live/ptz/PtzFuncSetWidgetEx.h"
#include "app/live/ptz/PtzFunctionSetWidget.h"
#include "app/live/ptz/SetupRequests.h"
#include "app/live/ptz/SideSkin.h"
#include "app/live/ptz/WindowFacts.h"
#include "app/widgets/buttons/PTZButtons.h"
#include "app/widgets/buttons/PushButton.h"
#include "app/widgets/containers/MySlider.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString Tr(const char* key)
{
    return TranslateKey(key);
}

// These buttons stay down when pressed, share the on/off picture and follow togglesEnabled instead
// of controlsEnabled. BuildControlGrid and InitControls look each one up and use the pointer
// unchecked, so a command added here needs a button made in BuildControlGrid.
constexpr int kToggleCommands[] = {ptz::kCmdCruise, ptz::kCmdScan, ptz::kCmdPattern, ptz::kCmdLight, ptz::kCmdWiper};

}  // namespace

// The context is dereferenced from BuildForm onwards, so deps must carry one; handle and poster
// may be null and are tested before use.
PTZContralWidget::PTZContralWidget(QWidget* parent, live::LIVE_PANEL_DEPS deps) : QFrame(parent), m_deps(deps)
{
    BuildForm();
    InitControls();
    // The dialogs are made after BuildForm so that its findChildren pass, which turns labels white
    // in the black edition, does not reach theirs, which sit on a light frame. Their clicks end in
    // the same slot as the panel's own buttons.
    m_setup = new CPtzFunctionSetWidget(this, m_deps);
    m_setupEx = new CPtzFuncSetWidgetEx(this, m_deps);
    m_setup->hide();
    m_setupEx->hide();
    connect(m_setup, &CPtzFunctionSetWidget::sig_btnClicked, this, &PTZContralWidget::slot_btnClicked);
    connect(m_setupEx, &CPtzFuncSetWidgetEx::sig_btnClicked, this, &PTZContralWidget::slot_btnClicked);
}

// The parent widget owns the button and the map keeps a plain pointer. A second button with the
// same command would displace the first from the map, leaving it without a connection, a command
// number or an enabled state.
CPushButton* PTZContralWidget::MakeButton(int command, QWidget* parent)
{
    auto* button = new CPushButton(parent);
    m_buttons.insert(command, button);
    return button;
}

void PTZContralWidget::BuildForm()
{
    setObjectName(QStringLiteral("PTZContralWidget"));
    CAppContext& context = *m_deps.context;
    if (live::IsBlackEdition(context))
        setStyleSheet(QStringLiteral("QWidget#PTZContralWidget{background:rgb(0,0,0);};"));
    else
        setStyleSheet(QStringLiteral("QWidget#PTZContralWidget{%1}").arg(live::MultiViewStyle(context, "MAIN_BKGround")));
    // A width of zero means no fixed width, and the panel then sizes itself by its layout.
    if (const int width = live::SideContentWidth(context))
        setFixedWidth(width);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* hidden = new QLabel(this);
    hidden->hide();
    layout->addWidget(hidden);

    auto* top = new QHBoxLayout();
    m_pad = new CPTZButtons(this);
    // The pad creates its own buttons, so they are entered by hand; the later loops over m_buttons
    // then treat them like those from MakeButton.
    const std::pair<CPushButton*, int> pad[] = {
        {m_pad->m_btnUp, ptz::kCmdUp},           {m_pad->m_btnDown, ptz::kCmdDown},
        {m_pad->m_btnLeft, ptz::kCmdLeft},       {m_pad->m_btnRight, ptz::kCmdRight},
        {m_pad->m_btnUpLeft, ptz::kCmdUpLeft},   {m_pad->m_btnUpRight, ptz::kCmdUpRight},
        {m_pad->m_btnDownLeft, ptz::kCmdDownLeft}, {m_pad->m_btnDownRight, ptz::kCmdDownRight},
        {m_pad->m_btnCenter, ptz::kCmdCentre}};
    for (const auto& [button, command] : pad)
        m_buttons.insert(command, button);
    top->addWidget(m_pad);
    top->addWidget(BuildLensGrid());
    layout->addLayout(top);
    layout->addWidget(BuildControlGrid());

    // One pass connects whatever the map holds, so a button has to be registered by now; the pad
    // and both grids above have done that.
    for (CPushButton* button : std::as_const(m_buttons))
        connect(button, &CPushButton::sig_btnClick, this, &PTZContralWidget::slot_btnClicked);
    connect(m_btnConfig, &QToolButton::clicked, this, &PTZContralWidget::slot_btnConfig);
    // QLabel::setNum exists for int and double, so the overload has to be named for the connection
    // to compile.
    connect(m_speed, &CMySlider::valueChanged, m_speedValue, qOverload<int>(&QLabel::setNum));
    connect(m_speed, &CMySlider::valueChanged, this, &PTZContralWidget::slot_SpeedValueChange);
    // Both lists are still empty here. When InitControls adds the first item to a combo box, Qt
    // makes it current, so these slots run and the context starts out with preset 1 and cruise 1.
    connect(m_presets, &QComboBox::currentIndexChanged, this, &PTZContralWidget::slot_PointValueChange);
    connect(m_cruises, &QComboBox::currentIndexChanged, this, &PTZContralWidget::slot_CruiseValueChange);

    if (live::IsBlackEdition(context)) {
        for (QLabel* label : findChildren<QLabel*>())
            label->setStyleSheet(QStringLiteral("color:rgb(255,255,255)"));
    }
}

QWidget* PTZContralWidget::BuildLensGrid()
{
    auto* lens = new QWidget(this);
    auto* grid = new QGridLayout(lens);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    CAppContext& context = *m_deps.context;
    int w = 0;
    int h = 0;
    const QString plusStyle = context.GetToolButtonStyle(QStringLiteral("PTZ_Camera_operation_ADD"), w, h, false,
                                                         false, QStringLiteral("PicSetting.Conf"));
    const QString minusStyle = context.GetToolButtonStyle(QStringLiteral("PTZ_Camera_operation_DEL"), w, h, false,
                                                          false, QStringLiteral("PicSetting.Conf"));
    // Each row gives the command for its plus button, then for its minus button: in the zoom row
    // "+" carries 4 and "-" carries 5.
    struct Row {
        const char* picture;
        int plus;
        int minus;
    } rows[] = {{"zoom", ptz::kCmdZoomIn, ptz::kCmdZoomOut},
                {"aperture", ptz::kCmdIrisOpen, ptz::kCmdIrisClose},
                {"focus", ptz::kCmdFocusNear, ptz::kCmdFocusFar}};
    int row = 0;
    for (const Row& r : rows) {
        auto* picture = new QLabel(lens);
        const QPixmap pixmap(context.GetIconPath(QLatin1String(r.picture), QStringLiteral("MainWnd")));
        // A skin without the picture still tells the rows apart.
        if (pixmap.isNull())
            picture->setText(QLatin1String(r.picture));
        else
            picture->setPixmap(pixmap);
        CPushButton* plus = MakeButton(r.plus, lens);
        CPushButton* minus = MakeButton(r.minus, lens);
        plus->setText(QStringLiteral("+"));
        minus->setText(QStringLiteral("-"));
        plus->setStyleSheet(plusStyle);
        minus->setStyleSheet(minusStyle);
        grid->addWidget(picture, row, 0);
        grid->addWidget(plus, row, 1);
        grid->addWidget(minus, row, 2);
        ++row;
    }
    return lens;
}

QWidget* PTZContralWidget::BuildControlGrid()
{
    auto* controls = new QWidget(this);
    auto* grid = new QGridLayout(controls);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    CAppContext& context = *m_deps.context;
    const QString toggleStyle =
        QStringLiteral("QToolButton{border:1px; background-image:url(%1);} QToolButton:checked{ background-image:url(%2);}")
            .arg(context.GetIconPath(QStringLiteral("off"), QStringLiteral("MainWnd")),
                 context.GetIconPath(QStringLiteral("on"), QStringLiteral("MainWnd")));

    grid->addWidget(new QLabel(Tr("PTZ.Speed"), controls), 0, 0, 1, 2);
    m_speed = new CMySlider(controls);
    m_speed->setButtonsVisible(false);
    grid->addWidget(m_speed, 0, 2, 1, 3);
    m_speedValue = new QLabel(controls);
    grid->addWidget(m_speedValue, 0, 5);

    grid->addWidget(new QLabel(Tr("PTZ.Prepoint"), controls), 1, 0, 1, 2);
    m_presets = new QComboBox(controls);
    m_presets->setObjectName(QStringLiteral("m_cmbPreset"));
    m_presets->setEditable(true);
    grid->addWidget(m_presets, 1, 2, 1, 2);
    CPushButton* jump = MakeButton(ptz::kCmdGotoPreset, controls);
    jump->setIcon(QIcon(context.GetIconPath(QStringLiteral("preset_jump"), QStringLiteral("MainWnd"))));
    grid->addWidget(jump, 1, 4);

    grid->addWidget(new QLabel(Tr("PTZ.LoopPoint"), controls), 2, 0, 1, 2);
    m_cruises = new QComboBox(controls);
    m_cruises->setObjectName(QStringLiteral("m_cmbCruise"));
    m_cruises->setEditable(true);
    grid->addWidget(m_cruises, 2, 2, 1, 2);
    grid->addWidget(MakeButton(ptz::kCmdCruise, controls), 2, 4);
    m_btnConfig = new QToolButton(controls);
    m_btnConfig->setObjectName(QStringLiteral("m_btnConfig"));
    m_btnConfig->setIcon(QIcon(context.GetIconPath(QStringLiteral("config"), QStringLiteral("MainWnd"))));
    grid->addWidget(m_btnConfig, 2, 5);

    grid->addWidget(new QLabel(Tr("PTZ.Scan"), controls), 3, 0);
    grid->addWidget(MakeButton(ptz::kCmdScan, controls), 3, 1, 1, 2);
    grid->addWidget(new QLabel(Tr("PTZ.Pattern"), controls), 3, 3);
    grid->addWidget(MakeButton(ptz::kCmdPattern, controls), 3, 4);
    grid->addWidget(new QLabel(Tr("PTZ.Light"), controls), 4, 0);
    grid->addWidget(MakeButton(ptz::kCmdLight, controls), 4, 1, 1, 2);
    grid->addWidget(new QLabel(Tr("PTZ.Wiper"), controls), 4, 3);
    grid->addWidget(MakeButton(ptz::kCmdWiper, controls), 4, 4);
    for (int command : kToggleCommands) {
        CPushButton* toggle = m_buttons.value(command);
        toggle->setStyleSheet(toggleStyle);
        toggle->setMinimumSize(31, 17);
    }
    return controls;
}

void PTZContralWidget::InitControls()
{
    // The number a button sends is taken from its map key, so it cannot drift from the number it
    // is looked up by.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setCommand(it.key());
    for (int command : kToggleCommands) {
        m_buttons.value(command)->setCheckable(true);
        m_buttons.value(command)->setToggleMode(true);
    }
    for (int n = 1; n <= ptz::kPanelCruiseMax; ++n)
        m_cruises->addItem(QString::number(n));
    m_cruises->setCurrentIndex(0);
    // The preset number is kept as item data because the text is later replaced by a stored name.
    // The count is right only while PlainPresetLabels starts at preset 1 and leaves no gaps.
    int n = ptz::kPresetMin;
    for (const QString& label : ptz::PlainPresetLabels())
        m_presets->addItem(label, n++);
    m_speed->setRange(ptz::kSpeedMin, ptz::kSpeedMax);
    {
        // Blocking the slider's signals keeps this default from being written to m_nPtzSpeed in
        // the context. It also cuts the link to the value label, which is why the label is set by
        // hand below.
        const QSignalBlocker blocker(m_speed);
        m_speed->setValue(ptz::kDefaultSpeed);
    }
    m_speedValue->setNum(ptz::kDefaultSpeed);
}

// SetEnables works out two flags from the enable wish and the protocol. The five toggles take one
// and the remaining buttons the other, so a protocol can switch the toggles separately from the
// pad and lens buttons.
void PTZContralWidget::SetControlsEnabled(bool enable, int protocol)
{
    ptz::PTZ_PANEL_VIEW view;
    ptz::SetEnables(view, enable, protocol);
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const bool toggle = std::find(std::begin(kToggleCommands), std::end(kToggleCommands), it.key()) !=
                            std::end(kToggleCommands);
        it.value()->setEnabled(toggle ? view.togglesEnabled : view.controlsEnabled);
    }
    m_btnConfig->setEnabled(view.controlsEnabled);
}

// Redraws the four run modes and leaves light and wiper as they are, so a reply to a run command
// does not disturb those two.
void PTZContralWidget::ShowRunToggles(const ptz::RUN_TOGGLES& run)
{
    m_buttons.value(ptz::kCmdScan)->emitChecked(run.scan);
    m_buttons.value(ptz::kCmdPattern)->emitChecked(run.pattern);
    m_buttons.value(ptz::kCmdCruise)->emitChecked(run.cruise);
    m_buttons.value(ptz::kCmdCentre)->emitChecked(run.centre);
}

void PTZContralWidget::ShowView(const ptz::PTZ_PANEL_VIEW& view)
{
    ptz::RUN_TOGGLES run;
    run.scan = view.scan;
    run.pattern = view.pattern;
    run.cruise = view.cruise;
    run.centre = view.centre;
    ShowRunToggles(run);
    m_buttons.value(ptz::kCmdLight)->emitChecked(view.light);
    m_buttons.value(ptz::kCmdWiper)->emitChecked(view.wiper);
}

// Call this when the active live window changes. A window that does not exist leaves the buttons
// as they were, and only the preset labels are dealt with. One that exists but is not live is
// passed on as disabled with protocol 0.
void PTZContralWidget::SetActiveWnd(int window)
{
    const live::LIVE_WINDOW w = live::ReadLiveWindow(m_deps, window);
    if (w.facts.exists) {
        const ptz::PTZ_PANEL_VIEW view = ptz::PanelViewFor(w.facts);
        SetControlsEnabled(w.facts.live, w.facts.live ? ptz::PanelProtocol(w.facts) : 0);
        ShowView(view);
        // A dialog keeps the channel it was given in slot_btnConfig. Left open, it would go on
        // sending requests for the previous window's channel.
        m_setup->hide();
        m_setupEx->hide();
    }
    RefreshPresetNames(window, true);
}

// Gives each item its number again, index 0 becoming "1" and index 254 "255". Only the text
// changes; the item data and the current index stay, so the chosen preset survives a relabelling.
void PTZContralWidget::SetPlainPresetTexts()
{
    for (int i = 0; i < m_presets->count(); ++i)
        m_presets->setItemText(i, QString::number(i + ptz::kPresetMin));
}

// DecidePresetLabels picks one of three ways: plain numbers, a request to the device, or the
// stored names. The stored list is consulted only for a live window.
void PTZContralWidget::RefreshPresetNames(int window, bool requestWhenMissing)
{
    const live::LIVE_WINDOW w = live::ReadLiveWindow(m_deps, window);
    const QString key = ChannelKey(w.devId, w.channel);
    const bool stored = w.facts.live && m_deps.center->HasPresets(key);
    switch (ptz::DecidePresetLabels(w.facts, stored, requestWhenMissing)) {
    case ptz::PresetLabels::Plain:
        SetPlainPresetTexts();
        return;
    // The labels stay as they are for now. The answer comes back through OnPtzReply, which calls
    // this method again with requestWhenMissing false, so that a reply is not followed by another
    // request.
    case ptz::PresetLabels::Request: {
        ptz::PTZ_BINDING binding;
        binding.window = 0;
        binding.devId = w.devId;
        binding.channel = w.channel;
        COMMAND_MSG msg = ptz::SetupRequest(binding, ptz::kReqGetPresets);
        msg.Param2 = 1;
        if (m_deps.poster != nullptr)
            m_deps.poster->PostCommand(&msg);
        return;
    }
    case ptz::PresetLabels::Apply:
        break;
    }
    PTZ_PRESET_LIST list{};
    const std::vector<PTZ_PRESET> presets =
        m_deps.center->GetPresets(key, &list) ? ptz::ReadPresets(list) : std::vector<PTZ_PRESET>();
    // Numbers go in first so that no name from the previous channel remains. If item 7 had a name
    // and the new list holds only preset 3, item 7 reads "7" again. A failed GetPresets gives an
    // empty list and leaves plain numbers.
    SetPlainPresetTexts();
    for (const PTZ_PRESET& preset : presets)
        SetPresetItemText(preset);
}

// Items sit in number order from 1, so preset 5 is at index 4. A preset 0 gives index -1 and is
// ignored, as is a number past the end of the list.
void PTZContralWidget::SetPresetItemText(PTZ_PRESET preset)
{
    const int index = preset.PresetNo - ptz::kPresetMin;
    if (index < 0 || index >= m_presets->count())
        return;
    m_presets->setItemText(index, ptz::PresetLabel(preset));
}

// Sorts replies by the request they answer. Preset and cruise replies are handed to both dialogs
// whether or not they are open; other codes, apart from run commands, are dropped.
void PTZContralWidget::OnPtzReply(const COMMAND_MSG& request, const COMMAND_MSG& reply)
{
    switch (request.Code) {
    case ptz::kReqGetPresets:
    case ptz::kReqSetPreset:
    case ptz::kReqDeletePreset: {
        m_setup->OnPtzReply(request, reply);
        m_setupEx->OnPtzReply(request, reply);
        // The list shows the active window's presets only, so a reply for another channel must not
        // relabel it. The test for a negative result keeps "not found" from matching a negative
        // active window number.
        const int window = live::FindLiveWindow(m_deps, request.DeviceID, request.Channel);
        if (window >= 0 && window == m_deps.context->m_nActiveLiveWnd)
            RefreshPresetNames(window, false);
        return;
    }
    case ptz::kReqGetCruises:
    case ptz::kReqAddCruisePoint:
    case ptz::kReqDeleteCruisePoint:
        m_setup->OnPtzReply(request, reply);
        m_setupEx->OnPtzReply(request, reply);
        return;
    case ptz::kReqRun: {
        if (!ptz::IsRunCommand(request.SubType))
            return;
        // The toggles are drawn from the state in the data center, not from the reply. GetPtzState
        // reports success with 0; otherwise the optional stays empty and the toggles are worked
        // out without a stored state.
        PTZ_STATE state;
        std::optional<PTZ_STATE> stored;
        if (m_deps.center->GetPtzState(ChannelKey(request.DeviceID, request.Channel), &state) == 0)
            stored = state;
        ShowRunToggles(ptz::RunTogglesFor(stored));
        return;
    }
    default:
        return;
    }
}

// Serves the panel and both dialogs. The window is not passed along, and without a handle the
// click is dropped.
void PTZContralWidget::slot_btnClicked(int nCommand, int nStop)
{
    if (m_deps.handle != nullptr)
        m_deps.handle->SendPtzCommand(nCommand, nStop, 0);
}

// Opens a dialog only for a live window whose device is known. KD devices get one dialog and other
// protocols the other, and the channel is set before the dialog is shown so that it opens with the
// right data.
void PTZContralWidget::slot_btnConfig()
{
    const int window = m_deps.context->m_nActiveLiveWnd;
    const live::LIVE_WINDOW w = live::ReadLiveWindow(m_deps, window);
    if (!w.facts.live || !w.facts.deviceFound)
        return;
    if (w.facts.protocol == protocol::kKd) {
        m_setup->SetPtzChannel(window, w.devId, w.channel);
        m_setup->show();
    } else {
        m_setupEx->SetPtzChannel(window, w.devId, w.channel);
        m_setupEx->show();
    }
}

void PTZContralWidget::slot_SpeedValueChange(int nValue)
{
    m_deps.context->m_nPtzSpeed = nValue;
}

// The number comes from item data because the text may be a name. An index of -1 has no data and
// stores 0.
void PTZContralWidget::slot_PointValueChange(int nValue)
{
    m_deps.context->m_nPtzPreset = m_presets->itemData(nValue).toInt();
}

// Cruise items are plain numbers without item data, so the text itself is converted; text that is
// not a number gives 0.
void PTZContralWidget::slot_CruiseValueChange(int nValue)
{
    m_deps.context->m_nPtzCruise = m_cruises->itemText(nValue).toInt();
}

// Reads the slider itself, so it also covers the default that InitControls set without telling the
// context.
int PTZContralWidget::GetSpeed() const
{
    return m_speed->value();
}

int PTZContralWidget::GetPresetNo() const
{
    return m_presets->currentData().toInt();
}

// Uses the text in the edit field, so a number typed there counts even if no list item was picked.
int PTZContralWidget::GetCruiseNo() const
{
    return m_cruises->currentText().toInt();
}
