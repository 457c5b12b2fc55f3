/*
 * Keeps the decode ports in one array guarded by a mutex and indexed by the port number itself.
 * FindPort fills an empty slot under the lock, so two threads asking for the same new number get
 * the same object.
 */
#include "player/port/PortTable.h"

#include <array>
#include <memory>
#include <mutex>

#include "player/PlayerConstants.h"

namespace playapi {

namespace {

struct Table {
  std::mutex mutex;
  std::array<std::unique_ptr<Port>, kPortSlots> ports;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

bool IsPortNumber(int number) {
  return (number >= kFirstWindowPort && number <= kLastWindowPort) || number == kTalkPortA || number == kTalkPortB;
}

Port* FindPort(int number) {
  if (!IsPortNumber(number)) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto& slot = t.ports[static_cast<size_t>(number)];
  if (!slot) slot = std::make_unique<Port>(number);
  return slot.get();
}

// Creates nothing; slot must lie within 0 to kPortSlots - 1.
Port* PortAt(int slot) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.ports[static_cast<size_t>(slot)].get();
}

}  // namespace playapi
