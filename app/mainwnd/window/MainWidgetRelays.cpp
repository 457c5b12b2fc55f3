// The relay side of the main window: emitters that turn calls from any thread into signals for
// the GUI thread, the relay slots, and the hub's receivers that the main window itself owns.
#include "app/mainwnd/window/MainWidget.h"

#include "app/alarm/AlarmNoticeWidget.h"
#include "app/alarm/AlarmVideoDlg.h"
#include "app/bus/hub/CommandHub.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/core/PlayWndInfo.h"
#include "app/emap/EMapDlg.h"
#include "app/mainwnd/MainWindowRules.h"
#include "app/mainwnd/mediator/Notices.h"
#include "app/playback/PlayBackDlg.h"
#include "app/widgets/containers/TipMessageWidget.h"


using hub::Receiver;

namespace {

constexpr char kDecodePasswordKey[] = "Tip.Please input right decode password!";
constexpr int kLiveWindowType = 0;
constexpr int kAlarmWindowType = 1;

}  // namespace

// Most of these lambdas hold this, so the hub must not call them once the window is gone. The
// second message is ignored by all five.
void CMainWidget::SetReceivers()
{
    m_hub->SetReceiver(Receiver::OperationLog,
                       [this](const COMMAND_MSG& msg, const COMMAND_MSG*) { InsertOperateInfo(msg); });
    m_hub->SetReceiver(Receiver::AlarmNotice, [this](const COMMAND_MSG& msg, const COMMAND_MSG*) { InsertAlarmInfo(msg); });
    m_hub->SetReceiver(Receiver::SaveDevice, [](const COMMAND_MSG& msg, const COMMAND_MSG*) {
        CDataCenter::GetInstance()->SaveDevice(msg.DeviceID);
    });
    m_hub->SetReceiver(Receiver::Volume, [this](const COMMAND_MSG& msg, const COMMAND_MSG*) { OnVolume(msg); });
    m_hub->SetReceiver(Receiver::DecodePassword,
                       [this](const COMMAND_MSG& msg, const COMMAND_MSG*) { OnDecodePassword(msg); });
}

// Looks for the live window that shows the message's device and channel, and lets
// VolumeReachesDisplay decide from its state, sound flag and number against the active window.
// SubType carries the volume value passed on.
void CMainWidget::OnVolume(const COMMAND_MSG& msg)
{
    CAppContext* context = CAppContext::GetInstance();
    mainwnd::VolumeWindow target;
    // When no window matches, target keeps its default values and the rule still runs on them.
    if (const CPlayWndInfo* window = context->FindLiveWnd(msg.DeviceID, msg.Channel)) {
        target.found = true;
        target.state = window->nState;
        target.soundOn = window->bSoundOn;
        target.window = window->nWndNo;
    }
    if (mainwnd::VolumeReachesDisplay(target, context->m_nActiveLiveWnd))
        emit sig_SetAudioVoice(msg.SubType);
}

// Channel names a window here, not a device channel: DecodePasswordTarget splits it into a
// playback flag and an index. A live window gets the text through the signal, a playback window
// directly.
void CMainWidget::OnDecodePassword(const COMMAND_MSG& msg)
{
    const QString text = CInitLanguage::GetInstance()->Translate(QLatin1String(kDecodePasswordKey));
    const mainwnd::DecodePasswordWindow target = mainwnd::DecodePasswordTarget(msg.Channel);
    if (!target.playback)
        SetWndMessage(target.index, kLiveWindowType, text);
    else if (m_playback != nullptr)
        m_playback->PostWndMessage(target.index, text);
}

// The type picks the signal, and a request whose view does not exist is dropped. ResetWnd(3, 1)
// emits sig_resetAlarmWnd(3) if the alarm video dialog exists; type 2 does nothing.
void CMainWidget::ResetWnd(int window, int type)
{
    if (type == kLiveWindowType && m_display != nullptr)
        emit sig_resetWnd(window);
    else if (type == kAlarmWindowType && m_alarmVideo != nullptr)
        emit sig_resetAlarmWnd(window);
}

