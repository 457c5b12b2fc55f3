/*
 * Carries alarm and operator notices from their ids to the rolling text. The insert slots end in
 * slot_InsertNotices, which copies each notice's record from the application context and adds the
 * batch to the notice queue. The rolling widget then sets the pace: whenever it signals for the
 * next item, slot_nextItem takes a slot from the queue and puts its text in the label. Left
 * presses on the watched children become one signal.
 */
#include "app/alarm/AlarmNoticeBar.h"

#include "app/alarm/AlarmTexts.h"
#include "app/bus/handles/DeviceRef.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/widgets/containers/RollingSubtitles.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <optional>
#include <utility>
#include <vector>

CAlarmNoticeBar::CAlarmNoticeBar(QWidget* parent)
    : CAlarmNoticeBar(parent, *CAppContext::GetInstance(), *CDataCenter::GetInstance(),
                      [] { return QDateTime::currentSecsSinceEpoch(); })
{
}

// The queue's callbacks hold references to the context and the data center, so both must outlive
// the bar.
CAlarmNoticeBar::CAlarmNoticeBar(QWidget* parent, CAppContext& context, CDataCenter& center,
                                 CAlarmNoticeQueue::Clock clock)
    : QWidget(parent),
      m_context(context),
      m_noticeQueue([&context](int id, ALARM_NOTICE_ITEM* out) { return context.CopyAlarmNotice(id, out); },
                    [&center](const ALARM_NOTICE_ITEM& item) {
                        // A device that is not found gives an empty optional, so NoticeText is
                        // still called, without a name.
                        CDeviceRef device(center, item.nDevID);
                        return alarms::NoticeText(item, device ? std::optional<QString>(device.DisplayName())
                                                               : std::nullopt);
                    },
                    std::move(clock))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_lbIcon = new QLabel(this);
    m_lbNotice = new QLabel(this);
    m_pRolling = new CRollingSubtitles(this);
    m_pRolling->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(m_lbIcon);
    layout->addWidget(m_lbNotice);
    layout->addWidget(m_pRolling);
    // Only these two children are watched, so a press on the icon emits nothing.
    m_lbNotice->installEventFilter(this);
    m_pRolling->installEventFilter(this);
    m_lbIcon->setPixmap(QPixmap(context.GetIconPath(QStringLiteral("alarmNotify"), QStringLiteral("MainWnd"))));
    m_lbNotice->setText(CInitLanguage::GetInstance()->Translate(QStringLiteral("Sys.NoticeInfo:")));
    connect(m_pRolling, &CRollingSubtitles::sig_nextItem, this, &CAlarmNoticeBar::slot_nextItem);
}

void CAlarmNoticeBar::StartRolling()
{
    m_pRolling->start();
}

QString CAlarmNoticeBar::RollingText() const
{
    return m_pRolling->m_lbText->text();
}

void CAlarmNoticeBar::slot_InsertOneAlarmToTalbe(long lInfoID)
{
    slot_InsertNotices({alarms::QUEUED_NOTICE{lInfoID, true, QString()}});
}

void CAlarmNoticeBar::slot_InsertOneOperatetoTalbe(long lInfoID, QString strInfo)
{
    slot_InsertNotices({alarms::QUEUED_NOTICE{lInfoID, false, strInfo}});
}

void CAlarmNoticeBar::slot_InsertNotices(const alarms::NOTICE_BATCH& batch)
{
    std::vector<NOTICE_ARRIVAL> arrivals;
    arrivals.reserve(batch.size());
    for (const alarms::QUEUED_NOTICE& notice : batch) {
        NOTICE_ARRIVAL arrival;
        // A notice whose record can't be copied is dropped; the others keep their order.
        if (m_context.CopyAlarmNotice(static_cast<int>(notice.id), &arrival.item)) {
            arrival.text = notice.text;
            arrivals.push_back(std::move(arrival));
        }
    }
    m_noticeQueue.Add(arrivals);
}

void CAlarmNoticeBar::slot_nextItem()
{
    const NOTICE_SLOT* slot = NextNotice();
    QLabel* label = m_pRolling->m_lbText;
    // With nothing to show the label is emptied, so the last notice doesn't keep scrolling.
    if (slot == nullptr) {
        label->setText(QString());
        return;
    }
    label->setText(QString::fromUtf8(slot->text));
    label->adjustSize();
}

bool CAlarmNoticeBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit sig_mousePress();
    // The press is reported but not consumed, so the child still receives it.
    return QWidget::eventFilter(watched, event);
}
