/*
 * Wires the handles to the hub for as long as the links object lives. The constructor gives the
 * handles their poster or host and registers receivers that pass results on; posts from the
 * handles come back through PostCommand to the hub. The destructor undoes this in the same order.
 * The handles are held as plain pointers, so they must outlive the links.
 */
#include "app/bus/hub/HandleLinks.h"

#include "app/bus/handles/AlarmHandle.h"
#include "app/bus/handles/ConfigureHandle.h"
#include "app/bus/handles/PlaybackHandle.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/bus/hub/CommandHub.h"
#include "app/store/LocalRecordIndex.h"

namespace hub {

bool CRecordIndexLink::InsertRecord(const KD_Record_Result_Info& entry)
{
    return m_index.InsertRecord(entry);
}

void CRecordIndexLink::StartRecycle(int kind, bool waitForEnd)
{
    m_index.StartRecycle(kind, waitForEnd);
}

CHandleLinks::CHandleLinks(CCommandHub& hub, const HANDLE_SET& handles, IMainWndRelay* relay)
    : m_hub(hub), m_handles(handles)
{
    if (CConfigureHandle* configure = m_handles.configure) {
        HANDLE_HOST host;
        host.poster = this;
        host.relay = relay;
        // The host is set before the receiver, so the first reply already finds a poster and a
        // relay.
        configure->SetHost(host);
        m_hub.SetReceiver(Receiver::ConfigureHandle, [configure](const COMMAND_MSG& reply, const COMMAND_MSG* request) {
            // The handle works from the request as well as the reply, so a record delivered
            // without one is skipped.
            if (request != nullptr)
                configure->OnCommandResult(*request, reply);
        });
    }
    // Alarms arrive as notifications, which have no parked request, so that argument is ignored.
    if (CAlarmHandle* alarm = m_handles.alarm)
        m_hub.SetReceiver(Receiver::AlarmHandle,
                          [alarm](const COMMAND_MSG& msg, const COMMAND_MSG*) { alarm->PushAlarm(msg); });
    if (CPlaybackHandle* playback = m_handles.playback) {
        playback->SetPoster(this);
        // Starts and stops are the handle's; the playback page takes the other replies when it
        // replaces this receiver with its own.
        m_hub.SetReceiver(Receiver::PlaybackReply, [playback](const COMMAND_MSG& reply, const COMMAND_MSG* request) {
            if (request != nullptr)
                playback->OnCommandResult(*request, reply);
        });
    }
    if (m_handles.realPlay != nullptr && m_handles.recordIndex != nullptr) {
        m_recordIndex = std::make_unique<CRecordIndexLink>(*m_handles.recordIndex);
        // The host is read, changed in one field and written back, which keeps the other links
        // already set on the real-time handle.
        HANDLE_HOST host = m_handles.realPlay->Host();
        host.recordIndex = m_recordIndex.get();
        m_handles.realPlay->SetHost(host);
    }
}

CHandleLinks::~CHandleLinks()
{
    if (m_handles.configure != nullptr) {
        // The receiver goes first, so no new result is led to a handle that has lost its host.
        m_hub.ClearReceiver(Receiver::ConfigureHandle);
        m_handles.configure->SetHost(HANDLE_HOST());
    }
    if (m_handles.alarm != nullptr)
        m_hub.ClearReceiver(Receiver::AlarmHandle);
    if (m_handles.playback != nullptr) {
        m_hub.ClearReceiver(Receiver::PlaybackReply);
        m_handles.playback->SetPoster(nullptr);
    }
    if (m_recordIndex != nullptr) {
        HANDLE_HOST host = m_handles.realPlay->Host();
        // The index is taken back only if it is still this object's own; one set by someone else
        // stays. This must happen here, because m_recordIndex is destroyed right after the
        // destructor body.
        if (host.recordIndex == m_recordIndex.get()) {
            host.recordIndex = nullptr;
            m_handles.realPlay->SetHost(host);
        }
    }
}

int CHandleLinks::PostCommand(COMMAND_MSG* msg)
{
    return m_hub.PostCommand(msg);
}

void CHandleLinks::NotifyDeviceLogined(int devId)
{
    if (m_handles.configure != nullptr)
        m_handles.configure->OnDeviceLogined(devId);
}

}  // namespace hub
