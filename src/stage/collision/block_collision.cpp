// Block collision of characters: each test looks at a few cells along one edge of the
// character's box, picks the strongest block there, and pushes the character out to
// the block boundary, lands it, stops its rise, or reports that the block kills it.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "stage/chara/chara_base.h"
#include "stage/collision/hit_kind.h"
#include "stage/grid/stage_grid.h"
#include "stage/object/object_calls.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/trunc.h"

namespace {
// Flying through blocks: no block test applies.
bool PassesBlocks(const cCharaBase& c) { return c.m_bFlying && c.m_nBlockMode == BLOCKMODE_PASS; }
// Flying and killed by any block it touches.
bool DiesOnBlocks(const cCharaBase& c) { return c.m_bFlying && c.m_nBlockMode == BLOCKMODE_DESTROY; }
// Flying and stopped by blocks: tests both sides in a fixed order.
bool StopsAtBlocks(const cCharaBase& c) { return c.m_bFlying && c.m_nBlockMode == BLOCKMODE_STOP; }
bool IsPlayerOperated(const cCharaBase& c) { return c.m_nObjKind != OBJKIND_COMPUTER; }
// A ground character moving up is not landed (unless the old rise-landing rule holds).
bool RisesThrough(const cCharaBase& c) { return !g_SystemData.m_bCompat677 && !c.m_bFlying && c.m_dSpeedY < 0; }

int KindAt(int cell, int blockKind) { return GetHitKind(GridBlock(cell), blockKind); }

// Probe i of an edge chooses over the best one so far.
struct ProbeChoice {
  int cell = 0;
  int kind = -1;
  long long distance = 0;
};

// Probe coordinates are summed in 64 bits: a box whose position is not a number (only
// from broken data) truncates to INT32_MIN and must not overflow.
int ProbeCoord(long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

int cModeStage::GetEdgeBlock(cCharaBase& obj, int x1, int y1, int x2, int y2) {
  const int s = obj.Scale();
  if (s < 0) return 0;
  const int n = s + 1;
  ProbeChoice best;
  if (x1 == x2) {
    const int col = x1 >> 5;
    const int step = obj.m_nBaseHeight - 1;
    for (int i = 0; i < n; ++i) {
      const int cell = ProbeCell(col, ProbeCoord(y1 + static_cast<long long>(i) * step) >> 5);
      const int kind = KindAt(cell, obj.m_nBlockKind);
      if (kind > best.kind) best = {cell, kind, 0};
    }
    return best.cell;
  }
  if (y1 == y2) {
    const int row = y1 >> 5;
    const int step = obj.m_nBaseWidth - 1;
    const long long middle = (static_cast<long long>(x1) + x2) >> 1;
    for (int i = 0; i < n; ++i) {
      const int x = ProbeCoord(x1 + static_cast<long long>(i) * step);
      const int cell = ProbeCell(x >> 5, row);
      const int kind = KindAt(cell, obj.m_nBlockKind);
      const long long distance = std::llabs(x - middle);
      if (kind > best.kind || (kind == best.kind && distance < best.distance)) best = {cell, kind, distance};
    }
    return best.cell;
  }
  return 0;
}

int cModeStage::GetFootBlock(cCharaBase& obj) {
  const int s = obj.Scale();
  const int count = (s & 1) ? s + 2 : s + 1;
  const int left = TruncToInt(obj.m_dX);
  const int right = TruncToInt(obj.m_dRight);
  const int row = TruncToInt(obj.m_dBottom) >> 5;
  const long long middle = (static_cast<long long>(left) + right) >> 1;
  // A scale below 1 (not in valid data) probes the left end alone.
  const int step = count > 1 ? obj.m_nWidth / (count - 1) : 0;
  ProbeChoice best;
  for (int i = 0; i < count; ++i) {
    const int x = i == count - 1 && count > 1 ? right : ProbeCoord(left + static_cast<long long>(i) * step);
    const int cell = ProbeCell(x >> 5, row);
    const int kind = KindAt(cell, obj.m_nBlockKind);
    const long long distance = std::llabs(x - middle);
    if (kind > best.kind || (kind == best.kind && distance < best.distance)) best = {cell, kind, distance};
  }
  return best.cell;
}

int cModeStage::GetCornerBlock(int leftCol, int topRow, int rightCol, int bottomRow, int blockKind) {
  // A corner off the grid (a box the data makes larger than the stage) is an empty cell.
  const int cells[4] = {ProbeCell(leftCol, topRow), ProbeCell(rightCol, topRow), ProbeCell(leftCol, bottomRow),
                        ProbeCell(rightCol, bottomRow)};
  ProbeChoice best;
  for (int cell : cells) {
    const int kind = KindAt(cell, blockKind);
    if (kind > best.kind) best = {cell, kind, 0};
  }
  return best.cell;
}

namespace {
// One side of the box against the blocks along it: the left side (right = false) is
// pushed to the next boundary to the right, a full 32 dots when it lies on one; the
// right side back to the last dot before its cell.
int HitBlockSide(cModeStage& mode, cCharaBase& obj, bool right) {
  if (PassesBlocks(obj)) return 0;
  const int x = TruncToInt(right ? obj.m_dRight : obj.m_dX);
  int k = KindAt(mode.GetEdgeBlock(obj, x, TruncToInt(obj.m_dY), x, TruncToInt(obj.m_dBottom)), obj.m_nBlockKind);
  if (k == BLOCKHIT_DEADLY) {
    if (IsPlayerOperated(obj)) return 2;
    k = BLOCKHIT_SOLID;
  }
  if (k != BLOCKHIT_SOLID) return 0;
  if (DiesOnBlocks(obj)) return 2;
  obj.m_Contact[right ? CONTACT_RIGHT : CONTACT_LEFT] = 1;
  obj.m_dAccelX = 0;
  obj.m_dX += right ? -((x & 31) + 1) : 32 - (x & 31);
  obj.AdjustX();
  obj.m_nWallSide = right ? 1 : 0;
  obj.RaiseTrigger(9);
  obj.RaiseTrigger(10);
  obj.RaiseTrigger(right ? 12 : 11);
  return 0;
}
}  // namespace

int cModeStage::HitBlockLeft(cCharaBase& obj) { return HitBlockSide(*this, obj, false); }

int cModeStage::HitBlockRight(cCharaBase& obj) { return HitBlockSide(*this, obj, true); }

int cModeStage::HitBlockTop(cCharaBase& obj) {
  if (PassesBlocks(obj)) return 0;
  const int y = TruncToInt(obj.m_dY);
  const int k = KindAt(GetEdgeBlock(obj, TruncToInt(obj.m_dX), y, TruncToInt(obj.m_dRight), y), obj.m_nBlockKind);
  if (k == BLOCKHIT_DEADLY && IsPlayerOperated(obj)) return 2;
  if (k != BLOCKHIT_SOLID && k != BLOCKHIT_DEADLY) return 0;
  if (DiesOnBlocks(obj)) return 2;
  obj.HitCeiling();
  return 0;
}

int cModeStage::HitBlockBottom(cCharaBase& obj) {
  if (PassesBlocks(obj)) return 0;
  const int y = TruncToInt(obj.m_dBottom);
  obj.m_pFootBlock = &GridBlock(GetEdgeBlock(obj, TruncToInt(obj.m_dX), y, TruncToInt(obj.m_dRight), y));
  const int k = GetHitKind(*obj.m_pFootBlock, obj.m_nBlockKind);
  if (k == BLOCKHIT_NONE) {
    obj.m_pFootBlock = nullptr;
    if (obj.m_nAirSteps < INT_MAX) ++obj.m_nAirSteps;
    if (obj.m_nAirSteps >= g_PlayStage.m_nAirborneSteps) {
      if (!IsPlayerOperated(obj)) {
        obj.m_bFalling = 1;
      } else if (!obj.m_bOnChara) {
        SetFirstHeroJumpReady();
        obj.m_bFalling = 1;
      }
    }
    return 0;
  }
  if (k == BLOCKHIT_DEADLY) {
    obj.m_pLastFootBlock = obj.m_pFootBlock;
    if (IsPlayerOperated(obj)) return 2;
  }
  if (DiesOnBlocks(obj)) return 2;
  if (RisesThrough(obj)) return 0;
  if (k == BLOCKHIT_SOLID && IsPlayerOperated(obj)) obj.m_pFootBlock = &GridBlock(GetFootBlock(obj));
  obj.m_pLastFootBlock = obj.m_pFootBlock;
  obj.LandOnBlock();
  return 0;
}

int cModeStage::HitBlocksX(cCharaBase& obj) {
  if (PassesBlocks(obj)) return 0;
  const bool rightFirst = StopsAtBlocks(obj) || obj.m_dSpeedX > 0;
  if (rightFirst) {
    if (HitBlockRight(obj) == 2) return 2;
    return HitBlockLeft(obj) == 2 ? 2 : 0;
  }
  if (HitBlockLeft(obj) == 2) return 2;
  return HitBlockRight(obj) == 2 ? 2 : 0;
}

int cModeStage::HitBlocksXBoth(cCharaBase& obj) {
  if (PassesBlocks(obj)) return 0;
  const int right = HitBlockRight(obj);
  const int left = HitBlockLeft(obj);
  return right == 2 || left == 2 ? 2 : 0;
}

int cModeStage::HitBlocksY(cCharaBase& obj) {
  if (PassesBlocks(obj)) return 0;
  obj.m_pFootBlock = nullptr;
  const bool feetFirst = StopsAtBlocks(obj) || obj.m_dSpeedY > 0;
  if (feetFirst) {
    if (HitBlockBottom(obj) == 2) return 2;
    return HitBlockTop(obj) == 2 ? 2 : 0;
  }
  if (HitBlockTop(obj) == 2) return 2;
  return HitBlockBottom(obj) == 2 ? 2 : 0;
}

int cModeStage::HitFeetBoth(cCharaBase& obj) {
  const int y = TruncToInt(obj.m_dBottom);
  cBlockData& block = GridBlock(GetEdgeBlock(obj, TruncToInt(obj.m_dX), y, TruncToInt(obj.m_dRight), y));
  const int k = GetHitKind(block, obj.m_nBlockKind);
  if (k != BLOCKHIT_SOLID && k != BLOCKHIT_DEADLY) return 0;
  auto setFeet = [&] {
    obj.m_pFootBlock = IsPlayerOperated(obj) ? &GridBlock(GetFootBlock(obj)) : &block;
    obj.m_pLastFootBlock = obj.m_pFootBlock;
  };
  if (k == BLOCKHIT_DEADLY) {
    setFeet();
    if (IsPlayerOperated(obj)) return 2;
  }
  if (DiesOnBlocks(obj)) return 2;
  if (RisesThrough(obj)) return -1;
  if (k == BLOCKHIT_SOLID) setFeet();
  obj.LandOnBlock();
  return 0;
}

int cModeStage::HitBlocksYBoth(cCharaBase& obj) {
  if (PassesBlocks(obj)) return 0;
  const int feet = HitFeetBoth(obj);
  if (feet == 2) return 2;
  if (feet == -1) return 0;
  return HitBlockTop(obj);
}

void cModeStage::PushByScreenX(cCharaBase& obj) {
  if (!m_ScrollX.m_bAuto && !obj.m_bFlying) return;
  RefreshScreenRect(obj);
  if (obj.m_rcScreen[0] + obj.m_nPicOffX < 0) {
    obj.m_Contact[CONTACT_LEFT] = 1;
    obj.m_dX = m_ScrollX.m_dPos;
    obj.AdjustX();
  } else if (obj.m_rcScreen[2] - obj.m_nPicOffX + 1 >= kViewWidth) {
    obj.m_Contact[CONTACT_RIGHT] = 1;
    obj.m_dX = m_ScrollX.m_dPos + kViewWidth - obj.m_nWidth - 1;
    obj.AdjustX();
  }
}

int cModeStage::PushByScreenY(cCharaBase& obj) {
  if (!m_ScrollY.m_bAuto && !obj.m_bFlying) return 0;
  RefreshScreenRect(obj);
  if (obj.m_rcScreen[1] + obj.m_nPicOffY < 0) {
    obj.m_Contact[CONTACT_TOP] = 1;
    obj.m_dY = m_ScrollY.m_dPos;
    obj.AdjustY();
    return 0;
  }
  if (obj.m_rcScreen[3] - obj.m_nPicOffY + 1 >= kViewHeight) {
    obj.m_Contact[CONTACT_BOTTOM] = 1;
    obj.m_dY = m_ScrollY.m_dPos + kViewHeight - obj.m_nHeight - 1;
    obj.AdjustY();
    return obj.m_bFlying ? 0 : 2;
  }
  return 0;
}

bool cModeStage::IsBlocked(cCharaBase& obj) {
  if (PassesBlocks(obj)) return false;
  const int cell = GetCornerBlock(obj.m_nLeftCol, obj.m_nTopRow, obj.m_nRightCol, obj.m_nBottomRow, obj.m_nBlockKind);
  if (KindAt(cell, obj.m_nBlockKind) != 0) return true;
  return HitsSolidChara(obj);
}
