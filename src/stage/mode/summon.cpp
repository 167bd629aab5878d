// The summon commands: characters, items and blocks put on the stage during play.
#include <algorithm>

#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/records/ed_shot.h"
#include "data/flow/flow_size.h"
#include "stage/chara/chara.h"
#include "stage/chara/chara_flows.h"
#include "stage/chara/hero.h"
#include "stage/chara/stage_lists.h"
#include "stage/collision/hit_kind.h"
#include "stage/grid/stage_grid.h"
#include "stage/hits/hit_shapes.h"
#include "stage/activity/block_conditions.h"
#include "stage/mode/mode_stage.h"
#include "stage/mode/spawn_helpers.h"
#include "stage/object/trunc.h"
#include "stage/solid/solid_list.h"

namespace {
// The summon switches of a command's shot record.
bool NoCarriedItem(const cEdShot& p) { return p.m_cNoCarriedItem != 0; }
bool HasLifeTime(const cEdShot& p) { return p.m_cDistLimit != 0; }
int LifeTenths(const cEdShot& p) { return p.m_sDistance; }
bool RefusesOnHero(const cEdShot& p) { return p.m_cRefuseOnHero != 0; }
bool RefusesOnChara(const cEdShot& p) { return p.m_cRefuseOnChara != 0; }
int CreditParent(const cEdShot& p) { return p.m_cOwnerCredit; }
int8_t ParentFlowGroup(const cEdShot& p) { return static_cast<int8_t>(p.m_cCreditFlowGroup); }

// Tenths of a second to sub-steps.
int LifeSteps(const cEdShot& p) { return LifeTenths(p) * 6 * g_PlayStage.m_nSubSteps; }

// Puts the picture's top-left corner at (x, y).
void PlacePictureAt(cStageObj& obj, double x, double y) {
  obj.m_dX = x + obj.m_nPicOffX;
  obj.m_dY = y + obj.m_nPicOffY;
  obj.m_dRight = obj.m_dX + obj.m_nWidth - 1;
  obj.m_dBottom = obj.m_dY + obj.m_nHeight - 1;
}

// Whether the new block of cell takes part in obj's collisions (any hit kind for its
// block kind) and overlaps its box.  A killing block counts for every object: it stops
// a computer-operated one and kills a player-operated one, so a command that refuses
// on the hero must refuse it too.
bool BlockCovers(cBlockData& cell, cCharaBase& obj, const cDRect& box) {
  if (GetHitKind(cell, obj.m_nBlockKind) == 0) return false;
  return box.IsOverlap(cDRect(obj.m_dX, obj.m_dY, obj.m_dRight, obj.m_dBottom));
}
}  // namespace

cChara* cModeStage::SummonChara(std::list<cCharaBase*>& list, double x, double y, int group, int facing,
                                int /*summonerFacing*/, const cEdShot& params, cCharaData& definition,
                                int* keyCounter, cCharaBase* summoner) {
  cChara* last = nullptr;
  // A summoned character's flows join the stage's as a join's do, so that characters
  // that summon their own row stop at the stage's bounds (the box and the stage's end).
  const size_t joining = UnrolledFlowsCount(definition.m_Flows, kMaxStageFlowCmds);
  const size_t itemCmds = LiveFlowCmds() - cCmdRunCount::Live();
  for (int k = 0; k <= definition.m_cCopies; ++k) {
    if (!JoinedFit(joining, definition.m_Flows.size(), itemCmds + cCmdRunCount::Live(), cFlowRunCount::Live()))
      break;
    cCharaData copy = definition;
    copy.m_cFacing = static_cast<uint8_t>(facing);
    copy.m_cGroup = static_cast<uint8_t>(group);
    if (NoCarriedItem(params)) copy.m_nCarriedItem = -1;
    auto* chara = new cChara;
    chara->Setup(*keyCounter, copy, nullptr, x + 16, y + 16, static_cast<int16_t>(k), nullptr);
    PlacePictureAt(*chara, x, y);
    ShiftByCopyOffset(*chara, copy, k);
    if (!KeepIfInStage(list, chara)) continue;
    if (IsBlocked(*chara)) {
      // Not in a group list yet: out of the list and destroyed.
      if (&list == &g_Charas) solid::NoteCharaLeaving(chara);
      list.pop_back();
      chara->UnlinkRefs();
      delete chara;
      continue;
    }
    chara->SetParent(summoner);
    if (HasLifeTime(params)) chara->m_nLife = LifeSteps(params);
    chara->m_bCreditParent = CreditParent(params);
    chara->m_nParentGroup = ParentFlowGroup(params);
    m_CharaGroups.At(chara->m_nBlockKind).push_back(chara);
    NoteHitShapeChange();
    *keyCounter += 1;
    last = chara;
  }
  return last;
}

