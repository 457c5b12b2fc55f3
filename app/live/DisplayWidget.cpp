/*
 * Ties the grid of live video cells to the window records in the application context and to the
 * handle that opens, closes, records and captures video. The constructor builds the grid,
 * publishes its cells' surfaces in the records and connects the grid's signals; button clicks are
 * then sorted by OnWndBtnClick. The active window and the shown count live in the context, shared
 * with other threads, and are read and written under WndLock. Work that prompts the user or posts
 * commands copies what it needs under that lock and runs after releasing it. A timer tick reopens
 * windows marked as reconnecting.
 */
#include "app/live/DisplayWidget.h"

#include "app/bus/handles/RealPlayHandle.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/InitLanguage.h"
#include "app/core/PlayWndInfo.h"
#include "app/live/LiveCommands.h"
#include "app/live/LiveConstants.h"
#include "app/live/LiveText.h"
#include "app/live/SnapshotName.h"
#include "app/widgets/TipsDlg.h"

#include <QDateTime>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>

#include <mutex>

// Hands the shared instances to the full constructor, which also accepts others in their place.
CDisplayWidget::CDisplayWidget(QWidget* parent)
    : CDisplayWidget(parent, *CRealPlayHandle::GetInstance(), *CAppContext::GetInstance(), *CDataCenter::GetInstance())
{
}

