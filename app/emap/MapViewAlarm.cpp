// The map view's alarm routing: which hot point blinks, which map is shown, and the per-map count
// of alarms in progress.
#include "app/emap/EmapConstants.h"
#include "app/emap/MapKey.h"
#include "app/emap/MapLabelItem.h"
#include "app/emap/MapScene.h"
#include "app/emap/MapView.h"
#include "platform/DebugOutput.h"

#include <QTime>

namespace {

void AlarmLine(const char* what)
{
    const QString line = QTime::currentTime().toString(QStringLiteral("mm:ss")) + QLatin1Char(' ') + QLatin1String(what);
    platform::DebugOutput(line.toUtf8().constData());
}

CMapLabelItem* HotPoint(CMapScene* scene, int key)
{
    return scene != nullptr ? static_cast<CMapLabelItem*>(scene->items().value(key)) : nullptr;
}

// Starts or stops one hot point; the count of the map holding it changes only when the hot point
// really starts or stops blinking, so repeated or unmatched events cannot skew it.
void SetBlinking(CMapScene* holder, CMapLabelItem* item, bool on)
{
    const bool wasBlinking = item->timerId() != 0;
    if (on) {
        item->start(0);
        if (!wasBlinking)
            holder->setAlarmCount(holder->alarmCount() + 1);
    } else {
        item->stop(1);
        if (wasBlinking && holder->alarmCount() > 0)
            holder->setAlarmCount(holder->alarmCount() - 1);
    }
}

}  // namespace

void CMapView::on_emapAlarm(ulong lDevId, int nChannel, int nType, int Status)
{
    if (nType == -1) {
        AllAlarmMiss(lDevId);
        return;
    }
    if (lDevId >= static_cast<ulong>(emap::kKeyIdLimit) || !emap::KeyFits(static_cast<int>(lDevId), nChannel) ||
        (nType != emap::kKindAlarmInput && nType != emap::kKindVideo))
        return;
    const int key = emap::HotPointKey(static_cast<int>(lDevId), nType, nChannel);
    const bool start = Status == 1;
    CMapScene* holder = m_current;
    CMapLabelItem* item = HotPoint(m_current, key);
    if (item == nullptr) {
        // The newest alarm takes the view, also from a map whose own hot points still blink:
        // they go on blinking there.
        holder = nullptr;
        for (CMapScene* scene : std::as_const(m_scenes)) {
            if ((item = HotPoint(scene, key)) != nullptr) {
                holder = scene;
                break;
            }
        }
        if (item != nullptr && start)
            switchMapScene(holder, item->pos());
    }
    if (item != nullptr) {
        SetBlinking(holder, item, start);
        AlarmLine(start ? "Alarm accept" : "Alarm miss");
    } else if (start) {
        showNoMap();
    }
}

void CMapView::AllAlarmMiss(ulong lDevId)
{
    for (CMapScene* scene : std::as_const(m_scenes)) {
        for (auto it = scene->items().cbegin(); it != scene->items().cend(); ++it) {
            if (it.value() != nullptr && static_cast<ulong>(it.key() >> 10) == lDevId)
                SetBlinking(scene, static_cast<CMapLabelItem*>(it.value()), false);
        }
    }
}
