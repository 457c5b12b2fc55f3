#pragma once
// Joins the playback window to the main window's command hub: the playback handle posts through
// the hub, and the hub hands the window its replies and notification 7 on the dispatch thread.
#include "app/bus/handles/HandleHost.h"

#include <QObject>

class CCommandHub;
class CPlaybackHandle;
class CPlayBackDlg;

class CPlaybackLink : public QObject, public IBusPoster {
    Q_OBJECT
public:
    CPlaybackLink(CCommandHub& hub, CPlaybackHandle& handle, CPlayBackDlg* window, QObject* parent);
    ~CPlaybackLink() override;

    int PostCommand(COMMAND_MSG* msg) override;

private:
    CCommandHub& m_hub;
    CPlaybackHandle& m_handle;
};
