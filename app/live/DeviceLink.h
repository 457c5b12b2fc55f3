#pragma once
// Joins the configuration handle's channel-name results to the device pages and the live tree
// (the handle reaches the hub through the main window's handle links): channel names fetched or
// written rename the tree's channels and fill the tree's channel-name editor; failures are shown.

#include <QObject>
#include <QPointer>

class CChannelNameWidget;
class CConfigureHandle;
class CDataCenter;
class CDeviceTreeWidget;

class CDeviceLink : public QObject {
    Q_OBJECT
public:
    CDeviceLink(CConfigureHandle& handle, CDeviceTreeWidget* tree, QObject* parent = nullptr);

public slots:
    void slot_RefreshChannelName(long devId);
    void slot_GetChannelNameRes(long devId, int result);
    void slot_SetChannelResult(long devId, int result);

private:
    CChannelNameWidget* NameEditor() const;

    CDataCenter& m_center;
    QPointer<CDeviceTreeWidget> m_tree;
};
