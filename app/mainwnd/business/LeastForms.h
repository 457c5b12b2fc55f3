#pragma once
// The least forms of the set-up tools the business page hosts until their own pages are built:
// each shows its name and offers the signals and slots the business page connects; the slots
// keep what they were given, so the wiring can be seen, and claim nothing more.
#include "app/mainwnd/pages/PlaceholderPages.h"
#include "app/widgets/lists/ListManageBase.h"

#include <QString>

class CMyListItem;

// The TV-wall section's mode: 0 TV-wall configuration, 1 tour configuration.
enum EDITMODE : int { EDITMODE_TVWALL = 0, EDITMODE_TOUR = 1 };

class CStorePlanPage : public CPlaceholderPage {
    Q_OBJECT
public:
    explicit CStorePlanPage(QWidget* parent) : CPlaceholderPage("busm.storagemanage", parent) {}
};

// The tour task list: its items come with the tour plan page.
class CMonitorTaskList : public CListManageBase {
    Q_OBJECT
public:
    explicit CMonitorTaskList(QWidget* parent) : CListManageBase(parent) {}
    int savedCount() const { return m_saved; }

public slots:
    void setCurrentItemText(QString text);
    void onSaveTasks() { ++m_saved; }

private:
    int m_saved = 0;
};

class CMonitorPlanWidget : public CPlaceholderPage {
    Q_OBJECT
public:
    explicit CMonitorPlanWidget(QWidget* parent) : CPlaceholderPage("busm.tourplan", parent) {}
    int newTasks() const { return m_newTasks; }
    CMyListItem* currentTask() const { return m_task; }

public slots:
    void newTaskCreated() { ++m_newTasks; }
    void changeCurrentTask(CMyListItem* item) { m_task = item; }

signals:
    void taskNameChanged(QString name);
    void saveAll();

private:
    int m_newTasks = 0;
    CMyListItem* m_task = nullptr;
};

class CTVWallOption : public CPlaceholderPage {
    Q_OBJECT
public:
    explicit CTVWallOption(QWidget* parent) : CPlaceholderPage("busm.TVWall", parent) {}

signals:
    void editModeChanged(EDITMODE mode);
};

class CTVWallPage : public CPlaceholderPage {
    Q_OBJECT
public:
    explicit CTVWallPage(QWidget* parent) : CPlaceholderPage("busm.TVWall", parent) {}
    EDITMODE editMode() const { return m_mode; }

public slots:
    void changeEditMode(EDITMODE mode) { m_mode = mode; }

signals:
    void updateDecorderSetting();

private:
    EDITMODE m_mode = EDITMODE_TVWALL;
};

class CEMapEditPage : public CPlaceholderPage {
    Q_OBJECT
public:
    explicit CEMapEditPage(QWidget* parent) : CPlaceholderPage("busm.EMap", parent) {}
    // Offers saving unsaved map changes; this form holds none, so it only counts the offers.
    void onShowWaringMesaage() { ++m_offers; }
    int saveOffers() const { return m_offers; }

private:
    int m_offers = 0;
};
