#pragma once
// Joins the configuration handle to the main window's hub for the device pages and the live
// tree: the handle posts through the hub and receives its replies from it; channel names fetched
// or written rename the tree's channels and fill the channel-name editor, which the tree's
// "Dev.Refresh ChanName" entry opens; failures are shown.
#include "app/bus/handles/HandleHost.h"

#include <QObject>
#include <QPointer>

class CChannelNameWidget;
class CCommandHub;
class CConfigureHandle;
class CDataCenter;
class CDeviceTreeWidget;

class CDeviceLink : public QObject, public IBusPoster {
    Q_OBJECT
public:
    CDeviceLink(CCommandHub& hub, CConfigureHandle& handle, CDeviceTreeWidget* tree, QObject* parent = nullptr);
    // Leaves the handle without a host. The hub must have stopped dispatching before.
    ~CDeviceLink() override;

    int PostCommand(COMMAND_MSG* msg) override;
    // Opens the channel-name editor for the device (made on first use, kept).
    void EditChannelNames(int devId);
    CChannelNameWidget* NameEditor() const { return m_names; }

signals:
    // "Dev.RemoteConfig" was chosen for a device: the main window opens its remote configuration.
    void sig_remoteConfig(int devId);

public slots:
    void slot_RefreshChannelName(long devId);
    void slot_GetChannelNameRes(long devId, int result);
    void slot_SetChannelResult(long devId, int result);

private:
    CCommandHub& m_hub;
    CConfigureHandle& m_handle;
    CDataCenter& m_center;
    QPointer<CDeviceTreeWidget> m_tree;
    CChannelNameWidget* m_names = nullptr;
};
