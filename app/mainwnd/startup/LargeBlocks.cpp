#include "app/mainwnd/startup/LargeBlocks.h"

#include "app/core/startup/StartupConstants.h"

#include <malloc.h>

namespace mainwnd {

bool MapLargeBlocksApart()
{
    // glibc raises its mapping threshold to the size of each mapped block freed. A decoder's frame
    // pool freed when its device drops would make every later pool come from the heap, where pools
    // of devices that come and go fragment it and stay resident for good. A fixed threshold stops
    // that raising.
    return mallopt(M_MMAP_THRESHOLD, core::kLargeBlockBytes) == 1;
}

}  // namespace mainwnd
