// The live view's relay slots of the main window: volume, active window, window count, window
// buttons and the decoder's volume, and the tour menu.
#include "app/mainwnd/window/MainWidget.h"

#include "app/bus/handles/ProjectCommandHandler.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/PlayWndInfo.h"
#include "app/live/DisplayWidget.h"
#include "app/mainwnd/MainWindowRules.h"
#include "app/media/DecodeChannelPool.h"
#include "app/store/MonitorScheme.h"
#include "app/store/MonitorTask.h"
#include "app/widgets/buttons/MyToolButton.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include <mutex>

namespace {

// The record's state as the live rules read it, under the window lock.
mainwnd::ActiveWindowState ReadWindow(CAppContext& context, const CPlayWndInfo* record)
{
    mainwnd::ActiveWindowState state;
    if (record == nullptr)
        return state;
    // Both fields are copied under one lock so that they belong to the same moment; the rules then
    // work on the copy with the lock released. A null record has already returned the default
    // state.
    std::lock_guard<std::recursive_mutex> lock(context.WndLock());
    state.found = true;
    state.state = record->nState;
    state.soundOn = record->bSoundOn;
    return state;
}

// The monitoring-scheme task at `position`, or null.
XMLTask* TaskAt(int position)
{
    XMLMonitorScheme* scheme = CDataCenter::GetInstance()->GetMonitorScheme();
    if (scheme == nullptr || position < 0)
        return nullptr;
    int index = 0;
    // NextTask takes no argument, so the scheme itself keeps the place of the walk; two walks over
    // one scheme must not be nested. Position 2 is reached by FirstTask and two NextTask calls,
    // and a position past the end gives null.
    for (XMLTask* task = scheme->FirstTask(); task != nullptr; task = scheme->NextTask(), ++index) {
        if (index == position)
            return task;
    }
    return nullptr;
}

// A task's name, read within its field.
QByteArray TaskName(const XMLTask& task)
{
    // The scan stops at the terminator or at the field's size, so a name that fills the field is
    // still bounded. The bytes are copied, so the result does not depend on the task staying
    // alive.
    return QByteArray(task.name, static_cast<int>(qstrnlen(task.name, sizeof task.name)));
}

}  // namespace

// intPageMonitor calls this once, right after it creates m_display, which is dereferenced here. A
// second call would connect everything twice and run each slot twice per signal.
void CMainWidget::ConnectLiveView()
{
    connect(this, &CMainWidget::sig_SetAudioVoice, this, &CMainWidget::slot_setVoice);
    connect(m_display, &CDisplayWidget::sig_activeWndChanged, this, &CMainWidget::OnLiveWndActivated);
    connect(m_display->Grid(), &CMosaro::sig_VoiceChanged, this, &CMainWidget::slot_setDecVoice);
}

void CMainWidget::slot_setVoice(int volume)
{
    if (m_display != nullptr)
        m_display->SetVoiceValue(volume);
}

void CMainWidget::slot_onActiveWnd(int window)
{
    CAppContext* context = CAppContext::GetInstance();
    int previous = 0;
    {
        // Reading the old window and storing the new one under one lock makes `previous` exactly
        // the window that was replaced. The lock is released before the display and the sound
        // rules run.
        std::lock_guard<std::recursive_mutex> lock(context->WndLock());
        previous = context->m_nActiveLiveWnd;
        context->m_nActiveLiveWnd = window;
    }
    if (m_display != nullptr)
        m_display->refreshWndStatus(window);
    OnLiveWndActivated(previous, window);
}

void CMainWidget::OnLiveWndActivated(int previous, int window)
{
    CAppContext* context = CAppContext::GetInstance();
    CPlayWndInfo* record = context->GetWndInfo(window);
    const bool talking = context->m_nTalkingDevice.load() != 0;
    // The rule decides from both window numbers, a snapshot of the new window's record and whether
    // m_nTalkingDevice is nonzero. It only picks the action; the cases below carry it out.
    switch (mainwnd::ActiveWindowSound(previous, window, ReadWindow(*context, record), talking)) {
    case mainwnd::ActiveSound::Open: {
        CRealPlayHandle* handle = CRealPlayHandle::GetInstance();
        handle->OpenSound(record);
        // The volume comes back as a notification and reaches the tool bar's slider.
        handle->GetVolume(record);
        break;
    }
    case mainwnd::ActiveSound::StopAll:
        CDecodeChannelPool::GetInstance()->StopAllPlayerSound();
        break;
    case mainwnd::ActiveSound::Keep:
        break;
    }
}

void CMainWidget::slot_changeWndNum(int count)
{
    if (m_display != nullptr)
        m_display->ChangeWndNum(count);
}

void CMainWidget::slot_MosaroMessage(int window, Btn_type_EX button)
{
    if (m_display != nullptr)
        m_display->slot_OnWndBtnClicked(window, button);
}

void CMainWidget::slot_setDecVoice(int window, int volume)
{
    CAppContext* context = CAppContext::GetInstance();
    CPlayWndInfo* record = context->GetWndInfo(window);
    // A volume change for a window the rule rejects is dropped without notice.
    if (mainwnd::DecoderVolumeApplies(ReadWindow(*context, record)))
        CRealPlayHandle::GetInstance()->SetVolume(record, volume);
}

void CMainWidget::slot_TourTaskChanged(CMyToolButton* button)
{
    if (button == nullptr)
        return;
    APP_RUN_STATE& run = CAppContext::GetInstance()->m_runState;
    // A button found checked means stop: the runner is halted and the run state cleared at once,
    // with no menu. Otherwise the menu opens, and nothing starts until slot_MenuTrigger receives a
    // choice, so dismissing the menu leaves the run state as it was.
    if (button->isChecked()) {
        CProjectCommandHandler::GetInstance()->Runner().StopMonitor();
        run.nTourRunning = 0;
        run.strTaskName.clear();
        button->setChecked(false);
        return;
    }
    // Kept for slot_MenuTrigger, which receives only the chosen action and still has to check this
    // button.
    m_tourButton = button;
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu must outlive this method on the heap; the attribute
    // deletes it when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (XMLMonitorScheme* scheme = CDataCenter::GetInstance()->GetMonitorScheme()) {
        int position = 0;
        // Each action carries the task's position rather than its pointer. TaskAt walks the scheme
        // again when the choice is made, so no task pointer is held while the menu is open.
        for (XMLTask* task = scheme->FirstTask(); task != nullptr; task = scheme->NextTask(), ++position)
            menu->addAction(QString::fromUtf8(TaskName(*task)))->setData(position);
    }
    connect(menu, &QMenu::triggered, this, &CMainWidget::slot_MenuTrigger);
    menu->popup(QCursor::pos());
}

void CMainWidget::slot_MenuTrigger(QAction* action)
{
    // A null action or a position with no task ends here, before the button, the runner or the run
    // state is touched.
    XMLTask* task = action != nullptr ? TaskAt(action->data().toInt()) : nullptr;
    if (task == nullptr)
        return;
    if (m_tourButton != nullptr)
        m_tourButton->setChecked(true);
    CProcessMonitorProject& runner = CProjectCommandHandler::GetInstance()->Runner();
    // The runner gets its task before it is started. The run state set afterwards is the
    // counterpart of what slot_TourTaskChanged clears: nTourRunning 1 against 0, and the task's
    // name against an empty one.
    runner.SetTask(*task, true);
    runner.StartMonitor();
    APP_RUN_STATE& run = CAppContext::GetInstance()->m_runState;
    run.nTourRunning = 1;
    run.strTaskName = TaskName(*task);
}