void CMainWidget::SetActiveWnd(int window)
{
    // The requested number is adjusted against the count of live windows now shown, so the emitted
    // number may differ from the one passed in.
    if (m_display != nullptr)
        emit sig_setActiceWnd(mainwnd::ActiveWindowToEmit(window, CAppContext::GetInstance()->m_nShownLiveWnds));
}

void CMainWidget::SetWndTitle(int window, int type, const QString& text)
{
    emit sig_SetWndTitle(window, type, text);
}

void CMainWidget::SetWndMessage(int window, int type, const QString& text)
{
    emit sig_SetWndMessage(window, type, text);
}

void CMainWidget::FreshRtMonitor(int window)
{
    emit sig_freshRtMonitor(window);
}

void CMainWidget::StartReconnectTimer()
{
    emit sig_startReconnectTimer();
}

// CreateSessionObjects connects this signal to the shared device model, so emitting it also
// refreshes the device tree.
void CMainWidget::UpdateDevice(long deviceId)
{
    emit sig_UpdateDevice(deviceId);
}

void CMainWidget::ShowTipMessage(const QString& text, bool show)
{
    // False does nothing; it does not take down a tip already on screen.
    if (show)
        emit sig_showTipMessage(text);
}

void CMainWidget::ShowEmap()
{
    emit sig_ShowEmap();
}

void CMainWidget::ShowAlarmVideoDlg()
{
    emit sig_showAlarmVideoDlg(true);
}

void CMainWidget::InsertDeviceToPlaybackDlg(long deviceId, int type)
{
    emit sig_insertDeviceToPlaybackDlg(deviceId, type);
}

void CMainWidget::DelGroupDevFromPlaybackDlg(long deviceId, long groupId, int typeBits)
{
    emit sig_delGroupDevFromPlaybackDlg(deviceId, groupId, typeBits);
}

// Takes a notice record from the application context, fills it, then posts only its ID with the
// alarm flag set and an empty text. If no record can be had, the alarm notice is dropped.
void CMainWidget::InsertAlarmInfo(const COMMAND_MSG& msg)
{
    ALARM_NOTICE_ITEM* item = CAppContext::GetInstance()->AllocAlarmNotice();
    if (item == nullptr)
        return;
    // Filled before the ID is posted, so whoever looks the record up by that ID finds it complete.
    mainwnd::FillNotice(*item, msg, true);
    m_notices->Post({item->nID, true, QString()});
}

// Works like InsertAlarmInfo, but with the flag false and the text from NoticeText sent along with
// the ID.
void CMainWidget::InsertOperateInfo(const COMMAND_MSG& msg)
{
    ALARM_NOTICE_ITEM* item = CAppContext::GetInstance()->AllocAlarmNotice();
    if (item == nullptr)
        return;
    mainwnd::FillNotice(*item, msg, false);
    m_notices->Post({item->nID, false, mainwnd::NoticeText(msg)});
}

void CMainWidget::slot_ShowEmap()
{
    if (m_emap != nullptr)
        m_emap->show();
}

// Each call makes a new tip, so several can exist at once. The window is its parent and deletes
// any that remain when it goes.
void CMainWidget::slot_showTipMessage(QString text)
{
    auto* tip = new CTipMessageWidget(this);
    // The notice places itself in the bottom-right corner of the screen and closes itself.
    tip->setText(text);
    tip->show();
}

// While the main window is minimized the request is dropped, not kept for later, so restoring the
// window does not bring the dialog up.
void CMainWidget::slot_ShowAlarmmosaro()
{
    if (m_alarmVideo != nullptr && !isMinimized())
        m_alarmVideo->show();
}

// Only shows a dialog that already exists; none is created here.
void CMainWidget::slot_ShowAllInfoDlg()
{
    if (m_alarmNotice != nullptr)
        m_alarmNotice->show();
}
