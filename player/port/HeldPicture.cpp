#include "player/port/HeldPicture.h"

#include <memory>
#include <new>

namespace playapi {

namespace {

// Display callbacks run on the port's own thread: what that thread shows now.
thread_local const Picture* tShowing = nullptr;

using Held = std::shared_ptr<const uint8_t>;

}  // namespace

ShowingPicture::ShowingPicture(const Picture& picture) : previous_(tShowing) { tShowing = &picture; }

ShowingPicture::~ShowingPicture() { tShowing = previous_; }

void* HoldShownPicture(const char* frame) {
  const Picture* picture = tShowing;
  if (picture == nullptr || !picture->shared || frame == nullptr ||
      reinterpret_cast<const uint8_t*>(frame) != picture->shared.get()) {
    return nullptr;
  }
  return new (std::nothrow) Held(picture->shared);
}

void ReleaseHeldPicture(void* held) { delete static_cast<Held*>(held); }

}  // namespace playapi
