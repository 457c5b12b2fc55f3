/*
 * Builds the live toolbar and translates between its widgets and the grid. User clicks go out as
 * wndBtnClicked or changePageNum, and slider changes as voiceChanged. In the other direction,
 * SetShowWndNo, setWndBtnState, setVoiceValue and SetToolBtnEnable make the toolbar show a state
 * decided elsewhere. The widgets live in one Widgets struct that the constructor fills in a fixed
 * order.
 */
#include "Mosaro/MonitorToolBar.h"

#include "Mosaro/LanguageTable.h"
#include "Mosaro/MosaroConstants.h"
#include "Mosaro/PictureIcon.h"
#include "Mosaro/SkinNames.h"
#include "Mosaro/UiStyleConfig.h"
#include "Mosaro/VoiceControl.h"

#include <QAction>
#include <QActionGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QMenu>
#include <QSlider>
#include <QToolButton>

namespace {

const QString kIconFile = QLatin1String(mosaro::kIconFile);

}  // namespace

CMonitorToolBar::CMonitorToolBar(QWidget* parent)
    : QFrame(parent)
    , m_widgets(std::make_unique<Widgets>())
{
    // The order matters: BuildActions pairs its actions with the buttons and menu entries made by
    // BuildWidgets, and ApplySkin styles what is then in place.
    BuildWidgets();
    BuildActions();
    ApplySkin();

    Widgets& w = *m_widgets;
    w.stop->setText(TranslateString(QStringLiteral("Mosaro.Stop")));
    w.capture->setText(TranslateString(QStringLiteral("Mosaro.Capture")));
    w.recordAll->setText(TranslateString(QStringLiteral("Mosaro.AllRecord")));
    w.stopAllRecord->setText(TranslateString(QStringLiteral("Mosaro.StopAllRecord")));
    w.audio->setText(TranslateString(QStringLiteral("Mosaro.Audio")));

    // The group's triggered signal answers user activation, not setChecked, so SetShowWndNo can
    // move the check mark without asking for a new page count.
    connect(w.group, &QActionGroup::triggered, this, &CMonitorToolBar::onFrameButtonClick);
    for (CPictureIcon* button : {w.stop, w.capture, w.recordAll, w.stopAllRecord, w.audio})
        connect(button, &QToolButton::clicked, this, &CMonitorToolBar::OnWndBtnClicked);
    // Both sliders feed the same signal but are not tied to each other; setVoiceValue is what
    // brings them to the same value.
    connect(w.voiceMenu->m_slider, &QSlider::valueChanged, this, &CMonitorToolBar::voiceChanged);
    connect(w.volumeSlider, &QSlider::valueChanged, this, &CMonitorToolBar::voiceChanged);
    qDebug() << "CMonitorToolBar():" << static_cast<void*>(this);
}

// Must stay in this file: destroying m_widgets needs the full types of the pop-up menu and the
// voice control, which the header only declares.
CMonitorToolBar::~CMonitorToolBar()
{
    qDebug() << "~CMonitorToolBar():" << static_cast<void*>(this);
}

void CMonitorToolBar::BuildWidgets()
{
    Widgets& w = *m_widgets;
    w.volume = new CPictureIcon(this);
    w.stop = new CPictureIcon(this);
    w.capture = new CPictureIcon(this);
    w.recordAll = new CPictureIcon(this);
    w.stopAllRecord = new CPictureIcon(this);
    w.audio = new CPictureIcon(this);
    for (int i = 0; i < int(std::size(mosaro::kWindowCounts)); ++i)
        w.windowButtons << new QToolButton(this);
    w.volumeSlider = new QSlider(Qt::Horizontal, this);
    w.volumeSlider->setFixedWidth(mosaro::kVolumeSliderWidth);
    w.volumeSlider->setFocusPolicy(Qt::NoFocus);
    w.volumeSlider->setRange(mosaro::kVolumeMin, mosaro::kVolumeMax);
    w.more = new QToolButton(this);
    w.more->setPopupMode(QToolButton::InstantPopup);
    // Made without a parent and held by unique_ptr, since QToolButton::setMenu does not take
    // ownership. The other widgets are children of the toolbar and die with it.
    w.moreMenu = std::make_unique<QMenu>();
    for (int count : mosaro::kMoreWindowCounts)
        w.moreMenu->addAction(QString::number(count));
    w.more->setMenu(w.moreMenu.get());
    w.voiceMenu = std::make_unique<CVoiceControl>();
    w.volume->setMenu(w.voiceMenu.get());
    w.volume->setPopupMode(QToolButton::InstantPopup);

    const CUiStyleConfig* skin = CUiStyleConfig::GetInstance();
    setFixedHeight(skin->m_barHeight);
    w.layout = new QHBoxLayout(this);
    w.layout->setContentsMargins(0, 0, 0, 0);
    // The skin's bar place doubles as the spacing of the items.
    w.layout->setSpacing(skin->m_barPlace);
    for (QWidget* item : std::initializer_list<QWidget*>{w.stop, w.capture, w.recordAll, w.stopAllRecord, w.audio,
                                                         w.volume, w.volumeSlider})
        w.layout->addWidget(item);
    // The stretch takes the free width, keeping the action buttons at the left and the window
    // counts at the right.
    w.layout->addStretch(1);
    for (QToolButton* button : w.windowButtons)
        w.layout->addWidget(button);
    w.layout->addWidget(w.more);
    // The button with the pop-up slider stays in the layout but takes no room while hidden; the
    // slider beside it serves instead.
    w.volume->hide();
}

