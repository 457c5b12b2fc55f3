/*
 * Hands out the adapter's handles and translates them to and from the library's. A handle is
 * allocated and then mapped, and at its end it is freed and unmapped in separate calls, so lookups
 * work only between Map and Unmap. No method holds two of the mutexes at once, so there is no lock
 * order to keep.
 */
#include "SDK/Brisel/BriselHandles.h"

#include "SDK/Brisel/BriselConstants.h"
#include "platform/DebugOutput.h"

CBriselHandles::CBriselHandles() : m_slots(brisel::kSlotCount, 0) {}

int CBriselHandles::Allocate() {
  std::lock_guard<std::mutex> lock(m_slotLock);
  for (int i = 0; i < brisel::kSlotCount; ++i) {
    if (!m_slots[static_cast<size_t>(i)]) {
      m_slots[static_cast<size_t>(i)] = 1;
      // The search starts at the bottom each time, so a freed handle is soon given out again.
      return brisel::kHandleBase + i;
    }
  }
  platform::DebugOutput(brisel::kNoFreeSlotText);
  return 0;
}

void CBriselHandles::Free(int handle) {
  const int index = handle - brisel::kHandleBase;
  // Values outside the range are ignored, such as 0 or 4000, whose index would be 1000.
  if (index < 0 || index >= brisel::kSlotCount) return;
  std::lock_guard<std::mutex> lock(m_slotLock);
  m_slots[static_cast<size_t>(index)] = 0;
}

void CBriselHandles::Map(int vendor, int handle) {
  {
    std::lock_guard<std::mutex> lock(m_toAdapterLock);
    m_toAdapter[vendor] = handle;
  }
  std::lock_guard<std::mutex> lock(m_toVendorLock);
  m_toVendor[handle] = vendor;
}

void CBriselHandles::Unmap(int handle) {
  int vendor;
  {
    std::lock_guard<std::mutex> lock(m_toVendorLock);
    auto it = m_toVendor.find(handle);
    if (it == m_toVendor.end()) return;
    vendor = it->second;
    m_toVendor.erase(it);
  }
  std::lock_guard<std::mutex> lock(m_toAdapterLock);
  m_toAdapter.erase(vendor);
}

int CBriselHandles::ToVendor(int handle) {
  std::lock_guard<std::mutex> lock(m_toVendorLock);
  auto it = m_toVendor.find(handle);
  return it == m_toVendor.end() ? -1 : it->second;
}

int CBriselHandles::ToAdapter(int vendor) {
  std::lock_guard<std::mutex> lock(m_toAdapterLock);
  auto it = m_toAdapter.find(vendor);
  return it == m_toAdapter.end() ? -1 : it->second;
}
