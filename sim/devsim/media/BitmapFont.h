#pragma once
// A 5x7 pixel font for the captions burnt into simulated pictures (upper-case ASCII, digits and
// a few signs; lower case is drawn upper case, anything else as an empty box).
#include <cstdint>

namespace devsim {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// Seven rows of five bits (bit 4 = leftmost pixel).
const uint8_t* GlyphRows(char c);

}  // namespace devsim
