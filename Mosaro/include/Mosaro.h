#pragma once
// The video-window grid: a fixed number of live, alarm or playback cells laid out as a grid, the
// active cell, and the toolbar of its kind. The program drives it through these operations and
// learns of the user's actions through its signals.
#include "MosaroValues.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#define MOSARO_EXPORT __attribute__((visibility("default")))

class CMonitorToolBar;
class CPlaybackToolBar;
class CVideoWidget;

class MOSARO_EXPORT CMosaro : public QWidget {
    Q_OBJECT
public:
    explicit CMosaro(QWidget* parent = nullptr, _WND_TYPE type = WND_TYPE_LIVE, int count = 64);
    ~CMosaro() override;

    void SetShowWndNo(int count);
    void SetActiveWnd(int index);
    int GetCurrentWnd();
    void ResetWnd(int index);
    void SetTitle(int index, QString title);
    void SetMessage(int index, QString text);
    void SetSpeedInfo(int index, int speedCode);
    QString GetSpeedInfo() const;
    void SetToolBtnEnable(bool video, bool audio);
    void SetWndBtnState(int index, Btn_type_EX button, int state);
    void SetVoiceValue(int index, int volume);
    void SetProgressValue(int index, int position);
    void SetFunctionParam(int index, int mode);
    // The cell's render surface, the window key of the program's renderers; null for no cell.
    void* GetHWND(int index);
    void ChangePlaybackViewType(PlaybackViewType type);
    void GetSelectedTime(qint16& hour, qint16& minute, qint16& second, qint16& endHour, qint16& endMinute,
                         qint16& endSecond);
    void SetTimerSliderPose(qint16& hour, qint16& minute, qint16& second);
    // 86,400 colours, one per second of the day; copied at once.
    void SetTimerPeriod(const quint32* colours);
    // Only the first non-empty path takes effect.
    static void SetLanguageFile(QString path);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void sig_wndNumberChanged(int nNum);
    void sig_activeWnd(int nWndIndex);
    void sig_OnRightMouseClick(int nWndIndex);
    void sig_OnWndBtnClick(int nWndIndex, Btn_type_EX btnType);
    void sig_SliderMoved(int nWndIndex, int nValue);
    void sig_SendPtzCommand(int nWndIndex, int nCommand, int nType);
    void sig_RectanglePoint(int nWndIndex, QPoint start, QPoint current);
    void sig_SelectRegion(int nWndIndex, QPoint start, QPoint end);
    void sig_DbClickWnd(int nWndIndex);
    void sig_VoiceChanged(int nWndIndex, int nValue);
    void sig_TimerSliderdbClicked(int nWndIndex);
    void sig_TimerSliderReleased(int nWndIndex);
    void sig_ChangeWnd(int nSrcWnd, int nDisWnd);
    void sig_OnDbWndClick(int nWndIndex);
    void sig_ChangeViewType(int nViewType);

public slots:
    void slot_changePageNo(int count);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void slot_setActiveWnd(int index);
    void slot_OnRightMouseClick(int index);
    void slot_OnWndBtnClicked(int index, Btn_type_EX button);
    void slot_OnWndBtnClicked(Btn_type_EX button);
    void slot_dbWndClick(int index, int regionFlag);
    void slot_SliderMoved(int value);
    void slot_VoiceChanged(int value);
    void slot_TimerSliderMoved();
    void slot_TimerSliderDbClick();
    void slot_MouseBtnRelease();

private:
    template <class Grid>
    friend void ConnectCellToGrid(CVideoWidget* cell, Grid* grid);

    void CalcPageRect(QRect& rect, int index, QRect area);
    void updatePages();
    int PointAtTheWind(QEvent* event);
    CVideoWidget* GetVideoWidget(int index);
    void SetWndRecord(int index, bool on);
    void SetWndAudio(int index, bool on);
    void SetWndPlay(int index, bool on);
    void BuildToolbar();

    int m_count;
    int m_shownCount;
    QList<CVideoWidget*> m_cells;
    int m_layoutMode;
    int m_activeIndex;
    _WND_TYPE m_type;
    CMonitorToolBar* m_liveToolbar;
    CPlaybackToolBar* m_playbackToolbar;
    QRect m_cellArea;
    QMap<int, int> m_dragPermission;
    bool m_dragging;
    int m_dragSource;
};