cItem* cModeStage::SummonItem(std::list<cItem>& list, double x, double y, int /*summonerFacing*/,
                              const cEdShot& params, cItemData& definition, int* keyCounter) {
  cItem item;
  item.Setup(*keyCounter, definition, 0);
  PlacePictureAt(item, x, y);
  item.m_dX += item.Data().m_sOffsetX;
  item.m_dRight += item.Data().m_sOffsetX;
  item.m_dY += item.Data().m_sOffsetY;
  item.m_dBottom += item.Data().m_sOffsetY;
  if (!item.IsInStage(true)) return nullptr;
  item.ClampX(2);
  item.ClampY(2);
  if (HasLifeTime(params)) item.m_nLife = LifeSteps(params);
  list.push_back(item);
  *keyCounter += 1;
  return &list.back();
}

int cModeStage::IsCellOccupied(cBlockData& cell, int column, int row, const cEdShot& params) {
  const cDRect box(32.0 * column, 32.0 * row, 32.0 * (column + 1) - 0.1, 32.0 * (row + 1) - 0.1);
  for (cCharaBase* hero : g_Heroes) {
    if (hero->m_bRemoved || !BlockCovers(cell, *hero, box)) continue;
    hero->m_nMoveTypeWait = 2;
    if (RefusesOnHero(params)) return 1;
  }
  for (cCharaBase* chara : g_Charas) {
    if (chara->m_bRemoved || !chara->m_bActive || !BlockCovers(cell, *chara, box)) continue;
    chara->m_nMoveTypeWait = 2;
    if (RefusesOnChara(params)) return 1;
  }
  return 0;
}

void cModeStage::SummonBlock(double x, double y, int /*facing*/, const cEdShot& params, cBlockData& definition) {
  const int column = TruncToInt(x + 16.5) >> 5;
  const int row = TruncToInt(y + 16.5) >> 5;
  // A block summoned off the grid (past the stage's margins) has no cell to go into: it
  // is not made.  Indexing the grid with it would take a wrong row's cell or none.
  const int index = ProbeCell(column, row);
  if (index == kOffGridCell) return;
  cBlockData& cell = GridBlock(index);
  if (g_SystemData.m_bCompat637) {
    if (cell.m_cKeep) return;
  } else if (cell.m_sChip != 0 && CheckBlockConditions(cell) && cell.m_cKeep) {
    return;
  }
  // Puts the definition into the cell; false when a covered object refused it.
  auto put = [&]() {
    if (!RefusesOnHero(params) && !RefusesOnChara(params)) {
      cell = definition;
      IsCellOccupied(cell, column, row, params);
      return true;
    }
    const cBlockData old = cell;
    cell = definition;
    if (IsCellOccupied(cell, column, row, params)) {
      cell = old;
      return false;
    }
    return true;
  };
  switch (params.m_cBlockSummonMode) {
    case BLOCKSUMMON_PUT:
      put();
      break;
    case BLOCKSUMMON_ERASE:
      cell = g_CommonPalette.m_Blocks.At(0);
      break;
    case BLOCKSUMMON_TOGGLE: {
      if (std::find(m_ToggledCells.begin(), m_ToggledCells.end(), index) != m_ToggledCells.end()) return;
      bool record = true;
      if (cell.m_sChip != 0 && CheckBlockConditions(cell))
        cell = g_CommonPalette.m_Blocks.At(0);
      else
        record = put();
      if (record) m_ToggledCells.push_back(index);
      break;
    }
    default:
      break;
  }
}
