/*
 * Counts the sample bytes held by the whole process in one atomic total.
 */
#include "platform/snd/sample_budget.h"

#include <atomic>

namespace plat::snd::sample_budget {
namespace {
std::atomic<int64_t> s_limit{kMaxBytes};
std::atomic<int64_t> s_held{0};
}  // namespace

int64_t Limit() { return s_limit.load(); }
void SetLimit(int64_t bytes) { s_limit.store(bytes); }
int64_t Held() { return s_held.load(); }

bool Take(size_t bytes) {
  const int64_t n = static_cast<int64_t>(bytes);
  int64_t held = s_held.load();
  do {
    // Comparing with a difference keeps held + n from overflowing. A failed exchange reloads held,
    // so the test repeats on the new total.
    if (n > s_limit.load() - held) return false;
  } while (!s_held.compare_exchange_weak(held, held + n));
  return true;
}

void Give(size_t bytes) { s_held.fetch_sub(static_cast<int64_t>(bytes)); }

}  // namespace plat::snd::sample_budget
