// The bench_stage binary's operator new and delete: malloc and free, counting the bytes
// allocated, the bytes held (by malloc_usable_size) and their peak, so that a benchmark
// can tell what one call allocates and what it leaves held.  Not in the sanitized build,
// whose own allocator stays in place (the counts are then 0).
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench_stage_support.h"

namespace {
std::atomic<uint64_t> g_allocated{0};
std::atomic<int64_t> g_held{0};
std::atomic<int64_t> g_peak{0};

void Hold(int64_t bytes) {
  const int64_t now = g_held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  int64_t peak = g_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}
}  // namespace

HeapCount HeapNow() {
  return {g_allocated.load(std::memory_order_relaxed), g_held.load(std::memory_order_relaxed),
          g_peak.load(std::memory_order_relaxed)};
}

void ResetHeapPeak() { g_peak.store(g_held.load(std::memory_order_relaxed), std::memory_order_relaxed); }

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  const size_t usable = malloc_usable_size(p);
  g_allocated.fetch_add(usable, std::memory_order_relaxed);
  Hold(static_cast<int64_t>(usable));
  return p;
}

void* operator new[](std::size_t n) { return operator new(n); }

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }

void operator delete(void* p) noexcept {
  if (!p) return;
  Hold(-static_cast<int64_t>(malloc_usable_size(p)));
  std::free(p);
}

void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
#endif
