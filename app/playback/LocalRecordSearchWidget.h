#pragma once
// The "Playback.Local record" page: searches the local recording index for one channel, one kind
// of recording or picture and a time range of one day, and once a second reports the position of
// the current cell while it plays a local file.
#include "app/playback/PlaybackMetaTypes.h"
#include "app/playback/SearchForm.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>

class CPictureButton;
class CSearchTree;
class QButtonGroup;
class QCalendarWidget;
class QComboBox;
class QRadioButton;
class QTimeEdit;
class QTreeWidget;

class CLocalRecordSearchWidget : public QWidget {
    Q_OBJECT
public:
    // Runs a query on the index: fills at most `capacity` entries, returns how many (0 or less:
    // none).
    using IndexQuery = std::function<int(const KD_Record_Query_Info&, KD_Record_Result_Info*, int)>;
    // The current cell's local-file position (0..1), false when it plays no local file.
    using PositionSource = std::function<bool(int* wnd, float* position)>;

    CLocalRecordSearchWidget(QWidget* parent, IndexQuery query, PositionSource position);
    ~CLocalRecordSearchWidget() override;

    void InsertDevice(long devId);
    void RemoveDevice(long devId, long groupId);
    void UpdateDevice(long devId);
    void RenameGroup(long groupId);
    // One pass of the once-a-second position report.
    void ReportPosition();

    QTreeWidget* Tree() const { return m_form.tree; }
    QCalendarWidget* Calendar() const { return m_form.calendar; }
    QTimeEdit* BeginEdit() const { return m_form.begin; }
    QTimeEdit* EndEdit() const { return m_form.end; }
    QComboBox* TypeBox() const { return m_form.type; }
    QRadioButton* PictureRadio() const { return m_form.picture; }
    QRadioButton* RecordRadio() const { return m_form.record; }
    CPictureButton* SearchButton() const { return m_form.search; }
    int RecordType() const { return m_recordType; }
    const KD_Record_Query_Info& LastQuery() const { return m_query; }

signals:
    void sig_setWndPose(int wnd, unsigned long position, bool isTime);
    void sig_Messagebox(QString title, QString message);
    void sig_PlayeMode(int mode);
    void sig_Searched(long devId, int channel, QString text, int source);
    void sig_InsertRecords(RECORD_LIST list);
    void sig_ClearResult();
    void sig_showSearchResult();

public slots:
    void slot_btnSearch();
    void slot_Messagebox(QString title, QString message);
    void slot_btnRecordOrPic(int type);
    void slot_OnChangeType(int index);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void BuildForm();
    void FillTypeBox();
    void Prompt(const char* key);

    IndexQuery m_indexQuery;
    PositionSource m_position;
    std::unique_ptr<CSearchTree> m_tree;
    SEARCH_FORM m_form;
    QDateTime m_begin;
    QDateTime m_end;
    int m_recordType = 3;
    KD_Record_Query_Info m_query{};
    int m_pictureMode = 0;
    int m_timerId = 0;
};
