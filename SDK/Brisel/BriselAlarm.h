#pragma once
// Translation of the network library's alarm records into the interface's message codes and
// 32-byte per-channel state blocks.
#include <cstdint>

#include "sim/gtnetsdk/GtNetSdk.h"

namespace brisel {

// False for alarm kinds the program has no code for. A null record is an alarm input with no
// channel active.
bool TranslateAlarm(const GT_ALARM_RECORD* record, int* code, uint8_t block[32]);

}  // namespace brisel
