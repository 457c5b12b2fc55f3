/*
 * Converts SK_TIME to and from epoch seconds, leaving the local calendar rules to platform
 * helpers.
 */
#include "sim/netsdk/SkTimeConvert.h"

#include "platform/LocalTime.h"

namespace sknet {

int64_t SkTimeToTimeT(const SK_TIME& t) { return platform::FromLocalCalendar(t); }

SK_TIME SkTimeFromTimeT(int64_t when) { return platform::ToLocalCalendar<SK_TIME>(when); }

}  // namespace sknet
