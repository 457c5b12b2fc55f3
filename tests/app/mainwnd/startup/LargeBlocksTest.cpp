// A freed frame pool must not pull later pools into the heap: with the program's setting, large
// blocks are mapped apart whatever was freed before them. Its own process: the setting and the
// threshold it fixes belong to the whole process.
#include "app/core/startup/StartupConstants.h"
#include "app/mainwnd/startup/LargeBlocks.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

// A frame pool of a high-resolution stream, larger than any block asked for below.
constexpr size_t kFreedPoolBytes = 16 * 1024 * 1024;

// Keeps the compiler from dropping an allocation that is freed unused.
void* volatile g_kept = nullptr;

void* Touched(size_t bytes)
{
    void* block = std::malloc(bytes);
    if (block != nullptr)
        std::memset(block, 1, bytes);
    g_kept = block;
    return block;
}

// Whether a new block of `bytes` is mapped apart from the heap while it lives. (A block that fits
// the free end of the heap is still taken from there, so the rows keep well clear of the threshold.)
bool MappedApart(size_t bytes)
{
    const size_t before = mallinfo2().hblks;
    void* block = Touched(bytes);
    const bool mapped = mallinfo2().hblks > before;
    std::free(block);
    return mapped;
}

// The address and thread sanitizers bring allocators of their own: the C library's settings and
// counts do not apply to them.
constexpr bool kSanitizerAllocator =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#else
    false;
#endif

TEST(LargeBlocks, PicturesStayMappedApartAfterALargerPoolWasFreed)
{
    if (kSanitizerAllocator)
        GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
    ASSERT_TRUE(mainwnd::MapLargeBlocksApart());
    std::free(Touched(kFreedPoolBytes));
    const struct {
        size_t bytes;
        bool mapped;
    } rows[] = {
        {static_cast<size_t>(core::kLargeBlockBytes) / 2, false},  // small blocks stay in the heap
        {704 * 576 * 3 / 2, true},    // one D1 picture
        {1920 * 1080 * 3 / 2, true},  // one 1080p picture
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.mapped, MappedApart(row.bytes)) << row.bytes << " bytes";
}

}  // namespace