// Fills countActions with one action per window button first and the menu's entries after them.
// SetShowWndNo relies on this order to tell from a position whether a count belongs to a button or
// to the menu.
void CMonitorToolBar::BuildActions()
{
    Widgets& w = *m_widgets;
    w.group = new QActionGroup(this);
    for (int i = 0; i < w.windowButtons.size(); ++i) {
        auto* action = new QAction(QString::number(mosaro::kWindowCounts[i]), this);
        action->setData(mosaro::kWindowCounts[i]);
        w.countActions << action;
    }
    // The menu lists its actions in the order they were added, so position i matches
    // kMoreWindowCounts[i].
    const QList<QAction*> entries = w.moreMenu->actions();
    for (int i = 0; i < entries.size(); ++i) {
        entries[i]->setData(mosaro::kMoreWindowCounts[i]);
        w.countActions << entries[i];
    }
    // An action group is exclusive by default, so checking one count unchecks the previous one,
    // across buttons and menu alike.
    for (QAction* action : w.countActions) {
        action->setCheckable(true);
        w.group->addAction(action);
    }
    // The default action gives the button its text and check state, and a click on the button
    // triggers the action and so the group.
    for (int i = 0; i < w.windowButtons.size(); ++i)
        w.windowButtons[i]->setDefaultAction(w.countActions[i]);
    w.recordAll->setCheckable(false);
    w.stopAllRecord->setCheckable(false);
    w.audio->setCheckable(true);
    w.volume->setEnabled(false);
    // Runs after all the buttons exist, so that none of them takes the keyboard focus when
    // clicked.
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setFocusPolicy(Qt::NoFocus);
}

