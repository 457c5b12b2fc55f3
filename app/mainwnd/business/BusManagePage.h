#pragma once
// The Business tab: an accordion of the set-up tools the user holds rights for (storage plan,
// tour plan, TV wall, e-map, alarm linkage) on the left, and the chosen tool's page on the right,
// built on first choice and kept afterwards.
#include "app/mainwnd/business/BusinessRules.h"

#include <QWidget>

#include <map>

class CAlarmLinkagePage;
class CAlarmSourceList;
class CEMapEditPage;
class CMonitorPlanWidget;
class CMonitorTaskList;
class CMyToolBox;
class CStorePlanPage;
class CTVWallOption;
class CTVWallPage;
class QHBoxLayout;
class QVBoxLayout;

class CBusManagePage : public QWidget {
    Q_OBJECT
public:
    // `hasRight` null: the logged-in user's rights from the data center.
    explicit CBusManagePage(QWidget* parent, std::function<bool(int right)> hasRight = {});
    ~CBusManagePage() override;

    CMyToolBox* toolBox() const { return m_toolBox; }
    QWidget* currentPage() const { return m_currentPage; }
    const std::map<int, business::ToolKind>& itemKinds() const { return m_kinds; }
    QWidget* optionsWidget() const { return m_options; }
    CMonitorTaskList* taskList() const { return m_taskList; }
    CMonitorPlanWidget* planEditor() const { return m_planEditor; }
    CAlarmSourceList* alarmSourceList() const { return m_alarmSources; }
    CAlarmLinkagePage* alarmLinkagePage() const { return m_alarmLinkage; }
    CEMapEditPage* emapEditor() const { return m_emapEditor; }
    QWidget* emapItemWidget() const { return m_emapItem; }
    CStorePlanPage* storePlanPage() const { return m_storePlan; }
    CTVWallOption* tvWallOption() const { return m_tvWallOption; }
    CTVWallPage* tvWallPage() const { return m_tvWallPage; }

public slots:
    void switchPage(int index);
    void onSwitchPre(QWidget* leaving);
    void slot_showBusImage();

signals:
    void sig_RefreshAlarmSourceList();
    // The recording plan and alarm linkage pages ask the main window to restart the backup program.
    void sig_sendBackProgressInfo(int nType);
    // Device renames reach the recording plan page.
    void sig_UpdateDevice(long deviceId);

private:
    QWidget* MakeLeftPane(business::ToolKind kind);
    void ApplySkin();
    void TakeDownCurrent();
    void ShowInRight(QWidget* page);
    // Builds the right-hand page of kinds 0-3 on first use, with its connections.
    QWidget* RightPageOf(business::ToolKind kind);
    void BuildTvWallPage();
    void OpenAlarmLinkage();

    QHBoxLayout* m_pageLayout = nullptr;
    QWidget* m_options = nullptr;
    QVBoxLayout* m_optionLayout = nullptr;
    QWidget* m_right = nullptr;
    QHBoxLayout* m_rightLayout = nullptr;
    CMyToolBox* m_toolBox = nullptr;

    CMonitorTaskList* m_taskList = nullptr;
    CMonitorPlanWidget* m_planEditor = nullptr;
    CAlarmLinkagePage* m_alarmLinkage = nullptr;
    CAlarmSourceList* m_alarmSources = nullptr;
    CEMapEditPage* m_emapEditor = nullptr;
    QWidget* m_emapItem = nullptr;
    CStorePlanPage* m_storePlan = nullptr;
    CTVWallOption* m_tvWallOption = nullptr;
    CTVWallPage* m_tvWallPage = nullptr;
    QWidget* m_currentPage = nullptr;
    std::map<int, business::ToolKind> m_kinds;
};
