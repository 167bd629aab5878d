// "ターゲットの設定" and "ステータスの操作2": a target slot filled by a search, and a
// status flag of a character or an automatic scroll of the stage switched.
#include <list>

#include "data/flow/flow_cmd.h"
#include "data/project/stage_data.h"
#include "flow/cmds/record_cmds.h"
#include "flow/cmds/param_at.h"
#include "flow/cmds/target_link.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/hero.h"
#include "stage/chara/stage_lists.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/targeting.h"

namespace {

constexpr int kGroups = 8;

// Choices 8 and 9 have no name here; they are the slots between TGT_SLOT1 and TGT_SLOT4 and are
// caught by the range test in FindTarget.
enum eTargetChoice {
  TGT_HERO = 0, TGT_SELF = 1, TGT_NEAREST = 2, TGT_BY_ID = 3, TGT_PARENT = 4, TGT_NEWEST_CHILD = 5,
  TGT_CHILD = 6, TGT_SLOT1 = 7, TGT_SLOT4 = 10
};

// The search filters of parameters 5 to 14.
struct cTargetSearch {
  // The ID is cut to 8 bits and the variable number to 16, so an ID parameter of 300 searches for
  // 44. The key is that of the character running the command, handed to each search together with
  // its switch keySw.
  cTargetSearch(const cCharaBase& c, const cFlowCmd& cmd)
      : key(c.m_nKey), keySw(ParamAt(cmd, 5)), inv1(ParamAt(cmd, 6)), inv2(ParamAt(cmd, 7)), block(ParamAt(cmd, 8)), idSw(ParamAt(cmd, 9)),
        id(static_cast<int8_t>(ParamAt(cmd, 10))), varSw(ParamAt(cmd, 11)), var(static_cast<int16_t>(ParamAt(cmd, 12))),
        value(ParamAt(cmd, 13)), op(ParamAt(cmd, 14)) {}
  cCharaBase* Nearest(int x, int y, std::list<cCharaBase*>& list, int range) const {
    return FindNearestChara(x, y, list, range, idSw, id, varSw, var, value, op, keySw, inv1, inv2, block, key);
  }
  cCharaBase* First(std::list<cCharaBase*>& list) const {
    return FindChara(list, idSw, id, varSw, var, value, op, keySw, inv1, inv2, block, key);
  }
  cCharaBase* Child(cSafeVector<CHARALINK>& links) const {
    return FindChild(links, kParentLinkSlot, idSw, id, varSw, var, value, op, keySw, inv1, inv2, block, key);
  }
  int key, keySw, inv1, inv2, block, idSw;
  int8_t id;
  int varSw;
  int16_t var;
  int value, op;
};

// Returns null when nothing fits, so callers must expect it. The filters are read for each choice
// but used only by the nearest, by-ID and child searches.
cCharaBase* FindTarget(cCharaBase& c, const cFlowCmd& cmd) {
  const cTargetSearch f(c, cmd);
  cSafeVector<std::list<cCharaBase*>>& groups = g_pModeStage->m_CharaGroups;
  const int choice = ParamAt(cmd, 1);
  const int group = ParamAt(cmd, 2);
  const bool all = ParamAt(cmd, 3) != 0;
  switch (choice) {
    // Testing for an empty list first gives null without the bad index report that At(0) would
    // make.
    case TGT_HERO: return g_Heroes.empty() ? nullptr : g_Heroes.At(0);
    case TGT_SELF: return &c;
    case TGT_NEAREST: {
      const int x = c.m_rcScreen[0] + (c.m_nPicW >> 1);
      const int y = c.m_rcScreen[1] + (c.m_nPicH >> 1);
      const int range = ParamAt(cmd, 4);
      if (!all) return f.Nearest(x, y, groups.At(group), range);
      // Two rounds: the nearest match of each group is collected, then the same search picks among
      // those few. If two groups offer characters 90 and 40 dots away, the second round returns
      // the one at 40.
      std::list<cCharaBase*> found;
      for (int g = 0; g < kGroups && g < static_cast<int>(groups.size()); ++g)
        if (cCharaBase* r = f.Nearest(x, y, groups[g], range)) found.push_back(r);
      return found.empty() ? nullptr : f.Nearest(x, y, found, range);
    }
    case TGT_BY_ID:
      if (!all) return f.First(groups.At(group));
      // Groups are tried in index order and the first match wins, so a match in group 1 hides one
      // in group 3, whatever their distances.
      for (int g = 0; g < kGroups && g < static_cast<int>(groups.size()); ++g)
        if (!groups[g].empty())
          if (cCharaBase* r = f.First(groups[g])) return r;
      return nullptr;
    case TGT_PARENT: return c.m_pParent;
    case TGT_NEWEST_CHILD:
      // Walks the links from the last to the first, passing over links of other slots and those
      // without a holder.
      for (auto it = c.m_BackLinks.rbegin(); it != c.m_BackLinks.rend(); ++it)
        if (it->nSlot == kParentLinkSlot && it->pHolder) return it->pHolder;
      return nullptr;
    case TGT_CHILD: return f.Child(c.m_BackLinks);
    default:
      // Choice 7 reads index 0 and choice 10 reads index 3.
      if (choice >= TGT_SLOT1 && choice <= TGT_SLOT4) return c.m_Targets.At(choice - TGT_SLOT1);
      return nullptr;
  }
}

enum eStatusFlag2 {
  FLAG2_VANISH = 0, FLAG2_TRANSPARENT = 1, FLAG2_FIXED_DIR = 2, FLAG2_FLYING = 3, FLAG2_INVINCIBLE = 4,
  FLAG2_GIANT = 5, FLAG2_SCROLL_SYNC = 6
};
constexpr int kObjectSystem = 5;

// Writes the play record and the running scroll together so that the two agree. An axis other than
// 0 is taken as Y; the caller lets only 0 and 1 through.
void SetAutoScrollSwitch(int axis, int v) {
  if (axis == 0) {
    g_PlayStage.m_nScrollModeX = v;
    g_pModeStage->m_ScrollX.SetAutoScroll(v, g_PlayStage.m_nAutoScrollX);
  } else {
    g_PlayStage.m_nScrollModeY = v;
    g_pModeStage->m_ScrollY.SetAutoScroll(v, g_PlayStage.m_nAutoScrollY);
  }
}

}  // namespace

