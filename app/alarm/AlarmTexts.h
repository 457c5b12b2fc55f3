#pragma once
// The texts of alarm rows, search rows and notices, built from a notice item and the name of its
// device (its address when it has no name). Language keys go through the program's translator.
#include "app/core/records/AppRecords.h"

#include <QString>

#include <optional>

namespace alarms {

// The language key of an alarm type 0-7; null for any other value.
const char* AlarmTypeKey(int type);
// The translated type text; empty outside 0-7.
QString AlarmTypeText(int type);
// Types that concern the whole device: no channel part in search rows, no channel filter.
bool IsDeviceWideType(int type);
// Whether a view of the information dialog lists alarms of `kind`.
bool ViewShowsKind(int view, int kind);

// The description of an alarm row: device, channel for types 0-3, type text. No device: empty.
QString AlarmRowText(const ALARM_NOTICE_ITEM& item, const std::optional<QString>& deviceName);
// The description of a search row; `typeText` is the type combo's text.
QString SearchRowText(int type, int channel, const QString& deviceName, const QString& typeText);
// The notice bar's text: type part, time, device and channel part; no device: " hh:mm:ss ".
QString NoticeText(const ALARM_NOTICE_ITEM& item, const std::optional<QString>& deviceName);
// A time in seconds since 1970 as local "hh:mm:ss".
QString TimeOfDay(int64_t time);
// A time in seconds since 1970 as local "yyyy-MM-dd hh:mm:ss".
QString DateAndTime(int64_t time);

}  // namespace alarms
