#pragma once
// The "more" page of the tools panel: the e-map, the alarm video window and the recording plan
// of the backup program, each behind its user right.
#include "app/live/panel/BackupSteer.h"
#include "app/live/ptz/PtzDeps.h"

#include <QWidget>

class CPictureButton;
class QLabel;
class QToolButton;

class CToolsMoreWidget : public QWidget {
    Q_OBJECT
public:
    CToolsMoreWidget(QWidget* parent, live::LIVE_PANEL_DEPS deps);

    void SetActiveWnd(int window);
    void SetBackupSteer(live::BACKUP_STEER steer) { m_steer = std::move(steer); }
    QToolButton* EmapButton() const { return m_btnEmap; }
    QToolButton* AlarmButton() const { return m_btnAlarm; }
    CPictureButton* StoragePlanButton() const { return m_btnStoragePlan; }

signals:
    void sig_showAlarmMosaro();
    void sig_showEmap();

public slots:
    void slot_ShowEmap();
    void slot_ShowAlarmMosaro();
    void slot_ChangeStoragePlan(bool bstart);
    void slot_ChangeBackUpBtn();

private:
    live::LIVE_PANEL_DEPS m_deps;
    live::BACKUP_STEER m_steer;
    QToolButton* m_btnEmap = nullptr;
    QToolButton* m_btnAlarm = nullptr;
    CPictureButton* m_btnStoragePlan = nullptr;
    QToolButton* m_btnShowType = nullptr;
};
