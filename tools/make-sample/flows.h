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
// The castle's guide: a message when the stage starts, a word once the hero comes near.
cSafeVector<cFlow> GuideFlows();
// The boss: walks, fires three fireballs, hops; its defeat shakes the screen and
// clears the stage.
cSafeVector<cFlow> BossFlows();

// Items: a coin (100 points), a heart (one hit point), the goal (clears the stage).
cSafeVector<cFlowCmd> CoinCmds();
cSafeVector<cFlowCmd> HeartCmds();
cSafeVector<cFlowCmd> GoalCmds();
}  // namespace sample
