// Where each letter's flows stand among a character's run states, so that a change of
// one letter (an item's "フローの変更" given while the character is not stepping its
// flows) finds that letter's flows without a pass over all the others.  It is built on
// first use and again after the run states were laid out anew (every set-up and every
// binding drops it); a change that leaves every letter where it stood, or only adds
// flows at the end, keeps it.  A copy of a character starts without one.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class cFlowRun;

class cFlowGroupIndex {
 public:
  cFlowGroupIndex() = default;
  cFlowGroupIndex(const cFlowGroupIndex&) {}
  cFlowGroupIndex& operator=(const cFlowGroupIndex&) {
    Drop();
    return *this;
  }

  void Drop() { m_bCurrent = false; }
  // The indices of the run states of letter `group` (not 0), in order.
  const std::vector<int>& Of(const std::vector<cFlowRun>& runs, int8_t group);
  // Whether it holds for `runs` as they stand: taken before a change that may keep it,
  // and given to Keep or Appended after it (bHeld).
  bool Current(const std::vector<cFlowRun>& runs) const;
  // After a change that left every run state's letter where it stood.
  void Keep(const std::vector<cFlowRun>& runs, bool bHeld);
  // After run states were added at the end, from index `from` on.
  void Appended(const std::vector<cFlowRun>& runs, size_t from, bool bHeld);

  // Off: every look-up is a pass over the run states (what benchmarks and tests compare).
  static void SetInUse(bool bInUse) { s_bInUse = bInUse; }

 private:
  void Build(const std::vector<cFlowRun>& runs);

  std::unique_ptr<std::array<std::vector<int>, 256>> m_pAt;
  size_t m_nRuns = 0;
  bool m_bCurrent = false;
  static inline bool s_bInUse = true;
};

// The letter of a run state's flow (0 for one without a flow).
int8_t FlowGroupOf(const cFlowRun& run);
