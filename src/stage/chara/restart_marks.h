// Which of a character's flows a restart would leave exactly as they are, so that a
// "フローの操作" that restarts every other flow, or a whole letter, visits only the rest.
//
// A flow is marked when a restart has just left it at its first command with nothing
// of a run kept (and its id marks written), or when it is a "ステージ開始前" flow that the
// run under way already ran.  Anything else that touches a marked flow takes its mark
// off first: its step, a start by a trigger, an overlay it starts, any other operation
// on it, and the per-frame and per-pass resets of the trigger and id marks.  The marks
// are dropped at once when the character's flows are changed, moved or bound again, or
// when another run of "ステージ開始前" flows begins.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class cFlowRun;

// A set of indices 0 to n-1, with the next index not in it found in a few word reads.
class cMarkSet {
 public:
  void Reset(size_t n);
  size_t size() const { return m_nSize; }
  bool Test(size_t i) const { return i < m_nSize && (m_Words[i >> 6] >> (i & 63) & 1) != 0; }
  void Set(size_t i);
  void Unset(size_t i);
  // The first index at or after i not in the set; size() when there is none.
  size_t NextUnset(size_t i) const;

 private:
  size_t m_nSize = 0;
  std::vector<uint64_t> m_Words;
  std::vector<uint64_t> m_Full;  // one bit per word whose bits are all set
};

class cRestartMarks {
 public:
  // Makes the marks those of runs as they stand (layout: the character's count of
  // changes of its flows): false, with no marks, when no run of "ステージ開始前" flows is
  // under way, where restarts are rare and nothing is kept.
  bool Sync(const std::vector<cFlowRun>& runs, unsigned layout);
  // Whether the marks still describe runs (the flows did not change since Sync).
  bool Current(const std::vector<cFlowRun>& runs, unsigned layout) const;
  void Mark(size_t i);
  void Unmark(size_t i) {
    if (!m_All.Test(i)) return;
    UnmarkSlow(i);
  }
  void Clear();
  // The first unmarked flow at or after flow index i, of all the flows or of those of
  // the letter; the count of flows when there is none.
  size_t NextUnmarked(size_t i) const { return m_All.NextUnset(i); }
  size_t NextUnmarkedOfGroup(int group, size_t i);

  // Tests compare the player's results with and without the marks.
  static void SetInUse(bool bInUse);

 private:
  struct GROUPMARKS {
    std::vector<uint32_t> members;  // flow indices, in order
    cMarkSet marks;                 // by rank among the members
  };
  void UnmarkSlow(size_t i);
  GROUPMARKS& Group(int group);

  const cFlowRun* m_pRuns = nullptr;
  size_t m_nRuns = 0;
  unsigned m_nLayout = 0;
  unsigned m_nRun = 0;  // the run of "ステージ開始前" flows the marks were taken in
  cMarkSet m_All;
  std::vector<uint8_t> m_GroupOf;
  std::vector<uint32_t> m_RankOf;  // rank in its letter's members, once that letter is listed
  std::map<int, GROUPMARKS> m_Groups;
};
