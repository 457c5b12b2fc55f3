/*
 * Connects the download queue to its visible rows, in both directions. Timer ticks, progress,
 * status reports and the row buttons go into m_queue, which answers through the private row
 * methods that add, remove and update widgets. Rows are addressed by position on both sides, so
 * the list and the queue must keep the same order.
 */
#include "app/playback/DownloadList.h"

#include "app/core/InitLanguage.h"
#include "app/playback/DownloadListItem.h"
#include "app/playback/PlaybackConstants.h"
#include "app/playback/PlaybackNames.h"

#include <QDateTime>
#include <QTimerEvent>

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

}  // namespace

CDownloadList::CDownloadList(QWidget* parent, playback::IDownloadService& service)
    : CMyCtrlList(parent), m_queue(service, *this)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The default connection type carries the call to the list's own thread when the signal is
    // emitted from another, and calls directly otherwise. PostDownloadPos relies on this.
    connect(this, &CDownloadList::sig_downLoadPose, this, &CDownloadList::slot_DownLoadPose);
    m_timerId = startTimer(playback::kTickMs);
}

CDownloadList::~CDownloadList()
{
    killTimer(m_timerId);
}

bool CDownloadList::AddTask(std::unique_ptr<playback::DOWNLOAD_TASK> task)
{
    return m_queue.AddTask(std::move(task));
}

void CDownloadList::PostDownloadPos(unsigned long sessionId, int position)
{
    emit sig_downLoadPose(sessionId, position);
}

// Unlike PostDownloadPos, this enters the queue on the caller's thread, and the queue may update
// widgets from there, so it belongs on the GUI thread.
void CDownloadList::SetTaskStatus(unsigned long sessionId, int status, const QString&)
{
    m_queue.OnStatus(static_cast<int>(sessionId), status);
}

void CDownloadList::Tick()
{
    m_queue.Tick();
}

CDownloadListItem* CDownloadList::Row(int row) const
{
    return qobject_cast<CDownloadListItem*>(item(row));
}

void CDownloadList::slot_DownLoadPose(unsigned long sessionId, int position)
{
    m_queue.OnProgress(static_cast<int>(sessionId), position);
}

void CDownloadList::slot_itemPause(bool paused, CDownloadListItem* row)
{
    // The position is looked up at the moment of the click, because removals shift the rows: once
    // row 0 is gone, the former row 2 is row 1.
    m_queue.Pause(indexOf(row), paused);
}

void CDownloadList::slot_itemRemoved(CDownloadListItem* row)
{
    m_queue.Remove(indexOf(row));
}

void CDownloadList::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId)
        Tick();
    else
        CMyCtrlList::timerEvent(event);
}

void CDownloadList::AddRow(int taskId, const QString& camera, int begin, int end)
{
    auto* row = new CDownloadListItem(nullptr);
    row->SetCamera(camera);
    row->setData(playback::kRowRoleTask, taskId);
    row->SetStartTime(playback::DownloadTimeText(QDateTime::fromSecsSinceEpoch(begin)));
    row->SetEndTime(playback::DownloadTimeText(QDateTime::fromSecsSinceEpoch(end)));
    row->SetStatusText(Tr("Playback.Waiting"));
    // Goes through the row's own setData, which also disables the stop button while the task
    // waits.
    row->setData(playback::kRowRoleStatus, playback::kTaskWaiting);
    appendItem(row);
    connect(row, &CDownloadListItem::pause, this, &CDownloadList::slot_itemPause);
    connect(row, &CDownloadListItem::remove, this, &CDownloadList::slot_itemRemoved);
}

void CDownloadList::RemoveRow(int row)
{
    // Fetched before the erase, since afterwards this index means the following row or none.
    CMyListItem* taken = item(row);
    eraseItem(row);
    // The row may be the sender of the signal that brought us here.
    if (taken != nullptr)
        taken->deleteLater();
}

void CDownloadList::ShowStatus(int row, int status)
{
    CDownloadListItem* item = Row(row);
    if (item == nullptr)
        return;
    // Stored for every status, which also updates the stop button. A downloading task has no text
    // of its own below; its label changes when ShowProgress writes the percentage.
    item->setData(playback::kRowRoleStatus, status);
    if (status == playback::kTaskWaiting)
        item->SetStatusText(Tr("Playback.Waiting"));
    else if (status == playback::kTaskStopped)
        item->SetStatusText(Tr("Playback.Stop"));
    else if (status == playback::kTaskFinished)
        item->SetStatusText(QStringLiteral("100%"));
    else if (status == playback::kTaskFailed)
        item->SetStatusText(Tr("Playback.Failed"));
}

void CDownloadList::ShowProgress(int row, int perMille)
{
    if (CDownloadListItem* item = Row(row))
        item->SetProgress(perMille);
}
