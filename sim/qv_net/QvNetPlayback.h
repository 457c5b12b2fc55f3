#pragma once
// One playback of qv_net. Units that arrive before the caller set its data callback are held
// back (up to a bound) and handed over when it is set, so the first key frame is not lost.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "sim/qv_net/QvNet.h"

namespace qvnet {

// Units held back before a callback is set; later ones are dropped.
inline constexpr size_t kMaxHeldUnits = 512;

class Playback {
 public:
  explicit Playback(int handle) : m_handle(handle) {}

  uint32_t linkStream = 0;

  void setCallback(void* user, QV_PlaybackCallback callback);
  // Delivers (or holds back) one item of the given type.
  void deliver(int type, const uint8_t* data, size_t size);

 private:
  struct Held {
    int type;
    std::vector<uint8_t> bytes;
  };
  const int m_handle;
  std::mutex m_lock;  // held while the callback runs
  QV_PlaybackCallback m_callback = nullptr;
  void* m_user = nullptr;
  std::vector<Held> m_held;
};

}  // namespace qvnet
