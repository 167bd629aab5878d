/*
 * Measures how deep flows nest inside flow commands by walking a list of pending command lists,
 * each paired with its level, and reports a file whose level is over the limit.
 */
#include "nesting.h"

#include <utility>
#include <vector>

#include "kinds.h"

namespace {
// Walks command lists with levels: the flows a command holds lie one level below it.
int Walk(std::vector<std::pair<const cSafeVector<cFlowCmd>*, int>>& todo) {
  int deepest = 0;
  while (!todo.empty()) {
    // Copied, not referenced, because pop_back destroys the element.
    const auto [cmds, level] = todo.back();
    todo.pop_back();
    for (const cFlowCmd& cmd : *cmds) {
      if (cmd.m_Flows.empty()) continue;
      const int inner = level + 1;
      if (inner > deepest) deepest = inner;
      // Stops at the first level past the limit, so the result is at most 17, which
      // RecdumpNestingFits refuses.
      if (deepest > kRecdumpMaxNesting) return deepest;
      for (const cFlow& flow : cmd.m_Flows) todo.emplace_back(&flow.m_Cmds, inner);
    }
  }
  return deepest;
}
}  // namespace

int FlowNesting(const cSafeVector<cFlow>& flows) {
  std::vector<std::pair<const cSafeVector<cFlowCmd>*, int>> todo;
  // Top-level flows start at 0; only flows held by commands add a level.
  for (const cFlow& flow : flows) todo.emplace_back(&flow.m_Cmds, 0);
  return Walk(todo);
}

int CmdNesting(const cSafeVector<cFlowCmd>& cmds) {
  std::vector<std::pair<const cSafeVector<cFlowCmd>*, int>> todo{{&cmds, 0}};
  return Walk(todo);
}

bool RecdumpNestingFits(const char* path, int nesting) {
  if (nesting <= kRecdumpMaxNesting) return true;
  RecdumpProblem(path, "flows nest more than " + std::to_string(kRecdumpMaxNesting) +
                           " levels deep inside flow commands (a game's files nest two at most): the file is damaged "
                           "and is not printed");
  return false;
}
