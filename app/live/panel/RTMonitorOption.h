#pragma once
// The live view's right panel: three collapsible sections, the device tree (always open), the
// PTZ panel (only for users with the PTZ right) and the tools (closed at start). Device messages
// and PTZ replies arrive on the hub's dispatch thread; copies go to the GUI thread, in call order,
// where they are routed to the right child by their code.
#include "app/core/records/BusRecords.h"
#include "app/core/records/DeviceRecords.h"
#include "app/live/panel/BackupSteer.h"
#include "app/live/ptz/PtzDeps.h"

#include <QScrollArea>

class CDeviceTreeWidget;
class CElasticWnd;
class CToolsWidget;
class PTZContralWidget;
class QAbstractButton;

namespace live {
class ITourRunner;
}

class CRTMonitorOption : public QScrollArea {
    Q_OBJECT
public:
    explicit CRTMonitorOption(QWidget* parent, live::LIVE_PANEL_DEPS deps = live::LIVE_PANEL_DEPS::FromProcess(),
                              live::ITourRunner* runner = nullptr);

    // Both copy the records and return at once; the children see them on the GUI thread.
    int OnDeviceMessage(COMMAND_MSG* msg);
    int OnPtzReply(COMMAND_MSG* request, COMMAND_MSG* reply);
    void SetActiveWnd(int window);
    void ChangeWndNum(int count);
    void SetVolumePos(int value);
    void SetBackupSteer(live::BACKUP_STEER steer);

    // Reads the tree from the data center again.
    void RefreshDevices();
    int DeviceCount() const;
    CDeviceTreeWidget* DeviceTree() const { return m_devices; }
    PTZContralWidget* PtzPanel() const { return m_ptz; }
    CToolsWidget* ToolsPanel() const { return m_tools; }
    CElasticWnd* DeviceSection() const { return m_deviceSection; }
    CElasticWnd* PtzSection() const { return m_ptzSection; }
    CElasticWnd* ToolsSection() const { return m_toolsSection; }

signals:
    void sig_ChangeWndNum(int nWndNum);
    void sig_ShowAlarmMosaro();
    void sig_addVideoGroup(Video_Channel channel);
    void sig_ShowEmap();

public slots:
    void slot_btnClicked(QAbstractButton* button);
    void slot_ShowAlarmMosaro();
    void slot_BackStatusChange();

protected:
    // The panel never scrolls by the wheel (the tree scrolls itself).
    void wheelEvent(QWheelEvent* event) override;

private:
    void RouteDeviceMessage(const COMMAND_MSG& msg);

    CElasticWnd* m_deviceSection = nullptr;
    CElasticWnd* m_ptzSection = nullptr;
    CElasticWnd* m_toolsSection = nullptr;
    PTZContralWidget* m_ptz = nullptr;
    CToolsWidget* m_tools = nullptr;
    CDeviceTreeWidget* m_devices = nullptr;
};
