#pragma once
// The adapter's handles of logins and live streams: slots 3000-3999 and the two maps between
// them and the library's handles. Each part has its own mutex.
#include <map>
#include <mutex>
#include <vector>

class CBriselHandles {
 public:
  CBriselHandles();

  // The lowest free slot as 3000 + index; 0 (and the debug line) when every slot is taken.
  int Allocate();
  void Free(int handle);
  void Map(int vendor, int handle);
  void Unmap(int handle);
  // -1 when absent.
  int ToVendor(int handle);
  int ToAdapter(int vendor);

 private:
  std::mutex m_slotLock;
  std::vector<char> m_slots;  // 1 = taken
  std::mutex m_toAdapterLock;
  std::map<int, int> m_toAdapter;
  std::mutex m_toVendorLock;
  std::map<int, int> m_toVendor;
};
