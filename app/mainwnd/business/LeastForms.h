#pragma once
// The least forms of the set-up tools the business page hosts until their own pages are built:
// each shows its name and offers the signals and slots the business page connects; the slots
// keep what they were given, so the wiring can be seen, and claim nothing more.
#include "app/emap/EMapEditPage.h"
#include "app/mainwnd/pages/PlaceholderPages.h"
#include "app/plans/MonitorPlanWidget.h"
#include "app/plans/MonitorTaskList.h"
#include "app/plans/StorePlanPage.h"
#include "app/widgets/lists/ListManageBase.h"

#include <QString>

class CMyListItem;

class CAlarmLinkagePage : public CPlaceholderPage {
    Q_OBJECT
public:
    explicit CAlarmLinkagePage(QWidget* parent) : CPlaceholderPage("busm.AlarmLink", parent) {}
    int decoderReloads() const { return m_decoderReloads; }
    int shownSource() const { return m_source; }

public slots:
    void slot_ShowCurrentAlarmLinkInfo(int source, CMyListItem*) { m_source = source; }
    void slot_ShowAlarmPage(bool show) { setVisible(show); }
    void slot_updateDecoder() { ++m_decoderReloads; }

signals:
    void sig_saveAlarmSource();

private:
    int m_decoderReloads = 0;
    int m_source = -1;
};

// The alarm source list: its sources come with the alarm linkage page.
class CAlarmSourceList : public CListManageBase {
    Q_OBJECT
public:
    explicit CAlarmSourceList(QWidget* parent) : CListManageBase(parent) {}
    int refreshCount() const { return m_refreshes; }
    int savedCount() const { return m_saved; }

public slots:
    void slot_saveAlarmSource() { ++m_saved; }
    void slot_refreshAllAlarmList() { ++m_refreshes; }

signals:
    void sig_ShowCurrentAlarmLinkInfo(int source, CMyListItem* item);
    void sig_ShowAlarmPage(bool show);

private:
    int m_refreshes = 0;
    int m_saved = 0;
};
