// "消滅" and "アイテムの取得": characters and shots removed, and an item's effect given
// to the hero.
#include <vector>

#include "data/flow/flow_cmd.h"
#include "data/project/common_palette.h"
#include "data/records/item_data.h"
#include "data/project/stage_data.h"
#include "flow/cmds/record_cmds.h"
#include "flow/cmds/param_at.h"
#include "flow/cmds/target_link.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/hero.h"
#include "stage/mode/mode_stage.h"
#include "stage/shot/shot.h"

namespace {

// These values are what parameter 0 of the command holds, so they must not be renumbered.
enum eVanishWhat {
  VANISH_CHARAS = 0, VANISH_SHOTS = 1, VANISH_CHILDREN = 2, VANISH_OWN_SHOTS = 3, VANISH_CHILDREN_AND_SHOTS = 4,
  VANISH_CHILDREN_DEEP = 5
};

// The walk goes over a copy of the group. KillByCmd only marks the victim or sets its hit points
// to 0, so a character killed here is still in the group afterwards.
void VanishGroupCharas(cCharaBase& actor, int group, bool bOffScreen) {
  for (cCharaBase* r : std::vector<cCharaBase*>(g_pModeStage->m_CharaGroups.At(group).begin(),
                                                g_pModeStage->m_CharaGroups.At(group).end()))
    if (r->m_bActive && (bOffScreen || r->m_bOnScreen)) KillByCmd(*r, actor);
}

// The copy is needed here: outside the group hits RemoveShotByCmd takes the shot out of its group
// list at once, which would invalidate an iterator into that list.
void VanishGroupShots(int group, bool bOffScreen) {
  std::list<cShot*>& list = g_pModeStage->m_ShotGroups.At(group);
  for (cShot* s : std::vector<cShot*>(list.begin(), list.end()))
    if (s->m_bActive && (bOffScreen || s->m_bOnScreen)) RemoveShotByCmd(*s);
}

}  // namespace

// Parameter 0 picks the kind; the group in parameter 1 and the off-screen flag in parameter 2
// matter only to the first two kinds. An unknown kind does nothing.
int CmdVanish(cCharaBase& chara, cFlowCmd& cmd) {
  if (!g_pModeStage) return 0;
  const bool offScreen = ParamAt(cmd, 2) != 0;
  switch (ParamAt(cmd, 0)) {
    case VANISH_CHARAS: VanishGroupCharas(chara, ParamAt(cmd, 1), offScreen); break;
    case VANISH_SHOTS: VanishGroupShots(ParamAt(cmd, 1), offScreen); break;
    case VANISH_CHILDREN: VanishLinkedRec(chara, 0, false); break;
    case VANISH_OWN_SHOTS: RemoveOwnedObjects(chara); break;
    case VANISH_CHILDREN_AND_SHOTS:
      // VanishLinkedRec removes the shots of the children it visits but not those of its starting
      // character, so chara's own shots need this call. The deep kind below leaves them alone.
      RemoveOwnedObjects(chara);
      VanishLinkedRec(chara, 0, true);
      break;
    case VANISH_CHILDREN_DEEP: VanishLinkedRec(chara, 0, true); break;
    default: break;
  }
  return 0;
}

// The first hero receives the effect, whichever character runs the command.
int CmdGetItem(cCharaBase&, cFlowCmd& cmd) {
  cHero* hero = FirstHero();
  if (!g_pModeStage || !hero) return 0;
  // Parameter 0 selects the common palette when 0 and the stage's otherwise; parameter 1 is the
  // index into it.
  cSafeVector<cItemData>& palette = ParamAt(cmd, 0) == 0 ? g_CommonPalette.m_Items : g_PlayStage.m_ItemPalette;
  cItemData& item = palette.At(ParamAt(cmd, 1));
  // A list that does nothing keeps an end asked for earlier in the step (a boss's clear).
  if (const int result = hero->RunItemCmds(item.m_Cmds)) g_pModeStage->m_nEndRequest = result;
  return 0;
}
