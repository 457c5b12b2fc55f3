#pragma once
// The picture size an H.264 access unit's sequence parameter set declares. Key-frame headers
// of some producers cut sizes above 2047 to 8 bits, so files that store a size take it from here.
#include <cstddef>
#include <cstdint>

namespace playapi {

// False when the unit holds no readable sequence parameter set.
bool H264PictureSize(const uint8_t* data, size_t size, int* width, int* height);

}  // namespace playapi
