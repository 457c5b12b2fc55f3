#pragma once
// SK_TIME (local date and time) to and from time_t.
#include <cstdint>

#include "sim/netsdk/SkNetSdk.h"

namespace sknet {

int64_t SkTimeToTimeT(const SK_TIME& t);
SK_TIME SkTimeFromTimeT(int64_t when);

}  // namespace sknet
