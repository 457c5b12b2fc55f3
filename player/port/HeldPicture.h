#pragma once
// The picture a port's display callback is showing, for a caller that keeps it past the call:
// a reference to its shared bytes, which stay as they are whatever the port decodes or is told
// meanwhile, until the caller releases it.
#include "player/decode/Picture.h"

namespace playapi {

// Marks `picture` (already shared) as the one shown on this thread while it lives.
class ShowingPicture {
 public:
  explicit ShowingPicture(const Picture& picture);
  ~ShowingPicture();
  ShowingPicture(const ShowingPicture&) = delete;
  ShowingPicture& operator=(const ShowingPicture&) = delete;

 private:
  const Picture* previous_;
};

// A reference to the picture shown on this thread whose bytes are `frame`; null when no picture
// is being shown here or `frame` is not its bytes.
void* HoldShownPicture(const char* frame);
void ReleaseHeldPicture(void* held);

}  // namespace playapi
