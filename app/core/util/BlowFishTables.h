/*
 * Declares the starting tables that the CBlowFish constructor copies before mixing in the key.
 */
#pragma once
#include <cstdint>

namespace blowfish_tables {

extern const uint32_t kInitialP[18];
extern const uint32_t kInitialS[4][256];

}  // namespace blowfish_tables