namespace {

// The reconnect's timer in the running program: a QTimer of the display.
class CQtReconnectTimer : public live::IReconnectTimer {
public:
    CQtReconnectTimer(QObject* owner, const std::function<void()>& tick) : m_timer(owner)
    {
        // The owner is the connection's context object, so the tick runs in the owner's thread and
        // the connection ends with the owner.
        QObject::connect(&m_timer, &QTimer::timeout, owner, tick);
    }
    void Start(int intervalMs) override { m_timer.start(intervalMs); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    // A member that also has a QObject parent: it must be destroyed before the owner's QObject
    // base deletes its children. The display ensures this by keeping the timer object in a member,
    // which goes first and takes itself off the parent's list.
    QTimer m_timer;
};

}  // namespace

CDisplayWidget::CDisplayWidget(QWidget* parent, CRealPlayHandle& handle, CAppContext& context, CDataCenter& center,
                               live::IReconnectTimer* timer)
    : QFrame(parent), m_handle(handle), m_context(context), m_center(center)
{
    // Only the timer made here is connected to slot_TimerOut. Whoever passes a timer in must call
    // the slot on its ticks.
    if (timer == nullptr) {
        m_ownTimer = std::make_unique<CQtReconnectTimer>(this, [this] { slot_TimerOut(); });
        timer = m_ownTimer.get();
    }
    m_ticker = std::make_unique<live::CReconnectTicker>(*timer);
    setObjectName(QStringLiteral("CDisplayWidget"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Queued signals copy their arguments through the meta-type system, so the message type has to
    // be registered before one carries it.
    qRegisterMetaType<COMMAND_MSG>("COMMAND_MSG");
    RegisterMosaroValueTypes();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The grid translates its toolbar once, while it is built.
    CMosaro::SetLanguageFile(CInitLanguage::GetInstance()->GetLanguageFile());
    m_grid = new CMosaro(this, WND_TYPE_LIVE, live::kLiveCellCount);
    layout->addWidget(m_grid);
    // The grid's signals are connected further down, so the shown count and the active window are
    // written to the context by hand here instead of arriving through OnWndNumberChanged and
    // OnActiveWnd.
    m_grid->SetShowWndNo(live::kInitialShownCells);
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        m_context.m_nShownLiveWnds = live::kInitialShownCells;
        m_context.m_nActiveLiveWnd = 0;
    }
    m_grid->SetActiveWnd(0);
    RegisterSurfaces();
    refreshWndStatus(0);

    connect(m_grid, &CMosaro::sig_activeWnd, this, &CDisplayWidget::OnActiveWnd);
    connect(m_grid, &CMosaro::sig_wndNumberChanged, this, &CDisplayWidget::OnWndNumberChanged);
    connect(m_grid, &CMosaro::sig_OnWndBtnClick, this, &CDisplayWidget::OnWndBtnClick);
    connect(m_grid, &CMosaro::sig_OnRightMouseClick, this, &CDisplayWidget::slot_OnRBtnWnd);
    connect(m_grid, &CMosaro::sig_SendPtzCommand, this, &CDisplayWidget::slot_OnPTZSend);
    connect(m_grid, &CMosaro::sig_RectanglePoint, this, &CDisplayWidget::slot_RectanglePoint);
    connect(m_grid, &CMosaro::sig_SelectRegion, this, &CDisplayWidget::slot_RealRange);
    connect(m_grid, &CMosaro::sig_ChangeWnd, this, &CDisplayWidget::slot_ExchangeDisplay);
    connect(m_grid, &CMosaro::sig_DbClickWnd, this, &CDisplayWidget::slot_DbClickWnd);
    // The tour thread and the dispatch thread reach the grid only through this queued hop.
    connect(this, &CDisplayWidget::sig_functionParam, m_grid, &CMosaro::SetFunctionParam, Qt::QueuedConnection);
}

// This body runs before QWidget deletes the child grid, so the records are cleared while the cells
// still exist.
CDisplayWidget::~CDisplayWidget()
{
    // The records outlive the cells: they must not name a destroyed surface.
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    for (int n = 0; n < live::kLiveCellCount; ++n)
        m_context.SetWndSurface(nullptr, 0, n);
}

void CDisplayWidget::RegisterSurfaces()
{
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    for (int n = 0; n < live::kLiveCellCount; ++n) {
        auto* surface = static_cast<QWidget*>(m_grid->GetHWND(n));
        // winId() creates the native window if the cell has none yet, so the record gets a usable
        // id before any video opens. A cell without a widget is skipped.
        if (surface != nullptr)
            m_context.SetWndSurface(surface, surface->winId(), n);
    }
}

void CDisplayWidget::SetFunctionParam(int window, int function)
{
    // Returns before the grid has changed: the connection is queued, and the grid applies the call
    // from its own thread's event loop.
    emit sig_functionParam(window, function);
}

void CDisplayWidget::OnDeviceMessage(COMMAND_MSG msg)
{
    emit sig_deviceMessage(msg);
}

// Returns only once the prompt is answered, and only the result 1 counts as a yes. Do not call it
// with WndLock held, or other threads wait for the user.
bool CDisplayWidget::Confirm(const char* questionKey)
{
    TipsDlg prompt(this);
    return prompt.ShowTips(live::Tr(questionKey), live::Tr(dc::kPromptTitleKey), false, 0) == 1;
}

void CDisplayWidget::slot_startReconnectTimer()
{
    m_ticker->StartTimer();
}

// One reconnect tick in two phases. Under the lock it describes the windows to the ticker, marks
// the chosen channels as in flight and builds their open commands; after the lock is released it
// posts the commands, restarts recordings and shows the connecting message.
void CDisplayWidget::slot_TimerOut()
{
    std::vector<COMMAND_MSG> opens;
    std::vector<CPlayWndInfo*> recordAgain;
    live::RECONNECT_TICK tick;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        tick = m_ticker->Tick([this](int n) {
            live::RECONNECT_WINDOW w;
            const CPlayWndInfo* record = m_context.GetWndInfo(n);
            // A window that is not reconnecting is reported with the untouched default, without
            // looking at its device.
            if (record == nullptr || !record->bReconnecting)
                return w;
            w.pending = true;
            w.deviceOnline = m_center.GetDeviceState(record->nDevID) == core::kDeviceOnline;
            if (w.deviceOnline) {
                // The channel's state is looked up only for an online device; otherwise both flags
                // keep their defaults.
                CHANNEL_PLAY_STATE play;
                m_center.GetChannelPlayState(ChannelKey(record->nDevID, record->nChannelNo), play);
                w.channelOpened = play.status != 0;
                w.lastOpenAnswered = play.laseOpenBack == 1;
            }
            return w;
        });
        for (int n : tick.open) {
            CPlayWndInfo* record = m_context.GetWndInfo(n);
            const QString key = ChannelKey(record->nDevID, record->nChannelNo);
            CHANNEL_PLAY_STATE play;
            m_center.GetChannelPlayState(key, play);
            // In flight: no second request until this one is answered.
            play.laseOpenBack = 0;
            m_center.SetChannelPlayState(key, play);
            // The command is built from the record while the lock is held, so its fields belong
            // together even if another thread changes the window afterwards.
            opens.push_back(live::ReconnectOpenRecord(*record));
            if (record->bRecording)
                recordAgain.push_back(record);
        }
    }
    for (COMMAND_MSG& msg : opens) {
        if (m_poster != nullptr)
            m_poster->PostCommand(&msg);
    }
    // Recording restarts after the open commands were posted, for windows whose record still had
    // bRecording set when the tick chose them.
    for (CPlayWndInfo* record : recordAgain)
        m_handle.StartRecord(record);
    for (int n : tick.message)
        m_grid->SetMessage(n, live::Tr(live::kConnectingMessage));
}

QString CDisplayWidget::ChannelKey(int devId, int channel)
{
    // Device 12 with channel 3 gives "12:3". Play states and manual record states are looked up by
    // this same text, so its form must match wherever they are stored.
    return QStringLiteral("%1:%2").arg(devId).arg(channel);
}

void CDisplayWidget::slot_SetWndBtnState(int window, int button, bool state)
{
    m_grid->SetWndBtnState(window, static_cast<Btn_type_EX>(button), state ? 1 : 0);
}

void CDisplayWidget::slot_resetWnd(int window)
{
    m_grid->ResetWnd(window);
}

void CDisplayWidget::slot_SetWndTitle(int window, int type, QString text)
{
    // Titles meant for another kind of window are ignored, as the window number alone does not
    // tell the kinds apart.
    if (type == live::kLiveWindowKind)
        m_grid->SetTitle(window, text);
}

void CDisplayWidget::slot_SetWndMessage(int window, int type, QString text)
{
    if (type == live::kLiveWindowKind)
        m_grid->SetMessage(window, text);
}

void CDisplayWidget::slot_setActiveWnd(int window)
{
    // The limit is the number of cells, not the number shown, so a hidden cell is accepted. A
    // number outside the range changes nothing.
    if (window < 0 || window >= live::kLiveCellCount)
        return;
    m_grid->SetActiveWnd(window);
    // Called directly, so the context and the buttons follow even if the grid does not signal a
    // change made by code.
    OnActiveWnd(window);
}

// The old number is read and replaced under one lock, so the signal carries a matching pair. It
// goes out last, when the context and the buttons already show the new window.
void CDisplayWidget::OnActiveWnd(int window)
{
    int previous = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        previous = m_context.m_nActiveLiveWnd;
        m_context.m_nActiveLiveWnd = window;
    }
    refreshWndStatus(window);
    emit sig_activeWndChanged(previous, window);
}

