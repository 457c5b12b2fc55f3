// The display's sound button: only one live window plays sound at a time, and none while a
// voice talk runs; and the device talk the tree starts and stops.
#include "app/live/DisplayWidget.h"

#include "app/bus/handles/RealPlayHandle.h"
#include "app/bus/hub/MainWindowApi.h"
#include "app/core/AppContext.h"
#include "app/core/PlayWndInfo.h"
#include "app/live/LiveConstants.h"
#include "app/media/DecodeChannelPool.h"

#include <mutex>

namespace {

void FreshRtMonitor(int window)
{
    if (hub::IMainWindow* main = hub::GetMainWindow())
        main->FreshRtMonitor(window);
}

void StopAllPlayerSound()
{
    CDecodeChannelPool::GetInstance()->StopAllPlayerSound();
}

}  // namespace

// Works on a snapshot of the window's record taken under the lock, then leaves by one of four
// ways: the window is not live, its sound goes off, a running talk refuses it, or its sound goes
// on.
void CDisplayWidget::ToggleSound(int window)
{
    CPlayWndInfo* record = m_context.GetWndInfo(window);
    bool live = false;
    bool soundOn = false;
    int partner = -1;
    if (record != nullptr) {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        live = record->nState == live::kLiveState;
        soundOn = record->bSoundOn;
        if (record->pPartner != nullptr)
            partner = record->pPartner->nWndNo;
    }
    if (!live) {
        m_grid->SetWndBtnState(window, BTN_AUDIO, 0);
        FreshRtMonitor(window);
        return;
    }
    if (soundOn) {
        m_handle.CloseSound(record);
        StopAllPlayerSound();
        {
            std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
            record->bSoundOn = false;
            record->bAudioSending = false;
        }
        m_grid->SetWndBtnState(window, BTN_AUDIO, 0);
        // The partner's number was copied under the lock; -1 means the record had no partner, so
        // there is no second button to reset.
        if (partner >= 0) {
            m_grid->SetWndBtnState(partner, BTN_AUDIO, 0);
            FreshRtMonitor(partner);
        }
        FreshRtMonitor(window);
        return;
    }
    if (m_context.m_nTalkingDevice.load() != 0) {
        // A talk holds the audio: the button springs back.
        m_grid->SetWndBtnState(window, BTN_AUDIO, 0);
        FreshRtMonitor(window);
        return;
    }
    // Silence comes first, so no earlier player sound is left running when this window's sound
    // opens.
    StopAllPlayerSound();
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        // bSoundOn is set before OpenSound and bAudioSending only after it returns. The lock is
        // dropped in between, so this function does not hold it during the call.
        record->bSoundOn = true;
    }
    m_handle.OpenSound(record);
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        record->bAudioSending = true;
    }
    m_handle.GetVolume(record);
    // One window stays marked: with window 2 chosen, cell 2 gets its button on, while the other
    // live cells lose bSoundOn and their button. Cells that are not live are left as they are.
    for (int n = 0; n < live::kLiveCellCount; ++n) {
        if (n == window) {
            m_grid->SetWndBtnState(n, BTN_AUDIO, 1);
            FreshRtMonitor(n);
            continue;
        }
        CPlayWndInfo* other = m_context.GetWndInfo(n);
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        if (other != nullptr && other->nState == live::kLiveState) {
            other->bSoundOn = false;
            m_grid->SetWndBtnState(n, BTN_AUDIO, 0);
        }
    }
}

void CDisplayWidget::ToggleTalk(int devId)
{
    // The device's talk audio takes the sound over from any window.
    const int talking = m_context.m_nTalkingDevice.load();
    // m_nTalkingDevice is 0 when nobody talks. With device 5 talking, a request for 5 ends the
    // talk, and a request for 7 stops 5 before it starts 7.
    if (talking == devId) {
        m_handle.StopTalk(devId);
        return;
    }
    StopAllPlayerSound();
    if (talking != 0)
        m_handle.StopTalk(talking);
    m_handle.StartTalk(devId, live::kTalkAudioType);
}