int CmdSetTarget(cCharaBase& chara, cFlowCmd& cmd) {
  if (!g_pModeStage) return 0;
  cCharaBase* t = FindTarget(chara, cmd);
  const int none = ParamAt(cmd, 15);
  // A search that found nothing still reaches LinkTarget, with a null target. Parameter 15 only
  // says how: values other than 0 and 1 leave the slot as it was.
  if (none == 0 || none == 1) LinkTarget(chara, ParamAt(cmd, 0), t, none == 0);
  return 0;
}

int CmdStatusOp2(cCharaBase& chara, cFlowCmd& cmd) {
  if (!g_pModeStage) return 0;
  const int object = ParamAt(cmd, 0), flag = ParamAt(cmd, 1), v = ParamAt(cmd, 2);
  if (object == kObjectSystem) {
    if (flag == 0 || flag == 1) SetAutoScrollSwitch(flag, v);
    return 0;
  }
  // Objects from 1 up to kTargetSlots pick a target slot, which may be empty. Other numbers fall
  // back to the character itself, including bad ones, so the range test on the next line has to
  // stay ahead of any change to q.
  cCharaBase* q = object >= 1 && object <= kTargetSlots ? chara.m_Targets.At(object - 1) : &chara;
  if (!q || object < 0 || object > kObjectSystem) return 0;
  cCharaData& d = q->m_Data;
  switch (flag) {
    case FLAG2_VANISH: KillByCmd(*q, chara); break;
    case FLAG2_TRANSPARENT: d.m_cTransparent = static_cast<uint8_t>(v); break;
    case FLAG2_FIXED_DIR: d.m_cFacingSwitch = static_cast<uint8_t>(v); break;
    case FLAG2_FLYING:
      if (q->m_nObjKind == OBJKIND_PLAYER)
        if (cHero* h = FirstHero()) h->ChangeMoveType(v, true);
      break;
    case FLAG2_INVINCIBLE: d.m_cInvincible = static_cast<uint8_t>(v); break;
    case FLAG2_GIANT:
      // SetScale is given the old scale as well as the new one, so it must run before m_cScale is
      // overwritten.
      q->SetScale(v, d.m_cScale);
      d.m_cScale = static_cast<int8_t>(v);
      if (q->m_nObjKind == OBJKIND_PLAYER)
        if (cHero* h = FirstHero()) h->UpdateRectList();
      break;
    case FLAG2_SCROLL_SYNC:
      d.m_cScrollSync = static_cast<uint8_t>(v);
      // Masked to match the byte stored above: a value of 256 gives 0 in both places.
      q->m_bScrollSync = v & 0xff;
      break;
    default: break;
  }
  return 0;
}
