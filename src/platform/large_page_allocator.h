// An allocator for large, randomly accessed tables.
//
// Blocks of 2 MiB and more are mapped on their own, aligned to 2 MiB, and the
// kernel is asked to back them with huge pages (MADV_HUGEPAGE), so that a
// table of tens of megabytes costs a handful of TLB entries instead of
// thousands: every look-up in a table that size would otherwise also miss the
// TLB. Where the kernel gives no huge pages the block is ordinary memory.
// Smaller blocks come from operator new. Throws std::bad_alloc when no memory
// is left, as std::allocator does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace corvane {

void* map_large_block(size_t bytes);             // throws std::bad_alloc
void unmap_large_block(void* p, size_t bytes);   // `bytes` as given to map_large_block
inline constexpr size_t kLargeBlockBytes = size_t{2} << 20;

template <class T>
struct LargePageAllocator {
  using value_type = T;
  LargePageAllocator() = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    const size_t bytes = n * sizeof(T);
    if (bytes < kLargeBlockBytes) return std::allocator<T>().allocate(n);
    return static_cast<T*>(map_large_block(bytes));
  }
  void deallocate(T* p, size_t n) noexcept {
    const size_t bytes = n * sizeof(T);
    if (bytes < kLargeBlockBytes) return std::allocator<T>().deallocate(p, n);
    unmap_large_block(p, bytes);
  }
  template <class U>
  bool operator==(const LargePageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace corvane
