/*
 * Starts and stops a single talk session in answer to bus requests and notifications. The only
 * state is m_session: it is set while a talk runs and null otherwise, and EndTalk is the common
 * way back to null. A request that succeeds is answered with a reply message and returns 0, while
 * a refused one returns a negative code and sends no reply from here.
 */
#include "app/bus/talk/DevTalkMdl.h"

#include "app/bus/BusConstants.h"
#include "app/bus/talk/TalkConstants.h"
#include "app/core/DataCenter.h"
#include "app/media/talk/TalkSession.h"

CDevTalkMdl::CDevTalkMdl(CProcessBase* router, media::LiveSessionEnv env)
    : CProcessBase(router, false),
      m_env(std::move(env))
{
}

// Defined in this file because destroying the unique_ptr needs the complete CTalkSession, which
// the header only declares.
CDevTalkMdl::~CDevTalkMdl()
{
    // The thread calls this object's handlers, so it ends before the session and this part go.
    StopThread(BUS_WAIT_FOREVER);
    EndTalk();
}

int CDevTalkMdl::TalkingDevice() const
{
    return m_session ? m_session->DeviceId() : 0;
}

int CDevTalkMdl::DealWithOneRequest(const MODULE_MSG& msg)
{
    switch (msg.Code) {
    case CMD_START_TALK:
        return HandleStartTalk(msg);
    case CMD_STOP_TALK:
        return HandleStopTalk(msg);
    default:
        return BUS_RESULT_UNHANDLED;
    }
}

int CDevTalkMdl::DealWithOneNotify(const MODULE_MSG& msg)
{
    if (msg.Code == CMD_STOP_TALK) {
        // The result is dropped: a notification for another device leaves the talk running, and no
        // reply goes out because the kind is not a request.
        HandleStopTalk(msg);
    } else if (msg.Code == CMD_STOP_DEVICE_TALK) {
        if (m_session && m_session->DeviceId() == msg.DeviceID)
            EndTalk();
    }
    return 0;
}

void CDevTalkMdl::EndTalk()
{
    if (!m_session)
        return;
    m_session->StopTalk();
    m_session.reset();
}

int CDevTalkMdl::HandleStartTalk(const MODULE_MSG& msg)
{
    // Busy holds for the talking device too: a second start for it is refused, not restarted.
    if (m_session)
        return talk::kTalkBusy;
    DEVICE_INFO* device = m_env.center->FindDevice(msg.DeviceID);
    if (device == nullptr)
        return talk::kTalkNoDevice;
    m_session = std::make_unique<CTalkSession>(m_env);
    m_session->SetAudioType(msg.Channel);
    m_session->SetDeviceId(msg.DeviceID);
    int result = 0;
    if (!m_session->StartTalk()) {
        result = talk::kTalkStartFailed;
        m_session.reset();
    }
    // The device record is held until StartTalk has returned, and is given back on success and on
    // failure alike.
    device->Release();
    if (result != 0)
        return result;
    MODULE_MSG reply;
    MakeReply(msg, reply, 0);
    SendMessage(reply);
    return 0;
}

int CDevTalkMdl::HandleStopTalk(const MODULE_MSG& msg)
{
    // With no talk running the stop counts as done: a request for device 7 is answered with 0.
    // While device 5 talks, the same request returns -1.
    if (m_session && m_session->DeviceId() != msg.DeviceID)
        return talk::kTalkOtherDevice;
    EndTalk();
    if (msg.Kind == MSG_KIND_REQUEST) {
        MODULE_MSG reply;
        MakeReply(msg, reply, 0);
        SendMessage(reply);
    }
    return 0;
}
