/*
 * The constructor makes this object the handle's poster and registers two receivers on the hub,
 * which pass replies and events straight to the window. Commands take the opposite way through
 * PostCommand.
 */
#include "app/playback/PlaybackLink.h"

#include "app/bus/handles/PlaybackHandle.h"
#include "app/bus/hub/CommandHub.h"
#include "app/playback/PlayBackDlg.h"

CPlaybackLink::CPlaybackLink(CCommandHub& hub, CPlaybackHandle& handle, CPlayBackDlg* window, QObject* parent)
    : QObject(parent), m_hub(hub), m_handle(handle)
{
    m_handle.SetPoster(this);
    if (window == nullptr)
        return;
    m_hub.SetReceiver(hub::Receiver::PlaybackReply, [window](const COMMAND_MSG& record, const COMMAND_MSG* request) {
        // OnPlaybackReply needs the request to choose its handler, so a reply without one is
        // dropped.
        if (request != nullptr)
            window->OnPlaybackReply(*request, record);
    });
    m_hub.SetReceiver(hub::Receiver::PlaybackEvent,
                      [window](const COMMAND_MSG& record, const COMMAND_MSG*) { window->OnPlaybackEvent(record); });
}

// The hub and its receivers go with the main window, which stops its dispatch thread first.
CPlaybackLink::~CPlaybackLink()
{
    // Clears the handle's pointer to this object before it dangles.
    m_handle.SetPoster(nullptr);
}

int CPlaybackLink::PostCommand(COMMAND_MSG* msg)
{
    return m_hub.PostCommand(msg);
}
