/*
 * Forwards linkage opens to the alarm video dialog on the calling thread; a link built without a
 * dialog drops them silently, and the result code of the dialog's opener is not passed on.
 */
#include "app/alarm/AlarmPagesLink.h"

#include "app/alarm/AlarmVideoDlg.h"

CAlarmPagesLink::CAlarmPagesLink(CAlarmVideoDlg* dialog, QObject* parent) : QObject(parent), m_dialog(dialog) {}

void CAlarmPagesLink::OpenAlarmLinkVideo(const ALARM_LINK_JOB& job)
{
    if (m_dialog != nullptr)
        m_dialog->OpenAlarmLinkVideo(job);
}

void CAlarmPagesLink::OpenWndVideo(int devId, int channel, int stay, int window, bool capture, const QString& title,
                                   int reason)
{
    if (m_dialog != nullptr)
        m_dialog->OpenWndVideo(devId, channel, stay, window, capture, title, reason);
}
