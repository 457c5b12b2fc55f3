/*
 * Works out a channel's recordings from the configuration and the given time, with nothing stored.
 * ChannelSchedule walks the days from oldest to today and lists each day's files, then its
 * pictures. SearchSchedule filters that list, and FindRecord builds it again to look for a name,
 * so a name stays valid only while its day is within the configured range. Days and names follow
 * the local time zone.
 */
#include "sim/devsim/record/RecordSchedule.h"

#include <cstdio>
#include <ctime>

namespace devsim {

namespace {
// mktime normalises the date, so 2 March minus 3 days becomes day -1 and lands on 27 February in a
// common year. Stepping by calendar day with tm_isdst at -1 stays on midnight across clock
// changes, where multiples of 86400 seconds would be an hour off.
int64_t LocalMidnight(int64_t t, int daysBack) {
  time_t tt = static_cast<time_t>(t);
  struct tm local {};
  localtime_r(&tt, &local);
  local.tm_mday -= daysBack;
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  local.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&local));
}

std::string RecordName(int channel, int64_t start, bool picture) {
  time_t tt = static_cast<time_t>(start);
  struct tm local {};
  localtime_r(&tt, &local);
  char buf[64];
  std::snprintf(buf, sizeof(buf), "ch%02d_%04d%02d%02d_%02d%02d%02d.%s", channel + 1, local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, picture ? "jpg" : "h264");
  return buf;
}
}  // namespace

std::vector<ScheduledRecord> ChannelSchedule(const RecordConfig& rc, int channel, int64_t now, bool named) {
  std::vector<ScheduledRecord> out;
  if (rc.days <= 0) return out;
  const int64_t fileSeconds = static_cast<int64_t>(rc.fileMinutes) * 60;
  const int64_t windowSeconds = static_cast<int64_t>(rc.toMinute - rc.fromMinute) * 60;
  for (int back = rc.days - 1; back >= 0; --back) {
    const int64_t day = LocalMidnight(now, back);
    const int64_t from = day + static_cast<int64_t>(rc.fromMinute) * 60;
    const int64_t to = day + static_cast<int64_t>(rc.toMinute) * 60;
    int index = 0;
    for (int64_t s = from; s < to; s += fileSeconds, ++index) {
      // The last file is cut at the window's end: 30-minute files from 08:00 to 09:45 finish with
      // 09:30 to 09:45.
      const int64_t e = s + fileSeconds < to ? s + fileSeconds : to;
      // A file still running at `now` is not listed, and later ones end later still.
      if (e > now) break;
      ScheduledRecord r;
      r.channel = channel;
      r.start = s;
      r.end = e;
      // The index restarts each day: with alarmEvery 3, the third, sixth and ninth files of a day
      // are alarm records.
      r.type = rc.alarmEvery > 0 && (index + 1) % rc.alarmEvery == 0 ? simproto::RecordType::kAlarm : rc.type;
      if (named) r.name = RecordName(channel, s, false);
      out.push_back(r);
    }
    for (int p = 0; p < rc.picturesPerDay; ++p) {
      // Pictures sit in the middle of equal slices of the window: 4 in a full day fall 3, 9, 15
      // and 21 hours after its start.
      const int64_t at = from + windowSeconds * (2 * p + 1) / (2 * rc.picturesPerDay);
      if (at > now) break;
      ScheduledRecord r;
      r.channel = channel;
      r.start = at;
      r.end = at;
      r.type = rc.type;
      r.picture = true;
      if (named) r.name = RecordName(channel, at, true);
      out.push_back(r);
    }
  }
  return out;
}

std::vector<ScheduledRecord> SearchSchedule(const RecordConfig& rc, const simproto::RecordQuery& query, int64_t now) {
  std::vector<ScheduledRecord> out;
  if (query.maxCount <= 0) return out;
  for (ScheduledRecord& r : ChannelSchedule(rc, query.channel, now, false)) {
    if (r.picture != query.pictures) continue;
    if (query.type != simproto::kRecordTypeAny && static_cast<int32_t>(r.type) != query.type) continue;
    // Both ends count, so a file that ends exactly at query.start is still found.
    if (r.end < query.start || r.start > query.end) continue;
    r.name = RecordName(r.channel, r.start, r.picture);
    out.push_back(std::move(r));
    if (static_cast<int32_t>(out.size()) >= query.maxCount) break;
  }
  return out;
}

bool FindRecord(const RecordConfig& rc, int channelCount, const std::string& name, int64_t now, ScheduledRecord* out) {
  int channel = 0;
  // The prefix only chooses which channel to build; the full name is compared below, so "ch1_"
  // never matches a record named "ch01_".
  if (std::sscanf(name.c_str(), "ch%d_", &channel) != 1 || channel < 1 || channel > channelCount) return false;
  for (const ScheduledRecord& r : ChannelSchedule(rc, channel - 1, now)) {
    if (r.name == name) {
      *out = r;
      return true;
    }
  }
  return false;
}

}  // namespace devsim
