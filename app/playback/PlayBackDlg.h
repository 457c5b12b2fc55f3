/*
 * Turns what the operator does on the playback grid into calls on a playback handle, and what
 * comes back into changes of buttons, sliders and lists. A slot on the control side copies the
 * cell's record, calls m_handle and then updates m_grid. News from other threads goes the opposite
 * way, as a signal whose arguments a slot then applies to the widgets. The cell records and the
 * active cell number are not kept here but in the application context, under its window lock, so a
 * slot has to read them afresh and must not keep a record pointer.
 */
#pragma once
// The playback window: shown over the main window when the Playback tab is picked, with its own
// copy of the title and tab bar, the search panels in a side tool box, the nine-cell playback
// grid or the download list in the middle, and the search result list as a window of its own.
// Replies and events of the playback module arrive on the dispatch thread and are carried over
// to the GUI thread, one queued call each.
#include "app/bus/handles/HandleHost.h"
#include "app/core/records/BusRecords.h"
#include "app/playback/DownloadQueue.h"
#include "app/playback/PlaybackMetaTypes.h"

#include <Mosaro.h>

#include <QDateTime>
#include <QDialog>
#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

class CDevRecordSearchWidget;
class CDownloadList;
class CDownloadService;
class CLocalRecordSearchWidget;
class CMyToolBox;
class CPictureButton;
class CPlaybackHandle;
class CPlaybackStore;
class CSearchResultFrame;
class QAction;
class QButtonGroup;
class QGridLayout;
class QToolButton;
class QVBoxLayout;
struct RECORD_LIST;

// QDialog has to stay the first base, as moc expects the QObject side first. IPlaybackPage
// supplies the two overridden calls, so code that holds that interface can reach the window
// without knowing the dialog.
class CPlayBackDlg : public QDialog, public IPlaybackPage {
    Q_OBJECT
public:
    explicit CPlayBackDlg(QWidget* parent);
    // Has to be defined where CDownloadService is a complete type, because the unique_ptr member
    // deletes it there.
    ~CPlayBackDlg() override;

    // The one playback window of the program, null before it is built.
    static CPlayBackDlg* Instance();

    // Takes the main window's place.
    void ShowAt(const QRect& geometry, bool fullScreen);
    void SetMaxBtnChecked(bool checked);
    bool MaxBtnChecked() const;
    void SetFullScreen(bool on);
    bool IsFullScreen() const { return m_fullScreen; }

    // The task is taken by value, so the caller has given it up once the call is made, even when
    // false comes back.
    bool AddDownloadTask(std::unique_ptr<playback::DOWNLOAD_TASK> task);
    // Ignores a cell number outside the grid. State 1 checks a button and 0 unchecks it;
    // play/pause is checked while the cell is not playing, and the record button also gets -1 for
    // players that allow no clip.
    void SetWndBtnState(int wnd, Btn_type_EX type, int state);
    // Any thread.
    void ResetWndBtnStatus(int wnd) override;
    void FlushDownLoadStatus(int playId, int type, const QString& text) override;
    void PostWndMessage(int wnd, const QString& text);
    // The dispatch thread: replies 402-406 and 408, and notification 7.
    void OnPlaybackReply(const COMMAND_MSG& request, const COMMAND_MSG& reply);
    void OnPlaybackEvent(const COMMAND_MSG& notification);

    // The parts, for the main window and the tests.
    CMosaro* Grid() const { return m_grid; }
    CDevRecordSearchWidget* DevicePanel() const { return m_devPanel; }
    CLocalRecordSearchWidget* LocalPanel() const { return m_localPanel; }
    CSearchResultFrame* ResultList() const { return m_resultList; }
    CDownloadList* DownloadList() const { return m_downloadList; }
    CMyToolBox* ToolBox() const { return m_toolBox; }
    QToolButton* TabButton(int id) const;
    // Returns the member itself, not a copy, so what the caller sees changes with the window's
    // next query.
    const std::vector<uint32_t>& TimeBar() const { return m_timeBar; }

