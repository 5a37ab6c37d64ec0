// Large blocks are mapped on their own at 2 MiB boundaries; small ones come
// from the heap; a hash table on the allocator keeps every entry through its
// growth.
#include "platform/large_page_allocator.h"

#include <gtest/gtest.h>

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace corvane {
namespace {

TEST(LargePageAllocator, LargeBlocksStartOnA2MiBBoundaryAndAreWritable) {
  LargePageAllocator<uint64_t> alloc;
  for (size_t bytes : {kLargeBlockBytes, kLargeBlockBytes + 8, 3 * kLargeBlockBytes - 8, 5 * kLargeBlockBytes}) {
    const size_t n = bytes / sizeof(uint64_t);
    uint64_t* p = alloc.allocate(n);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kLargeBlockBytes, 0u) << bytes;
    std::memset(p, 0xAB, n * sizeof(uint64_t));  // every byte of the block is usable
    EXPECT_EQ(p[n - 1], 0xABABABABABABABABull);
    alloc.deallocate(p, n);
  }
  uint64_t* small = alloc.allocate(3);
  small[2] = 7;
  EXPECT_EQ(small[2], 7u);
  alloc.deallocate(small, 3);
  EXPECT_THROW(alloc.allocate(SIZE_MAX / 4), std::bad_alloc);
}

TEST(LargePageAllocator, HoldsAHashTableThroughItsGrowth) {
  absl::flat_hash_map<uint64_t, uint64_t, absl::Hash<uint64_t>, std::equal_to<uint64_t>,
                      LargePageAllocator<std::pair<const uint64_t, uint64_t>>>
      table;
  for (uint64_t i = 0; i < 400000; ++i) table[i * 2654435761u] = i;
  ASSERT_EQ(table.size(), 400000u);
  for (uint64_t i = 0; i < 400000; i += 997) EXPECT_EQ(table.at(i * 2654435761u), i);
}

}  // namespace
}  // namespace corvane
