// The set of marked flows finds the next unmarked one across words and across whole
// runs of full words, as a plain list of flags does.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "stage/chara/flow_op_marks.h"

namespace {

size_t NextUnsetOf(const std::vector<bool>& flags, size_t i) {
  while (i < flags.size() && flags[i]) ++i;
  return i < flags.size() ? i : flags.size();
}

TEST(MarkSet, FindsTheNextUnsetIndexAsAListOfFlagsDoes) {
  std::mt19937 rng(7);
  for (size_t n : {0u, 1u, 63u, 64u, 65u, 4095u, 4096u, 4097u, 70000u}) {
    SCOPED_TRACE(n);
    cMarkSet set;
    set.Reset(n);
    std::vector<bool> flags(n, false);
    // Mostly set, in long runs, so that whole words and groups of words fill.
    for (int round = 0; round < 3; ++round) {
      for (size_t i = 0; i < n; ++i) {
        const bool on = rng() % 100 < (round == 0 ? 97u : 50u);
        if (on) {
          set.Set(i);
        } else {
          set.Unset(i);
        }
        flags[i] = on;
      }
      for (size_t k = 0; k < 200 && n > 0; ++k) {
        const size_t i = rng() % (n + 2);
        ASSERT_EQ(set.NextUnset(i), i >= n ? n : NextUnsetOf(flags, i)) << "from " << i;
        if (i < n) ASSERT_EQ(set.Test(i), flags[i]);
      }
      for (size_t i = 0; i < n; ++i) set.Set(i);
      flags.assign(n, true);
      ASSERT_EQ(set.NextUnset(0), n);
    }
  }
}

}  // namespace
