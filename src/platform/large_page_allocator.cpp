#include "platform/large_page_allocator.h"

#include <sys/mman.h>

#include <cstdint>

namespace corvane {

namespace {

size_t round_up(size_t bytes) { return (bytes + kLargeBlockBytes - 1) & ~(kLargeBlockBytes - 1); }

}  // namespace

void* map_large_block(size_t bytes) {
  if (bytes > SIZE_MAX - 2 * kLargeBlockBytes) throw std::bad_alloc();
  const size_t len = round_up(bytes);
  // Map one block more than needed and give back the parts before and after
  // the first 2 MiB boundary, so the block starts on one.
  const size_t span = len + kLargeBlockBytes;
  void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kLargeBlockBytes - 1) & ~(uintptr_t{kLargeBlockBytes} - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const uintptr_t end = start + span, used_end = aligned + len;
  if (end > used_end) ::munmap(reinterpret_cast<void*>(used_end), end - used_end);
  void* block = reinterpret_cast<void*>(aligned);
  (void)::madvise(block, len, MADV_HUGEPAGE);  // a hint: without it the pages are small
  return block;
}

void unmap_large_block(void* p, size_t bytes) { ::munmap(p, round_up(bytes)); }

}  // namespace corvane
