/*
 * Creates window entries and counts their references; a new entry starts with one, owned by the
 * caller.
 */
#include "app/media/WindowEntry.h"

namespace media {

WindowEntry* NewWindowEntry(void* window) {
  auto* entry = new WindowEntry;
  entry->window = window;
  return entry;
}

void AddRefWindowEntry(WindowEntry* entry) {
  if (entry != nullptr) entry->refCount.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseWindowEntry(WindowEntry* entry) {
  // fetch_sub returns the count before the decrement, so 1 marks the last reference.
  if (entry != nullptr && entry->refCount.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete entry;
}

}  // namespace media
