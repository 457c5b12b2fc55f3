#pragma once
// Snapshots of the shown picture: JPEG through libavcodec's encoder, or a 24-bit BMP.
#include <string>

#include "player/decode/Picture.h"

namespace playapi {

bool WriteJpeg(const std::string& path, const Picture& picture);
bool WriteBmp(const std::string& path, const Picture& picture);

}  // namespace playapi
