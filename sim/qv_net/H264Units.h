#pragma once
// Splits an Annex B access unit into its H.264 units, each handed out with a 4-byte start code,
// as KLW devices send them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace qvnet {

// Unit types a KLW device sends; fillers, delimiters and SEI stay inside the device.
bool IsDeliveredUnit(uint8_t type);

// Calls `unit` for each delivered unit of `data` (start code 00 00 00 01, then the unit). Units
// that serve as references carry the highest reference priority, as the device marks them.
void ForEachUnit(const uint8_t* data, size_t size, std::vector<uint8_t>& scratch,
                 const std::function<void(const uint8_t* unit, size_t size)>& unit);

}  // namespace qvnet