void CDisplayWidget::refreshWndStatus(int window)
{
    const CPlayWndInfo* record = m_context.GetWndInfo(window);
    bool hasAudio = false;
    bool soundOn = false;
    bool recording = false;
    if (record != nullptr) {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        hasAudio = record->bHasAudio;
        soundOn = record->bSoundOn;
        recording = record->bRecording;
    }
    // Without a record the toolbar is disabled and nothing else is touched.
    m_grid->SetToolBtnEnable(record != nullptr, hasAudio);
    if (record == nullptr)
        return;
    m_grid->SetWndBtnState(window, BTN_AUDIO, soundOn ? 1 : 0);
    m_grid->SetWndBtnState(window, BTN_RECORD, recording ? 1 : 0);
    // The empty text clears whatever message the cell was showing.
    m_grid->SetMessage(window, QString());
}

void CDisplayWidget::OnWndNumberChanged(int count)
{
    int active = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        m_context.m_nShownLiveWnds = count;
        active = m_context.m_nActiveLiveWnd;
    }
    // Windows count from 0: with window 6 active and 4 now shown, the active one is no longer
    // visible and window 0 takes over. With window 3 active nothing moves.
    if (active >= count)
        slot_setActiveWnd(0);
}

// Lets callers outside the grid trigger the same action as a click on the cell's button.
void CDisplayWidget::slot_OnWndBtnClicked(int window, Btn_type_EX button)
{
    OnWndBtnClick(window, button);
}

