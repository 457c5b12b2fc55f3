/*
 * Turns alarm types, channels and times into display text, with each word looked up by key through
 * the translator. Channels are counted from 0 in the data and from 1 in the text, so channel 2
 * reads as 3. The row, search and notice builders share the type keys and the time helper but
 * choose the channel part by different tests, so a change to one test does not reach all three.
 */
#include "app/alarm/AlarmTexts.h"

#include "app/alarm/AlarmConstants.h"
#include "app/core/InitLanguage.h"

#include <QDateTime>

#include <limits>

namespace alarms {
namespace {

// Indexed by the alarm type itself, so the order of the keys is fixed by the type values.
constexpr const char* kTypeKeys[kAlarmTypeCount] = {
    "Alarm.AlarmSensor", "Alarm.Motion",  "Alarm.Shelter",     "Alarm.Lost",
    "Alarm.DiskFul",     "Alarm.DiskError", "Alarm.SoundDetect", "Alarm.Disconnect"};

QString T(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

bool HasChannelPart(int type)
{
    return type >= kAlarmSensor && type <= kVideoLost;
}

QString DevicePart(const QString& name)
{
    return T("Alarm.Device") + QStringLiteral("[%1].").arg(name);
}

}  // namespace

const char* AlarmTypeKey(int type)
{
    // The range check guards the table; callers take null as an unknown type.
    return type >= 0 && type < kAlarmTypeCount ? kTypeKeys[type] : nullptr;
}

QString AlarmTypeText(int type)
{
    const char* key = AlarmTypeKey(type);
    return key == nullptr ? QString() : T(key);
}

bool IsDeviceWideType(int type)
{
    return type == kDiskFull || type == kDiskError || type == kDisconnect;
}

bool ViewShowsKind(int view, int kind)
{
    switch (view) {
    case kViewMotion:
        return kind == kMotion;
    case kViewSensor:
        return kind == kAlarmSensor;
    case kViewVideoLost:
        return kind == kVideoLost;
    case kViewOther:
        // The disk-full to disconnect range also takes in the sound detection type that lies
        // between them.
        return kind == kShelter || (kind >= kDiskFull && kind <= kDisconnect);
    default:
        return false;
    }
}

QString AlarmRowText(const ALARM_NOTICE_ITEM& item, const std::optional<QString>& deviceName)
{
    if (!deviceName)
        return QString();
    QString text = DevicePart(*deviceName);
    if (HasChannelPart(item.byAlarmType))
        text += T("Alarm.Channel") + QStringLiteral("[%1].").arg(item.byChannel + 1);
    return text + AlarmTypeText(item.byAlarmType);
}

QString SearchRowText(int type, int channel, const QString& deviceName, const QString& typeText)
{
    QString text = DevicePart(deviceName);
    // Tests for device-wide types, not HasChannelPart, so a sound detection row names its channel
    // here but not in AlarmRowText.
    if (!IsDeviceWideType(type))
        text += T("Alarm.Channel") + QStringLiteral("[%1].").arg(channel + 1);
    return text + typeText;
}

QString NoticeText(const ALARM_NOTICE_ITEM& item, const std::optional<QString>& deviceName)
{
    const QString time = TimeOfDay(item.tTime);
    if (!deviceName)
        return QStringLiteral(" %1 ").arg(time);
    const int type = item.byAlarmType;
    // An unknown type loses its brackets as well, so the notice then starts with the space before
    // the time.
    const QString typePart = AlarmTypeKey(type) == nullptr ? QString() : QStringLiteral("[%1]").arg(AlarmTypeText(type));
    QString channelPart;
    // A sensor alarm counts alarm inputs, not cameras, so it takes another word: channel 0 ends in
    // "_", that word and "1".
    if (type == kAlarmSensor)
        channelPart = QStringLiteral("_%1%2").arg(T("Alarm.Alarm Channel")).arg(item.byChannel + 1);
    else if (HasChannelPart(type))
        channelPart = QStringLiteral("_%1%2").arg(T("Alarm.ChannelNo")).arg(item.byChannel + 1);
    return typePart + QLatin1Char(' ') + time + QLatin1Char(' ') + *deviceName + channelPart;
}

QString TimeOfDay(int64_t time)
{
    // Each local-time conversion reads the time zone again, and a storm brings many alarms of
    // one second: the last second's text serves again.
    thread_local int64_t lastTime = std::numeric_limits<int64_t>::min();
    thread_local QString lastText;
    if (time != lastTime) {
        lastText = QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("hh:mm:ss"));
        lastTime = time;
    }
    return lastText;
}

QString DateAndTime(int64_t time)
{
    return QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace alarms
