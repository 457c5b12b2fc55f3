#pragma once
// The "Playback.Device record" page: devices with their channels to tick (up to nine; the tick is
// the channel item's own check mark, as thousands of check-box widgets cost too much), a day, a
// time range, recordings or pictures and a record type. A search stores one query per ticked
// channel and runs them one at a time through the playback handle; the playback window hands
// each reply back with StartNextQuery.
#include "app/core/playbackstore/PlaybackRecords.h"
#include "app/playback/SearchForm.h"
#include "app/playback/DownloadQueue.h"
#include "app/playback/SearchRules.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CPictureButton;
class CPlaybackStore;
class CSearchTree;
class QButtonGroup;
class QCalendarWidget;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;

class CDevRecordSearchWidget : public QWidget {
    Q_OBJECT
public:
    // Posts a query: (query id, flag).
    using QueryPoster = std::function<void(int, int)>;
    using TaskSink = std::function<bool(std::unique_ptr<playback::DOWNLOAD_TASK>)>;

    CDevRecordSearchWidget(QWidget* parent, CPlaybackStore& store, QueryPoster poster);
    ~CDevRecordSearchWidget() override;

    void SetTaskSink(TaskSink sink) { m_taskSink = std::move(sink); }

    void InsertDevice(long devId);
    void RemoveDevice(long devId, long groupId);
    void RenameGroup(long groupId);
    void StartNextQuery();
    int GetQueryId(int index, bool strict) const;
    void EnableSearch(bool on);
    int CurrentQueryId() const { return m_currentQueryId; }
    // Fills up to nine entries for the ticked channels with results at that time of day.
    int BuildPlayByTimeList(PLAYBACK_PARAM* params, int hour, int minute, int second, bool* several);

    // For the window and the tests.
    QTreeWidget* Tree() const { return m_form.tree; }
    static bool IsTicked(const QTreeWidgetItem* channelItem);
    QCalendarWidget* Calendar() const { return m_form.calendar; }
    QTimeEdit* BeginEdit() const { return m_form.begin; }
    QTimeEdit* EndEdit() const { return m_form.end; }
    QComboBox* TypeBox() const { return m_form.type; }
    QRadioButton* PictureRadio() const { return m_form.picture; }
    CPictureButton* SearchButton() const { return m_form.search; }
    CPictureButton* ResultButton() const { return m_form.showResult; }
    const playback::CSelectionList& Selection() const { return m_selection; }
    int RecordType() const { return m_recordType; }
    bool NoTimeBar() const { return m_noTimeBar; }
    const std::vector<KD_Record_Query_Info>& Chain() const { return m_chain; }
    const KD_Record_Query_Info& SingleQuery() const { return m_single; }

signals:
    void sig_EnableSearch(bool on);
    void sig_PlayeMode(int mode);
    void sig_Searched(long devId, int channel, QString text, int source);
    void sig_MultiChecked(bool single);
    void sig_ClearResult();
    void sig_chanelListChange(long devId, int channel, QDateTime begin, QDateTime end, int queryId);
    void sig_showSearchResult();
    void sig_changePlaybakViewType(int type);

public slots:
    void slot_btnSearch();
    void slot_OnChangeType(int index);
    void slot_btnRecordOrPic(int type);
    void slot_MultiChecked(bool single);
    void slot_OnClickTree(QTreeWidgetItem* item, int column);
    // A channel's check mark changed (by the operator or by the panel).
    void slot_OnMarkChanged(QTreeWidgetItem* item, int column);
    void slot_chanelListChange(QTreeWidgetItem* item);
    void slot_ShowLastQueryResult();
    void slot_ShowWndNo(int count) { m_shownWindows = count; }
    void slot_btnTimeLoad();

private:
    void BuildForm();
    void AddCheckMark(QTreeWidgetItem* channelItem);
    void SetTick(QTreeWidgetItem* channelItem, bool ticked);
    // Appends to the selection; a tenth tick unticks the oldest.
    void AddToSelection(QTreeWidgetItem* channelItem);
    void DropChannel(QTreeWidgetItem* item);
    bool ReadRange();
    void ReleaseLastResults();
    bool BuildChainQueries();
    bool BuildSingleQuery();
    void StartQuery(int index);
    void Prompt(const char* key);

    CPlaybackStore& m_store;
    QueryPoster m_poster;
    TaskSink m_taskSink;
    std::unique_ptr<CSearchTree> m_tree;

    SEARCH_FORM m_form;

    QDateTime m_begin;
    QDateTime m_end;
    int m_recordType = 0;
    bool m_chainSearch = false;
    int m_currentQueryId = 0;
    int m_pictureMode = 0;
    KD_Record_Query_Info m_single{};
    int m_chainIndex = 0;
    std::vector<KD_Record_Query_Info> m_chain;
    playback::CSelectionList m_selection;
    // Set while the panel itself ticks or unticks a channel.
    bool m_settingMark = false;
    // The channel whose mark the operator changed since the last press elsewhere: the click that
    // changed it only ticks, it does not also show the channel's results. Compared, never
    // dereferenced.
    QTreeWidgetItem* m_markedByClick = nullptr;
    int m_shownWindows = 9;
    bool m_noTimeBar = false;
};
