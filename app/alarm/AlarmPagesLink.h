#pragma once
// What the live-video handle reaches of the alarm pages: the alarm video pop-up, called on the
// dispatch thread for linkage opens, and requests to show the pop-up or the e-map, which go to
// the GUI thread as signals.
#include "app/bus/handles/HandleHost.h"

#include <QObject>

class CAlarmVideoDlg;

class CAlarmPagesLink : public QObject, public IAlarmPages {
    Q_OBJECT
public:
    CAlarmPagesLink(CAlarmVideoDlg* dialog, QObject* parent);

    bool HasAlarmVideoDlg() override { return m_dialog != nullptr; }
    void ShowAlarmVideoDlg() override { emit sig_showAlarmVideoDlg(); }
    void OpenAlarmLinkVideo(const ALARM_LINK_JOB& job) override;
    void OpenWndVideo(int devId, int channel, int stay, int window, bool capture, const QString& title,
                      int reason) override;
    void ShowEmap() override { emit sig_showEmap(); }
    // E-map alarm states, emitted on the calling thread for the e-map viewer to take.
    void PostEmapAlarm(int devId, int channel, int channelType, int state) override
    {
        emit sig_emapAlarm(static_cast<ulong>(devId), channel, channelType, state);
    }
    void PostAllAlarmMiss(int devId) override { emit sig_allAlarmMiss(static_cast<ulong>(devId), 0); }

signals:
    void sig_showAlarmVideoDlg();
    void sig_showEmap();
    void sig_emapAlarm(ulong devId, int channel, int channelType, int state);
    void sig_allAlarmMiss(ulong devId, int unused);

private:
    CAlarmVideoDlg* m_dialog;
};
