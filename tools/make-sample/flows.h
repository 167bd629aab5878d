// The flows of the sample's characters and the command lists of its items.  They are
// built apart from the definitions that hold them: the command kind enumerations and
// the definitions' palette enumerations name two different things "PALETTE_COMMON".
#pragma once
#include "data/flow/flow.h"
#include "data/flow/flow_cmd.h"

namespace sample {
// The hero: walks with the direction keys, jumps with button 1 (held longer, higher),
// shoots with button 2 and blinks when hurt.
cSafeVector<cFlow> HeroFlows();
// A beetle that walks and turns at the ends of its platform.
cSafeVector<cFlow> WalkerFlows();
// A bat that zigzags to the left through the air.
cSafeVector<cFlow> FlyerFlows();
// A cannon that fires at the hero every second and a half.
cSafeVector<cFlow> ShooterFlows();
// A stage's opening message, shown for a while above the start banner as play begins.
cFlow OpeningFlow(const char* text);
// The castle's guide: a word once the hero comes near; after the boss's fall the
// screen shakes, the guide speaks the ending and the stage is cleared.
cSafeVector<cFlow> GuideFlows();
// The boss: walks, fires three fireballs, hops; its fall (shown as a burst) tells the
// guide through stage variable 0.
cSafeVector<cFlow> BossFlows();

// Items: a coin (100 points), a heart (one hit point), the goal (clears the stage).
cSafeVector<cFlowCmd> CoinCmds();
cSafeVector<cFlowCmd> HeartCmds();
cSafeVector<cFlowCmd> GoalCmds();
}  // namespace sample
