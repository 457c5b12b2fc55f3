#pragma once
// The alarm video pop-up: nine alarm windows in a grid. Alarm linkage opens cameras in them
// through the opener, a one-second pass closes each window whose stay time has run out, and a
// cell's stop button closes it at once. The title bar's close button only hides the dialog.
#include "app/alarm/AlarmLinkOpener.h"
#include "app/alarm/AlarmSound.h"
#include "app/widgets/TitleDialog.h"

#include <MosaroValues.h>

#include <QString>

class CAppContext;
class CDataCenter;
class CMosaro;
class QTimer;

class CAlarmVideoDlg : public CTitleDialog {
    Q_OBJECT
public:
    // The program's pop-up: posts through the main window, parks logins with the live-video
    // handle, links decoders through the configuration handle, plays through a sound effect.
    explicit CAlarmVideoDlg(QWidget* parent);
    // `seams` reach the bus; its playSound is the dialog's own.
    CAlarmVideoDlg(QWidget* parent, CAppContext& context, CDataCenter& center, ALARM_LINK_SEAMS seams,
                   alarms::SoundPlayer sound, QString programFolder);
    ~CAlarmVideoDlg() override;

    // From the dispatch thread: touch no widget.
    int OpenAlarmLinkVideo(const ALARM_LINK_JOB& job) { return m_opener.OpenAlarmLinkVideo(job); }
    int OpenWndVideo(int devId, int channel, int stay, int window, bool snapshot, const QString& text, int reason)
    {
        return m_opener.OpenWndVideo(devId, channel, stay, window, snapshot, text, reason);
    }
    int CloseAlarmLinkVideoInside(int window) { return m_opener.CloseAlarmLinkVideoInside(window); }
    void StopTimer();

    CMosaro* Grid() const { return m_grid; }
    CAlarmLinkOpener& Opener() { return m_opener; }

signals:
    void sig_playSound(int nType);

public slots:
    void slot_timerOut();
    void slot_resetWnd(int nWndIndex);
    void slot_OnWndBtnClicked(int nWndIndex, Btn_type_EX btnType);
    void slot_playSound(int nType);
    void slot_SetMessage(int nWndNo, int nWndType, QString strMsg);
    void slot_SetWindTitle(int nWndNo, int nWndType, QString strMsg);

private:
    static ALARM_LINK_SEAMS WithSound(ALARM_LINK_SEAMS seams, CAlarmVideoDlg* dialog);

    CAppContext& m_context;
    CMosaro* m_grid = nullptr;
    QTimer* m_closeTimer = nullptr;
    alarms::SoundPlayer m_sound;
    QString m_programFolder;
    CAlarmLinkOpener m_opener;
};
