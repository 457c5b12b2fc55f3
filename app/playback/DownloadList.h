#pragma once
// The playback window's list of downloads: one row per task, run one at a time in list order.
// The order and states are CDownloadQueue's; this list shows them and ticks once a second.
#include "app/playback/DownloadQueue.h"
#include "app/widgets/lists/MyCtrlList.h"

#include <memory>

class CDownloadListItem;

class CDownloadList : public CMyCtrlList, private playback::IDownloadRows {
    Q_OBJECT
public:
    // `service` outlives the list.
    CDownloadList(QWidget* parent, playback::IDownloadService& service);
    ~CDownloadList() override;

    // Always true: the list owns the task from here on.
    bool AddTask(std::unique_ptr<playback::DOWNLOAD_TASK> task);
    // Any thread: carried to the GUI thread.
    void PostDownloadPos(unsigned long sessionId, int position);
    void SetTaskStatus(unsigned long sessionId, int status, const QString& text);

    // One pass of the once-a-second timer.
    void Tick();
    CDownloadListItem* Row(int row) const;
    const playback::CDownloadQueue& Queue() const { return m_queue; }

signals:
    void sig_downLoadPose(unsigned long sessionId, int position);

public slots:
    void slot_DownLoadPose(unsigned long sessionId, int position);
    void slot_itemPause(bool paused, CDownloadListItem* row);
    void slot_itemRemoved(CDownloadListItem* row);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void AddRow(int taskId, const QString& camera, int begin, int end) override;
    void RemoveRow(int row) override;
    void ShowStatus(int row, int status) override;
    void ShowProgress(int row, int perMille) override;

    playback::CDownloadQueue m_queue;
    int m_timerId = 0;
};
