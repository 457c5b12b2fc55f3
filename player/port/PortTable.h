#pragma once
// The process's decode ports: 0-79 and the talk ports 99 and 100, created on first use and kept
// until the library is unloaded.
#include "player/PlayerConstants.h"
#include "player/port/Port.h"

namespace playapi {

bool IsPortNumber(int number);
// The port, or null for a number that is no decode port.
Port* FindPort(int number);
// The port of a table slot, null when that port was never used.
Port* PortAt(int slot);

// Calls f for every port used so far.
template <typename F>
void ForEachPort(F&& f) {
  for (int slot = 0; slot < kPortSlots; ++slot) {
    if (Port* p = PortAt(slot)) f(*p);
  }
}

}  // namespace playapi
