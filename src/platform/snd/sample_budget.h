// What the decoded sounds of a game may take together.  One wave is bounded by its
// file, but a table of many rows, each naming a file of its own, could still ask for
// gigabytes: the samples of every sound buffer count while any buffer on them is held
// (duplicates share them and count nothing more), and a buffer that would take the
// total past the limit is not made.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::snd::sample_budget {

// 512 MiB of 16-bit samples: some hour and a half of mono sound at 44,100 frames a
// second, held at once.
constexpr int64_t kMaxBytes = int64_t{512} << 20;

// The limit in force (kMaxBytes unless a test set another).
int64_t Limit();
void SetLimit(int64_t bytes);
// The bytes of the samples held now.
int64_t Held();
// Takes bytes of the budget; false (nothing taken) when they would pass the limit.
bool Take(size_t bytes);
// Gives back what Take took.
void Give(size_t bytes);

}  // namespace plat::snd::sample_budget
