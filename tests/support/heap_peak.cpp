/*
 * Keeps a running byte total and its highest value in two process-wide atomics, fed by allocator
 * callbacks that act only on a thread whose flag is up. The constructor zeroes both totals before
 * raising the flag, so a second counter built while one lives resets the first one's numbers.
 * Without the allocator hooks the flag stays down and both totals read 0.
 */
#include "support/heap_peak.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The allocator interface of the address checker's run-time library.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                              void (*onFree)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
int __sanitizer_get_ownership(const volatile void* p);
}
#define PLAYER_HEAP_HOOKS 1
#endif

namespace testing_support {
namespace {
// Only the thread that made the HeapPeak is counted: other tests' threads (streams,
// loaders) allocate meanwhile in the same process.
thread_local bool t_counting = false;
// Drops below 0 when the counting thread frees blocks it got before counting began.
std::atomic<int64_t> s_now{0};
std::atomic<int64_t> s_peak{0};

#ifdef PLAYER_HEAP_HOOKS
void OnMalloc(const volatile void*, size_t size) {
  if (!t_counting) return;
  const int64_t now = s_now.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed) + static_cast<int64_t>(size);
  int64_t peak = s_peak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once the stored peak is at least now.
  while (now > peak && !s_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void OnFree(const volatile void* p) {
  if (!t_counting || !p) return;
  const void* block = const_cast<const void*>(p);
  if (!__sanitizer_get_ownership(block)) return;
  s_now.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(block)), std::memory_order_relaxed);
}

bool InstallHooks() {
  // The static registers the hooks once per process; registering again would count each allocation
  // twice.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return installed;
}
#endif
}  // namespace

bool HeapPeak::Available() {
#ifdef PLAYER_HEAP_HOOKS
  return InstallHooks();
#else
  return false;
#endif
}

HeapPeak::HeapPeak() {
  s_now = 0;
  s_peak = 0;
  if (Available()) t_counting = true;
}

HeapPeak::~HeapPeak() { t_counting = false; }

int64_t HeapPeak::Peak() const { return s_peak.load(); }
int64_t HeapPeak::Now() const { return s_now.load(); }

}  // namespace testing_support