    // Call it after the active cell, its state or the tool box page changes, since the slider type
    // and the list source are worked out from these three.
    void RefreshViewType();
    // Writes path only when it returns true. The format is a picture format for a snapshot and a
    // record type for a clip, and the target folder is created if need be.
    bool MakeCaptureFileName(int kind, int wnd, QString* path, int format);

signals:
    // Arguments go by value because a queued connection stores copies of them; a new argument type
    // must be registered with Qt's meta-type system before it can be queued.
    void sig_wndPose(int wnd, unsigned long position, bool isTime);
    void sig_Messagebox(QString title, QString message);
    void sig_ShowDevRecords(RECORD_LIST list);
    void sig_ResetWndBtnStatus(int wnd);
    void sig_SetSpeedInfo(int wnd, int speed);
    void sig_changeMainPage(int page);
    void sig_SetWndBtnStatus(int wnd, Btn_type_EX type, int state);
    void sig_SetWndMessage(int wnd, QString text);
    void sig_FlushDownLoadStatus(unsigned long playId, int type, QString text);
    void sig_ClearSearchResult();
    void sig_SetMainFullScreen(bool on);
    void sig_ShowwndNo(int count);

public slots:
    void slot_onActiveWnd(int wnd);
    void slot_SliderMoved(int wnd, int value);
    void slot_VoiceChange(int wnd, int volume);
    void slot_BtnClicked(int wnd, Btn_type_EX button);
    void slot_InsertDev(long devId, int type);
    void slot_DelGroupDev(long devId, long groupId, int typeBits);
    // The position is in seconds since the epoch when isTime is true, otherwise a progress bar
    // value.
    void slot_SetWndPose(int wnd, unsigned long position, bool isTime);
    void slot_Messagebox(QString title, QString message);
    void slot_ResetWndBtnStatus(int wnd);
    void slot_SetWndBtnStatus(int wnd, Btn_type_EX type, int state);
    void slot_SetWndMessage(int wnd, QString text);
    void slot_SetSpeedInfo(int wnd, int speed);
    void slot_btnClicked(int id);
    void slot_switPage(QWidget* page);
    void slot_FlushDownLoadStatus(unsigned long playId, int type, QString text);
    void slot_UpDateDevice(long devId);
    // The record is taken by value because the slot writes the target cell into its own copy.
    void slot_StartFilePlayback(Series_Play_Info_t info);
    void slot_StartTimePlayback();
    void slot_SeekTimePlayback(int wnd);
    void slot_ShowSearchResult();
    void slot_chanelListChange(long devId, int channel, QDateTime begin, QDateTime end, int queryId);
    void slot_fullScreen(bool on);
    void on_maxBtn_clicked(bool checked);
    void slot_changePlaybakViewType(int type);
    void slot_OnRBtnWnd(int wnd);
    void slot_OnMenuTriggered(QAction* action);
    void slot_PlaybackRange(int wnd, QPoint from, QPoint to);
    void slot_RectanglePoint(int wnd, QPoint from, QPoint to);
    void slot_EditGroup(long groupId, int typeBits);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void on_Minibtn_clicked();
    void on_closeBtn_clicked();

private:
    void BuildForm();
    void ApplyMainLayout();
    void ApplySkin();
    void RetranslateTabs();
    void BuildPages();
    void ApplyRights();
    void RegisterSurfaces();
    void MakeConnections();

    // GUI-thread halves of the dispatch-thread entries.
    void HandleReply(const COMMAND_MSG& request, const COMMAND_MSG& reply);
    void HandleEvent(const COMMAND_MSG& notification);
    void OnQueryResult(const COMMAND_MSG& request, const COMMAND_MSG& reply);
    void OnPlaybackProgress(const COMMAND_MSG& notification);
    void OnSeekReply(const COMMAND_MSG& request);
    void ShowQueryResult(const RECORD_LIST& list);
    void ResetTimeBar();
    void ShowTimeBar();
    void Tip(const char* key);
    int CurrentWnd() const;
    // slot_BtnClicked calls these after checking that the cell holds device or local playback;
    // OpenLocalFile is the exception and needs just an existing cell.
    void StopCell(int wnd);
    void StepSpeed(int wnd, bool faster);
    void Capture(int wnd);
    void Clip(int wnd);
    void Sound(int wnd);
    void OpenLocalFile(int wnd);
    void PlayPause(int wnd);

    QWidget* m_main;
    // Both references are bound at construction and cannot be changed, so the two objects must
    // outlive the window.
    CPlaybackHandle& m_handle;
    CPlaybackStore& m_store;
    // Goes away with the members, before the base class deletes the child widgets, so a child's
    // destructor must not use it.
    std::unique_ptr<CDownloadService> m_downloads;

    // The form.
    QGridLayout* m_gridLayout = nullptr;
    QWidget* topWiget = nullptr;
    QWidget* TextLogoWidget = nullptr;
    QWidget* m_topWidget = nullptr;
    QWidget* sysButton = nullptr;
    CPictureButton* Minibtn = nullptr;
    CPictureButton* maxBtn = nullptr;
    CPictureButton* closeBtn = nullptr;
    QWidget* tabWidget_3 = nullptr;
    QToolButton* m_tabs[6] = {};
    QToolButton* tabpage_fullScreen = nullptr;
    QWidget* left = nullptr;
    QVBoxLayout* leftLayout = nullptr;
    QWidget* m_disPlayWidget = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* statusBar = nullptr;

    // The getters hand these pointers out as they are, null until built. The slots use the grid,
    // tool box and result list without a null check and must not run earlier.
    CDevRecordSearchWidget* m_devPanel = nullptr;
    CLocalRecordSearchWidget* m_localPanel = nullptr;
    CMosaro* m_grid = nullptr;
    CSearchResultFrame* m_resultList = nullptr;
    CDownloadList* m_downloadList = nullptr;
    QRect m_normalGeometry;
    QButtonGroup* m_tabGroup = nullptr;
    CMyToolBox* m_toolBox = nullptr;
    QWidget* m_shown = nullptr;
    std::vector<uint32_t> m_timeBar;
    int m_lastQueryDevice = 0;
    int m_lastQueryChannel = 0;
    QDate m_lastQueryDay;  // the searched day the time bar shows
    bool m_fullScreen = false;
};