void CMonitorToolBar::ApplySkin()
{
    Widgets& w = *m_widgets;
    const CUiStyleConfig* skin = CUiStyleConfig::GetInstance();
    ShowIcon(w.stop, "stop");
    ShowIcon(w.capture, "snapshot");
    ShowIcon(w.recordAll, "record");
    ShowIcon(w.stopAllRecord, "unrecord");
    ShowIcon(w.audio, "unaudio");
    setStyleSheet(skin->m_barStyle);

    QFont bold = w.stop->font();
    bold.setBold(true);
    for (CPictureIcon* button : {w.stop, w.capture, w.recordAll, w.stopAllRecord, w.audio}) {
        button->setFont(bold);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    for (QToolButton* button : w.windowButtons)
        button->setFixedSize(skin->m_oneScreenBtnWidth, skin->m_oneScreenBtnHeight);
    w.more->setFixedSize(skin->m_oneScreenBtnWidth, skin->m_oneScreenBtnHeight);
    for (CPictureIcon* button : {w.stop, w.capture, w.audio, w.volume}) {
        button->setMinimumWidth(skin->m_stopBtnMinWidth);
        button->setMaximumWidth(skin->m_stopBtnMaxWidth);
        button->setFixedHeight(skin->m_stopBtnHeight);
    }
    // The two recording buttons get the extra width on both limits: the built-in 75 becomes 105.
    for (CPictureIcon* button : {w.recordAll, w.stopAllRecord}) {
        button->setMinimumWidth(skin->m_stopBtnMinWidth + mosaro::kRecordButtonExtraWidth);
        button->setMaximumWidth(skin->m_stopBtnMaxWidth + mosaro::kRecordButtonExtraWidth);
        button->setFixedHeight(skin->m_stopBtnHeight);
    }
    const QString pictures = QLatin1String(mosaro::kPictureFile);
    for (int i = 0; i < w.windowButtons.size(); ++i) {
        w.windowButtons[i]->setStyleSheet(
            skin->GetButtonStyleSheet(QLatin1String(mosaro::kLiveToolbarGroups[i]), false, pictures));
    }
    // The entry after those of the window buttons belongs to the more button, so the table of
    // group names must hold one more entry than there are window buttons.
    w.more->setStyleSheet(
        skin->GetButtonStyleSheet(QLatin1String(mosaro::kLiveToolbarGroups[w.windowButtons.size()]), true, pictures));
}

void CMonitorToolBar::ShowIcon(CPictureIcon* button, const char* name)
{
    button->loadIcon(QLatin1String(name), false, kIconFile);
}

QSlider* CMonitorToolBar::VoiceMenuSlider() const
{
    return m_widgets->voiceMenu->m_slider;
}

// The two recording buttons stay enabled whatever the flags say. `audio` governs the audio button
// and the hidden volume button, but leaves the visible slider alone.
void CMonitorToolBar::SetToolBtnEnable(bool video, bool audio)
{
    Widgets& w = *m_widgets;
    w.stop->setEnabled(video);
    w.capture->setEnabled(video);
    w.recordAll->setEnabled(true);
    w.stopAllRecord->setEnabled(true);
    w.audio->setEnabled(audio);
    w.volume->setEnabled(audio);
}

// Marks the count nNum: 9 is at position 4 and selects a window button, 25 is at position 6 and
// selects the more button. A count that is not offered leaves nothing checked and
// CheckedCountButton() null.
void CMonitorToolBar::SetShowWndNo(int nNum)
{
    Widgets& w = *m_widgets;
    if (m_checkedButton)
        m_checkedButton->setChecked(false);
    // A user's click moves the group's check without updating m_checkedButton, so the two may
    // differ and both have to be cleared.
    if (QAction* checked = w.group->checkedAction())
        checked->setChecked(false);
    m_checkedButton = nullptr;
    for (int i = 0; i < w.countActions.size(); ++i) {
        if (w.countActions[i]->data().toInt() != nNum)
            continue;
        w.countActions[i]->setChecked(true);
        m_checkedButton = i < w.windowButtons.size() ? w.windowButtons[i] : w.more;
        // The more button is not checkable: it shows no checked state.
        m_checkedButton->setChecked(true);
    }
}

void CMonitorToolBar::onFrameButtonClick(QAction* action)
{
    emit changePageNum(action->data().toInt());
}

// One slot serves five buttons and tells them apart by sender(). BTN_STOP is the starting value,
// so the stop button needs no branch. The toolbar's own look is updated before the signal goes
// out.
void CMonitorToolBar::OnWndBtnClicked()
{
    Widgets& w = *m_widgets;
    QObject* from = sender();
    Btn_type_EX button = BTN_STOP;
    if (from == w.capture) {
        button = BTN_SNAPSHOT;
    } else if (from == w.recordAll) {
        setWndBtnState(BTN_RECORD, 1);
        button = BTN_RECORD;
    } else if (from == w.stopAllRecord) {
        setWndBtnState(BTN_STOP_ALL_RECORD, 0);
        button = BTN_STOP_ALL_RECORD;
    } else if (from == w.audio) {
        // A checkable button has already toggled when clicked arrives, so this is the new state.
        setWndBtnState(BTN_AUDIO, w.audio->isChecked());
        button = BTN_AUDIO;
    }
    emit wndBtnClicked(button);
}

// Shows a state without reporting it: setChecked does not emit clicked, so OnWndBtnClicked is not
// entered again. Buttons without a case are ignored, and BTN_STOP_ALL_RECORD does not look at
// nState.
void CMonitorToolBar::setWndBtnState(Btn_type_EX btnType, int nState)
{
    Widgets& w = *m_widgets;
    switch (btnType) {
    case BTN_RECORD:
        if (nState != 0)
            ShowIcon(w.recordAll, "record");
        else
            ShowIcon(w.stopAllRecord, "unrecord");
        break;
    case BTN_STOP_ALL_RECORD:
        ShowIcon(w.stopAllRecord, "unrecord");
        break;
    case BTN_AUDIO:
        ShowIcon(w.audio, nState != 0 ? "audio" : "unaudio");
        w.audio->setChecked(nState != 0);
        w.volume->setEnabled(nState != 0);
        break;
    default:
        break;
    }
}

// A slider whose value really changes emits valueChanged, so this call can send voiceChanged too,
// once per slider. The toolbar's slider limits the value to its range: 0 becomes 1.
void CMonitorToolBar::setVoiceValue(int nValue)
{
    m_widgets->voiceMenu->m_slider->setValue(nValue);
    m_widgets->volumeSlider->setValue(nValue);
}
