#pragma once
// The tools section of the live view's right panel: a tab bar over three pages made on first use,
// the tour list, the colour controls of the active window (shown first) and the more-tools page.
#include "app/core/records/BusRecords.h"
#include "app/live/panel/BackupSteer.h"
#include "app/live/ptz/PtzDeps.h"

#include <QFrame>

class CColorControlWidget;
class CPlanTaskContralWidget;
class CToolsMoreWidget;
class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QToolButton;

namespace live {
class ITourRunner;
}

class CToolsWidget : public QFrame {
    Q_OBJECT
public:
    CToolsWidget(QWidget* parent, live::LIVE_PANEL_DEPS deps, live::ITourRunner* runner = nullptr);

    void SetActiveWnd(int window);
    int OnColorValues(const COMMAND_MSG* msg);
    // The volume slider belongs to a page no one builds; kept for the panel's interface.
    void SetVolumePos(int value);
    void SetBackupSteer(live::BACKUP_STEER steer);

    QToolButton* PlanTaskTab() const { return m_btnPlanTask; }
    QToolButton* ColorTab() const { return m_btnColor; }
    QToolButton* MoreTab() const { return m_btnMore; }
    QWidget* CurrentPage() const { return m_current; }
    CColorControlWidget* ColorPage() const { return m_color; }
    CPlanTaskContralWidget* PlanTaskPage() const { return m_planTask; }
    CToolsMoreWidget* MorePage() const { return m_more; }

signals:
    void sig_ShowAlarmmosaro();
    void sig_setColor(int brightness, int contrast, int saturation, int hue);
    void sig_ShowEmap();

public slots:
    void slot_tabChange(QAbstractButton* btn);
    void slot_showAlarmmosaro();
    void slot_BackStatusChange();

private:
    live::LIVE_PANEL_DEPS m_deps;
    live::ITourRunner* m_runner = nullptr;
    live::BACKUP_STEER m_steer;
    QGridLayout* m_grid = nullptr;
    QButtonGroup* m_group = nullptr;
    QToolButton* m_btnPlanTask = nullptr;
    QToolButton* m_btnColor = nullptr;
    QToolButton* m_btnMore = nullptr;
    QWidget* m_current = nullptr;
    CColorControlWidget* m_color = nullptr;
    CPlanTaskContralWidget* m_planTask = nullptr;
    CToolsMoreWidget* m_more = nullptr;
};
