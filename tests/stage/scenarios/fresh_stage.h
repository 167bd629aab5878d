// The play stage record at its defaults for the length of a scenario, and as it was
// afterwards: other tests leave their size settings, areas and palettes in the global
// record, and a scenario's hero and characters take their boxes from it.
#pragma once
#include "data/project/stage_data.h"

namespace scenariotest {

class FreshPlayStage {
 public:
  FreshPlayStage() : m_saved(g_PlayStage) { g_PlayStage = cStageData(); }
  ~FreshPlayStage() { g_PlayStage = m_saved; }
  FreshPlayStage(const FreshPlayStage&) = delete;
  FreshPlayStage& operator=(const FreshPlayStage&) = delete;

 private:
  cStageData m_saved;
};

}  // namespace scenariotest
