#pragma once
// What an adapter's stream-data callback delivered, in order: the data types, the buffers and the
// handles they named. Pass `&OnReceivedData` with a `ReceivedData*` as the user pointer.
#include <mutex>
#include <set>
#include <vector>

struct ReceivedData {
  std::mutex mu;
  std::vector<int> types;
  std::vector<std::vector<unsigned char>> buffers;
  std::set<int> handles;
  size_t count() {
    std::lock_guard<std::mutex> lock(mu);
    return types.size();
  }
};

inline int OnReceivedData(int handle, int dataType, const void* buffer, int length, void* user) {
  auto* r = static_cast<ReceivedData*>(user);
  const auto* p = static_cast<const unsigned char*>(buffer);
  std::lock_guard<std::mutex> lock(r->mu);
  r->types.push_back(dataType);
  r->buffers.emplace_back(p, p + length);
  r->handles.insert(handle);
  return 0;
}
