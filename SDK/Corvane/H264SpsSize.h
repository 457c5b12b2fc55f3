#pragma once
// The picture size an H.264 sequence parameter set announces. Playback units come without the
// vendor's frame information, so the key-frame header takes its size from here.
#include <cstddef>
#include <cstdint>

// `unit` is the SPS after its start code (first byte: the unit header). False when it is cut
// short or not an SPS.
bool ParseSpsSize(const uint8_t* unit, size_t size, int* width, int* height);
