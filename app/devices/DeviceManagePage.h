#pragma once
// The device management tab: the group manager in a tool box beside the device list page. The
// main window's dispatch thread hands it search progress and network-change replies; those calls
// touch no widget and reach the GUI thread as queued signals.
#include "app/core/records/BusRecords.h"

#include <QWidget>

class CDeviceAddPage;
class CGroupManagerWidget;
class CMyToolBox;
class QHBoxLayout;
class QVBoxLayout;

class CDeviceManagePage : public QWidget {
    Q_OBJECT
public:
    explicit CDeviceManagePage(QWidget* parent = nullptr);
    ~CDeviceManagePage() override;

    // Dispatch thread.
    void SearchResult(int result, int total, int protocol);
    void ChangeDevInfoResult(const COMMAND_MSG* request, const COMMAND_MSG* reply);

    CDeviceAddPage* DevicePage() const { return m_pDevicePage; }
    CGroupManagerWidget* GroupWidget() const { return m_pGroupWidget; }
    CMyToolBox* ToolBox() const { return m_pToolBox; }

signals:
    void sig_searchResult(int result, int total, int protocol);

public slots:
    void switchPage(int index);
    void OEMInterFaceTweaks();

private:
    CMyToolBox* m_pToolBox = nullptr;
    CDeviceAddPage* m_pDevicePage = nullptr;
    CGroupManagerWidget* m_pGroupWidget = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QWidget* option = nullptr;
    QVBoxLayout* optionLayout = nullptr;
    QWidget* widget_2 = nullptr;
};
