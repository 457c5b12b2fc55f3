#pragma once
// A decode channel's record of one video window, shared with the frame registry as that
// window's identity. Reference counted across threads: whoever hands an entry to another
// thread adds a reference first; the last release deletes it.
#include <atomic>
#include <cstdint>

namespace media {

struct WindowEntry {
  void* window = nullptr;  // the window key: the cell's render surface
  int32_t reserved = 0;
  std::atomic<int32_t> refCount{1};
};

WindowEntry* NewWindowEntry(void* window);
void AddRefWindowEntry(WindowEntry* entry);
void ReleaseWindowEntry(WindowEntry* entry);

// Holds one reference for a scope.
class WindowEntryRef {
 public:
  explicit WindowEntryRef(WindowEntry* entry) : entry_(entry) { AddRefWindowEntry(entry_); }
  ~WindowEntryRef() { ReleaseWindowEntry(entry_); }
  WindowEntryRef(const WindowEntryRef&) = delete;
  WindowEntryRef& operator=(const WindowEntryRef&) = delete;

 private:
  WindowEntry* entry_;
};

}  // namespace media
