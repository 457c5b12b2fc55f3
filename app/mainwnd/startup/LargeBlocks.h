#pragma once
// How the program's heap treats large blocks: the decoders' frame pools.

namespace mainwnd {

// From now on a block of core::kLargeBlockBytes or more that the heap's free space does not hold
// is mapped on its own and given back to the system when freed, however large the blocks freed
// before it were. False when the C library refused the setting.
bool MapLargeBlocksApart();

}  // namespace mainwnd
