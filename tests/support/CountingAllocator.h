#pragma once
// Replaces the program's global allocator with one that counts every allocation, for the
// tests and benchmarks that prove a path allocates nothing. Include it in exactly ONE
// source file of a test or benchmark program (the replacement functions are defined here).
// Coroutine frames come from the routine pool's malloc and are not counted.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace testsupport {
inline std::atomic<uint64_t> gHeapAllocations{0};
}  // namespace testsupport

// The replacement pairs malloc with free on purpose; GCC cannot see that both sides are ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  testsupport::gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
