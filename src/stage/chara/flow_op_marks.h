// Which of a character's flows a flow operation would leave exactly as they are, so that
// a "フローの操作" on every other flow, or on a whole letter, visits only the rest.
//
// A flow is marked for an operation when that operation has just left it where a second
// one changes nothing: a restart at its first command with nothing of a run kept (and
// its id marks written), or a "ステージ開始前" flow that the run under way already ran;
// an end, a pause, a resume, a delete or a stop, each once done.  A flow may stand
// where several leave it.  Anything else that touches a marked flow takes its marks off
// first: its step, a start by a trigger, an overlay it starts, another operation that
// changes it, and the per-frame and per-pass resets of the trigger and id marks.  The marks are dropped at once when the character's flows
// are changed, moved or bound again, or when another run of "ステージ開始前" flows begins.
#pragma once
#include <cstddef>
#include <cstdint>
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

// The flow operations that marks are kept for: "開始" (a restart), "終了", "一時停止",
// "再開", "削除" and "永久停止", by the number of the command's operation.
constexpr int kMarkedFlowOps = 6;

class cFlowOpMarks {
 public:
  // Makes the marks those of runs as they stand (layout: the character's count of
  // changes of its flows): false, with no marks, when no run of "ステージ開始前" flows is
  // under way, where operations over many flows are rare and nothing is kept.
  bool Sync(const std::vector<cFlowRun>& runs, unsigned layout);
  // Whether the marks still describe runs (the flows did not change since Sync).
  bool Current(const std::vector<cFlowRun>& runs, unsigned layout) const;
  // Flow i stands where operation op leaves it: op again would change nothing.  Its
  // marks for the others stay (an operation that changed it takes them off first).
  void Mark(int op, size_t i);
  // Anything else touched flow i.
  void Unmark(size_t i) {
    if (i >= m_Any.size() || m_Any[i] == 0) return;
    UnmarkSlow(i);
  }
  void Clear();
  // The first flow at or after flow index i that op would change, of all the flows or of
  // those of the letter; the count of flows when there is none.
  size_t NextUnmarked(int op, size_t i) const { return m_All[op].NextUnset(i); }
  size_t NextUnmarkedOfGroup(int op, int group, size_t i);

  // Tests compare the player's results with and without the marks.
  static void SetInUse(bool bInUse);

 private:
  struct GROUPMARKS {
    std::vector<uint32_t> members;  // flow indices, in order
    cMarkSet marks[kMarkedFlowOps];  // by rank among the members
  };
  void UnmarkSlow(size_t i);
  GROUPMARKS* GroupOf(size_t i);
  GROUPMARKS& Group(int group);

  const cFlowRun* m_pRuns = nullptr;
  size_t m_nRuns = 0;
  unsigned m_nLayout = 0;
  unsigned m_nRun = 0;  // the run of "ステージ開始前" flows the marks were taken in
  cMarkSet m_All[kMarkedFlowOps];
  std::vector<uint8_t> m_Any;  // the operations a flow is marked for, one bit each
  std::vector<uint8_t> m_GroupOf;
  std::vector<uint32_t> m_RankOf;  // rank in its letter's members, once that letter is listed
  std::vector<int> m_GroupSlot;    // by letter: its place in m_Groups, or -1
  std::vector<GROUPMARKS> m_Groups;
};
