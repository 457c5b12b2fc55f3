#pragma once
// The list of recordings or pictures a search found: a row per entry with its span and size and
// "Play" / "Download" links. Rows hold copies of their entries, so a new search or a freed result
// list never leaves a row pointing at nothing.
#include "app/playback/PlaybackMetaTypes.h"
#include "app/playback/DownloadQueue.h"
#include "app/widgets/TitleDialog.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

class CPictureButton;
class CSplitter;
class QLabel;
class QScrollArea;
class QTableWidget;
class QToolButton;


// The links of one row.
class COpratingCell : public QWidget {
    Q_OBJECT
public:
    COpratingCell(int row, QWidget* parent, bool withDownload);
    QToolButton* PlayLink() const { return m_play; }
    QToolButton* DownloadLink() const { return m_download; }

signals:
    void play(int row);
    void download(int row);

public slots:
    void onPlay();
    void onDowload();

private:
    int m_row;
    QToolButton* m_play = nullptr;
    QToolButton* m_download = nullptr;
};

class CSearchResultFrame : public CTitleDialog {
    Q_OBJECT
public:
    using TaskSink = std::function<bool(std::unique_ptr<playback::DOWNLOAD_TASK>)>;

    explicit CSearchResultFrame(QWidget* parent);
    ~CSearchResultFrame() override;

    // Where downloads go (the playback window's download list).
    void SetTaskSink(TaskSink sink) { m_taskSink = std::move(sink); }
    void SetQuerySource(int source);
    int QuerySource() const { return m_source; }
    QTableWidget* GetTable() const { return m_tableWidget; }
    int RowCount() const;
    const KD_Record_Result_Info* EntryOfRow(int row) const;
    COpratingCell* CellOfRow(int row) const;
    void SetRowTicked(int row, bool ticked);
    bool RowTicked(int row) const;
    QString ChannelText() const;
    QString TimeText() const;
    QWidget* Bottom() const { return m_bottom; }

signals:
    void sig_startfilePlayback(Series_Play_Info_t info);
    void sig_ShowDevQueryResult();

public slots:
    void slot_onSearched(long devId, int channel, QString text, int source);
    void slot_onSelectAll(bool ticked);
    void slot_onTableCellClick(int row, int column);
    void slot_onMultiChecked(bool single);
    void slot_InsertRecords(RECORD_LIST list);
    void slot_chanelListChange(long devId, int channel, QDateTime begin, QDateTime end, int queryId);
    void slot_btnPlay(int row);
    void slot_PlayAll();
    void slot_btnDown(int row);
    void slot_DownAll();
    void slot_ClearResult();
    void resizeHeader(int pos, int index);
    void resizeHeader(QList<int>& sizes, bool manual);
    void resizeHeader(QList<int>& sizes);

private:
    void FillRows(const std::vector<KD_Record_Result_Info>& entries);
    // The rows to act on: `row`, or every ticked row for -1.
    std::vector<int> RowsFor(int row) const;
    void Prompt(const char* key);

    QLabel* m_lbSource = nullptr;
    QLabel* m_lbChannel = nullptr;
    QLabel* m_lbTime = nullptr;
    CPictureButton* m_btnSelAll = nullptr;
    CPictureButton* m_btnPlayAll = nullptr;
    CPictureButton* m_btnDownLoad = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_bottom = nullptr;
    CSplitter* m_splitter = nullptr;
    QTableWidget* m_tableWidget = nullptr;

    bool m_singleSelection = false;
    int m_source = 0;
    QString m_localChannel;
    QString m_localTime;
    QString m_deviceChannel;
    QString m_deviceTime;
    std::vector<KD_Record_Result_Info> m_localResults;
    // The entries the rows show, by row.
    std::vector<KD_Record_Result_Info> m_rows;
    TaskSink m_taskSink;
};
