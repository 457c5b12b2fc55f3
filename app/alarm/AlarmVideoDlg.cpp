/*
 * Hosts the grid of alarm windows and connects it to the opener, which does the opening and
 * closing. Opens may come from the dispatch thread, so they go straight to the opener, while sound
 * crosses to the GUI thread as a signal. The constructor registers each cell's surface with the
 * context, a timer then has the opener close expired windows, and the destructor closes down the
 * opener and timer before it withdraws the surfaces.
 */
#include "app/alarm/AlarmVideoDlg.h"

#include "app/alarm/AlarmConstants.h"
#include "app/bus/handles/ConfigureHandle.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/bus/hub/MainWindowApi.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/store/LocalRecordIndex.h"

#include <Mosaro.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <QVBoxLayout>

#include <mutex>
#include <utility>

using namespace alarms;

ALARM_LINK_SEAMS CAlarmVideoDlg::WithSound(ALARM_LINK_SEAMS seams, CAlarmVideoDlg* dialog)
{
    // Raised on the dispatch thread; the connection queues it to the GUI thread.
    seams.playSound = [dialog](int type) { emit dialog->sig_playSound(type); };
    return seams;
}

namespace {

ALARM_LINK_SEAMS ProgramSeams()
{
    // playSound stays unset here because the dialog's constructor fills it in through WithSound.
    ALARM_LINK_SEAMS seams;
    seams.post = [](COMMAND_MSG* msg) {
        // Looked up for each post and not kept, so a post made while there is no main window
        // returns -1.
        hub::IMainWindow* main = hub::GetMainWindow();
        return main != nullptr ? main->PostCommand(msg) : -1;
    };
    seams.park = [](const COMMAND_MSG& open) { return CRealPlayHandle::GetInstance()->SaveContext(open); };
    seams.linkDecoder = [](int devId, int channel, int decoder, int output) {
        CConfigureHandle::GetInstance()->LinkChannelToDecoder(devId, channel, decoder, output);
    };
    seams.startRecycle = [] { CLocalRecordIndex::GetInstance()->StartRecycle(kRecycleRequest, false); };
    seams.now = [] { return QDateTime::currentSecsSinceEpoch(); };
    return seams;
}

}  // namespace

CAlarmVideoDlg::CAlarmVideoDlg(QWidget* parent)
    : CAlarmVideoDlg(parent, *CAppContext::GetInstance(), *CDataCenter::GetInstance(), ProgramSeams(),
                     DefaultSoundPlayer(QCoreApplication::instance()), CDataCenter::GetInstance()->GetProgramFolder())
{
}

CAlarmVideoDlg::CAlarmVideoDlg(QWidget* parent, CAppContext& context, CDataCenter& center, ALARM_LINK_SEAMS seams,
                               SoundPlayer sound, QString programFolder)
    : CTitleDialog(parent),
      m_context(context),
      m_sound(std::move(sound)),
      m_programFolder(std::move(programFolder)),
      m_opener(context, center, WithSound(std::move(seams), this))
{
    // The seams given to the opener capture this dialog before its body has run; that holds
    // because they only emit a signal when called later.
    resize(kPopupWidth, kPopupHeight);
    m_closeTimer = new QTimer(this);
    m_grid = new CMosaro(this, WND_TYPE_ALARM, kAlarmWindows);
    m_grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_contentLayout->addWidget(m_grid);
    m_grid->SetShowWndNo(kAlarmWindows);
    for (int n = 0; n < kAlarmWindows; ++n) {
        auto* surface = static_cast<QWidget*>(m_grid->GetHWND(n));
        // Calling winId() makes the cell a native window, so its handle exists before any camera
        // opens in it. The index n is the window number that the opener and the slots use.
        if (surface != nullptr)
            m_context.SetAlarmWndSurface(surface, surface->winId(), n);
    }
    connect(this, &CAlarmVideoDlg::sig_playSound, this, &CAlarmVideoDlg::slot_playSound);
    connect(m_closeTimer, &QTimer::timeout, this, &CAlarmVideoDlg::slot_timerOut);
    connect(m_grid, &CMosaro::sig_OnWndBtnClick, this, &CAlarmVideoDlg::slot_OnWndBtnClicked);
    // Started last, when the grid and the connections are in place.
    m_closeTimer->start(kCloseTimerMs);
}

CAlarmVideoDlg::~CAlarmVideoDlg()
{
    m_opener.CloseCounting();
    StopTimer();
    // The records outlive the cells: they must not name a destroyed surface.
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    for (int n = 0; n < kAlarmWindows; ++n)
        m_context.SetAlarmWndSurface(nullptr, 0, n);
}

void CAlarmVideoDlg::StopTimer()
{
    if (m_closeTimer->isActive())
        m_closeTimer->stop();
}

void CAlarmVideoDlg::slot_timerOut()
{
    m_opener.CloseExpired();
}

void CAlarmVideoDlg::slot_resetWnd(int nWndIndex)
{
    m_grid->ResetWnd(nWndIndex);
}

void CAlarmVideoDlg::slot_OnWndBtnClicked(int nWndIndex, Btn_type_EX btnType)
{
    // The other cell buttons have no effect on an alarm window.
    if (btnType == BTN_STOP)
        m_opener.CloseAlarmLinkVideoInside(nWndIndex);
}

void CAlarmVideoDlg::slot_playSound(int)
{
    // The type is ignored: each alarm type plays the same file. The check is needed because
    // calling an empty std::function throws.
    if (m_sound)
        m_sound(AlarmSoundPath(m_programFolder));
}

void CAlarmVideoDlg::slot_SetMessage(int nWndNo, int nWndType, QString strMsg)
{
    // The window number counts only within its window type, so a message for another type must not
    // reach the cell with the same number.
    if (nWndType == kAlarmWindowType)
        m_grid->SetMessage(nWndNo, strMsg);
}

void CAlarmVideoDlg::slot_SetWindTitle(int nWndNo, int nWndType, QString strMsg)
{
    if (nWndType == kAlarmWindowType)
        m_grid->SetTitle(nWndNo, strMsg);
}