void CDisplayWidget::SetVoiceValue(int volume)
{
    // The grid's tool bar belongs to its current window.
    m_grid->SetVoiceValue(m_grid->GetCurrentWnd(), volume);
}

// Only stop, snapshot and sound act on the given window; the two recording buttons ignore it.
// Other buttons do nothing here.
void CDisplayWidget::OnWndBtnClick(int window, Btn_type_EX button)
{
    if (button == BTN_STOP)
        CloseWindow(window);
    else if (button == BTN_RECORD)
        RecordAll();
    else if (button == BTN_STOP_ALL_RECORD)
        m_handle.StopRecordAll();
    else if (button == BTN_SNAPSHOT)
        Snapshot(window);
    else if (button == BTN_AUDIO)
        ToggleSound(window);
}

// The recording flag is copied under the lock and the question asked after it, so a waiting prompt
// does not hold up the records.
void CDisplayWidget::CloseWindow(int window)
{
    bool recording = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        const CPlayWndInfo* record = m_context.GetWndInfo(window);
        if (record == nullptr)
            return;
        recording = record->bRecording;
    }
    if (recording && !Confirm(live::kStopRecordQuestion))
        return;
    m_handle.CloseVideoInWindow(window, live::kOpenByUser);
}

// Returns an empty path when the window is not live or its device is gone. `format` is written
// only on success, 1 for bmp and 0 otherwise, so the caller sets it beforehand.
QString CDisplayWidget::SnapshotPath(int window, int* format) const
{
    live::SNAPSHOT_SOURCE source;
    int devId = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        const CPlayWndInfo* record = m_context.GetWndInfo(window);
        if (record == nullptr || record->nState != live::kLiveState)
            return QString();
        devId = record->nDevID;
        source.channel = record->nChannelNo;
    }
    DEVICE_INFO* device = m_center.FindDevice(devId);
    if (device == nullptr)
        return QString();
    // qstrnlen stops at the array's size, so a name that fills the field without a closing zero is
    // not read past its end.
    source.deviceName = QString::fromUtf8(device->DevName, static_cast<int>(qstrnlen(device->DevName, sizeof device->DevName)));
    source.address = QString::fromUtf8(device->Adress, static_cast<int>(qstrnlen(device->Adress, sizeof device->Adress)));
    device->Release();
    const STORAGE_CONFIG storage = m_center.GetConfig().Snapshot().storage;
    source.folder = storage.strPicturePath;
    source.bmp = storage.nCaptureFormat != 0;
    source.channelWord = live::Tr(live::kChannelWord);
    source.time = QDateTime::currentDateTime();
    // Creates the folder with any missing parents, so the capture has somewhere to write.
    QDir().mkpath(source.folder);
    *format = source.bmp ? 1 : 0;
    return live::SnapshotName(source);
}

void CDisplayWidget::Snapshot(int window)
{
    int format = 0;
    const QString path = SnapshotPath(window, &format);
    // An empty path means there is nothing to capture, and the click passes without a message.
    if (!path.isEmpty())
        m_handle.CapturePicture(window, path, format);
}
