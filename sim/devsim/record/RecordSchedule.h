#pragma once
// The synthetic recordings of a channel: files of fixed length inside a daily window over the
// past days, and pictures spread over the same window. Everything is derived from the
// configuration and the device clock, so the same search always gives the same answer.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/devsim/config/SimConfig.h"

namespace devsim {

struct ScheduledRecord {
  int channel = 0;  // 0-based
  std::string name;
  int64_t start = 0;
  int64_t end = 0;
  simproto::RecordType type = simproto::RecordType::kRegular;
  bool picture = false;
};

// Every file and picture of `channel` that has ended by `now` (epoch seconds). Without `named`
// the names stay empty (a search names only what it returns).
std::vector<ScheduledRecord> ChannelSchedule(const RecordConfig& rc, int channel, int64_t now, bool named = true);

// Those overlapping [start, end] and of the asked type and kind, oldest first, at most maxCount.
std::vector<ScheduledRecord> SearchSchedule(const RecordConfig& rc, const simproto::RecordQuery& query, int64_t now);

// The record named `name` (any channel below channelCount); false when there is none.
bool FindRecord(const RecordConfig& rc, int channelCount, const std::string& name, int64_t now, ScheduledRecord* out);

}  // namespace devsim
