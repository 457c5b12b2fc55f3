#pragma once
// The strip at the bottom of the main window: an alarm icon, a caption and a rolling text that
// scrolls the newest alarms and operator events through. A left press on the caption or the
// text asks for the information dialog.
#include "app/alarm/NoticeQueue.h"
#include "app/alarm/QueuedNotice.h"

#include <QString>
#include <QWidget>

class CAppContext;
class CDataCenter;
class CRollingSubtitles;
class QLabel;

class CAlarmNoticeBar : public QWidget {
    Q_OBJECT
public:
    explicit CAlarmNoticeBar(QWidget* parent);
    CAlarmNoticeBar(QWidget* parent, CAppContext& context, CDataCenter& center, CAlarmNoticeQueue::Clock clock);

    void StartRolling();
    const NOTICE_SLOT* NextNotice() { return m_noticeQueue.Next(); }
    // The rolling text as it stands.
    QString RollingText() const;
    QLabel* Caption() const { return m_lbNotice; }
    QLabel* Icon() const { return m_lbIcon; }
    CRollingSubtitles* Rolling() const { return m_pRolling; }

signals:
    void sig_mousePress();

public slots:
    void slot_InsertOneAlarmToTalbe(long lInfoID);
    void slot_InsertOneOperatetoTalbe(long lInfoID, QString strInfo);
    // The notices of one wake of the GUI thread, oldest first, as the two slots above take them.
    void slot_InsertNotices(const alarms::NOTICE_BATCH& batch);
    void slot_nextItem();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CAppContext& m_context;
    QLabel* m_lbNotice = nullptr;
    QLabel* m_lbIcon = nullptr;
    CRollingSubtitles* m_pRolling = nullptr;
    CAlarmNoticeQueue m_noticeQueue;
};
