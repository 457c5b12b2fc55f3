#pragma once
// The alarm information dialog: one view per alarm family and one for operator events, live as
// alarms arrive, and the log search. Every alarm and every logged operator event it receives is
// written to the log; the alarms of a deleted device are deleted from it.
#include "app/alarm/AlarmLogSearch.h"
#include "app/alarm/AlarmLogWriter.h"
#include "app/alarm/NoticeLists.h"
#include "app/alarm/QueuedNotice.h"
#include "app/widgets/TitleDialog.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CAppContext;
class CDataCenter;
class QButtonGroup;
class QShowEvent;
class Ui_CAlarmNoticeWidget;

class CAlarmNoticeWidget : public CTitleDialog {
    Q_OBJECT
public:
    // The program's dialog over the process-wide context, data center and log.
    explicit CAlarmNoticeWidget(QWidget* parent);
    CAlarmNoticeWidget(QWidget* parent, CAppContext& context, CDataCenter& center,
                       CAlarmLogWriter::DatabaseOf database);
    ~CAlarmNoticeWidget() override;

    // Refills the user combo (the user page calls it after a change of users).
    void InitUserCombo();
    // The searches of the form's choices; each shows the page of the newest matches.
    int SearchAlarmInfo();
    int SearchSysInfo();
    // Shows another page of the search shown last: rows the query returned, -1 for none.
    int ShowSearchPage(int page);
    // Waits until every received alarm and event is in the log (before the log closes).
    void FlushLog() { m_log.Flush(); }

    Ui_CAlarmNoticeWidget* Form() const { return m_pUi; }
    int CurrentView() const { return m_nCurView; }
    CAlarmNoticeLists& Lists() { return m_lists; }

public slots:
    void slot_InsertOneAlarmToTalbe(long lInfoID);
    void slot_CellClicked(int nRow, int nColu);
    void slot_ChangeBtnSelect(int index);
    void slot_btnSearchClicked();
    void slot_btnSearchInfo(int ntype);
    void slot_addDevice(long lDevID);
    void slot_delDevice(long lDevID, long lorgID);
    void slot_UpDateDevice(long lDevID);
    void slot_cmbDevChange(int index);
    void slot_cmgTypeChange(int index);
    void slot_InsertOneSysInfo(long lInfoID, QString strInfo);
    // The notices of one wake of the GUI thread, oldest first, as the two insert slots above take
    // them: the rows the current view shows go into the table together.
    void slot_InsertNotices(const alarms::NOTICE_BATCH& batch);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TABLE_ROW {
        int32_t id = 0;
        QString time;
        QString text;
        bool handled = false;
    };

    void BuildForm();
    void RefreshTable(int view);
    void InsertRow(int32_t id, const QString& time, const QString& text, bool handled);
    // Rows oldest first; the newest ends on top.
    void InsertRows(const std::vector<TABLE_ROW>& rows);
    void FillChannels(int devId);
    // Puts a search's rows into the emptied table, the newest on top, and the line below them.
    void ShowSearchResult(const alarms::SEARCH_RESULT& result, bool alarmRows);
    // The line below the table: which matches it shows, and the page buttons when there are more.
    void ShowPageLine(const alarms::SEARCH_RESULT& result);
    void ShowMessage(const QString& key);
    int FindDeviceItem(long devId) const;
    std::optional<QString> DeviceName(int devId) const;
    QString Tr(const char* key) const;

    CAppContext& m_context;
    CDataCenter& m_center;
    Ui_CAlarmNoticeWidget* m_pUi = nullptr;
    CAlarmNoticeLists m_lists;
    CAlarmLogWriter m_log;
    QButtonGroup* m_viewGroup = nullptr;
    QButtonGroup* m_searchGroup = nullptr;
    int m_nCurView = 0;
    int m_nSearchKind = 0;
    int m_nSearchAlarmType = 0;
    // The search shown in the table, for its page buttons.
    struct SHOWN_SEARCH {
        int kind = 0;  // as m_nSearchKind
        alarms::ALARM_SEARCH_INPUT input;
    };
    std::optional<SHOWN_SEARCH> m_shownSearch;
    int m_searchPage = 0;
};
