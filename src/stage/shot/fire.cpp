// Firing and summoning: the volleys of a shot command, the one pass of a summon, the
// six formation spawners, aiming and the creation of each object.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "data/records/ed_shot.h"
#include "flow/run/flow_run.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/object/object_calls.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/motion.h"
#include "stage/object/trunc.h"
#include "stage/shot/formation.h"

namespace {
constexpr double kRad = 0.017453292519943278;
constexpr double kDeg = 57.29577951308232;

cCharaBase* HeroOne() { return g_Heroes.empty() ? nullptr : g_Heroes[0]; }

// The lightning and surround target: 0 the owner's target of the aim slot, 1 the
// hero, 2 the owner; null fires nothing.
cCharaBase* FormationTarget(FORMATION& f) {
  // The surround and the lightning give up when this is null, which also happens when the aim slot
  // holds no target or the stage has no hero.
  switch (f.def.m_cFormCenter) {
    case SHOTTARGET_TARGET: return f.owner.m_Targets.At(f.def.m_cAimTarget);
    case SHOTTARGET_HERO: return HeroOne();
    case SHOTTARGET_SELF: return &f.owner;
    default: return nullptr;
  }
}

void AngleVelocity(SHOTPLACE& p, double degrees) {
  // Angle 0 points left and y grows downward, hence both minus signs: at speed 4, 0 degrees gives
  // (-4, 0) and 90 degrees gives (0, -4), straight up.
  const double a = degrees * kRad;
  p.dVX = p.dSpeed * -std::cos(a);
  p.dVY = p.dSpeed * -std::sin(a);
}

// Aiming needs the angled placement even at angle 0, because that is where the line formations
// look up the target.
bool Angled(const FORMATION& f) { return f.p.nAngle != 0 || f.def.m_cAim; }

void SpawnLine(FORMATION& f) {
  SHOTPLACE& p = f.p;
  // Needs the start, the steps and the velocity from a placement call made before. The velocity is
  // shared by the whole line; just the position moves between objects.
  p.nX = p.nStartX;
  p.nY = p.nStartY;
  for (int i = 0; i < f.def.m_cCount; ++i) {
    SpawnOneShot(f);
    p.nX += p.nStepX;
    p.nY += p.nStepY;
  }
}

void SpawnStraightA(FORMATION& f) {
  if (Angled(f))
    PlaceStraightAAngled(f);
  else
    PlaceStraightA(f);
  SpawnLine(f);
}

void SpawnStraightB(FORMATION& f) {
  if (Angled(f))
    PlaceStraightBAngled(f);
  else
    PlaceStraightB(f);
  SpawnLine(f);
}

void SpawnSpread(FORMATION& f) {
  SHOTPLACE& p = f.p;
  if (Angled(f))
    PlaceSpreadAngled(f);
  else
    PlaceSpread(f);
  p.nX = p.nStartX;
  p.nY = p.nStartY;
  const int n = f.def.m_cCount;
  if (n <= 0) return;
  // Aimed from the centre of the first object, so the placement has to be done already. It also
  // has to come before the loop, since AimAngle may change the dSpeed that AngleVelocity reads.
  const double b =
      f.def.m_cAim ? AimAngle(f, p.nStartX + (p.nW >> 1), p.nStartY + (p.nH >> 1)) : DirBaseAngle(p.nDir);
  const double step = f.def.m_sFormParam[0];
  // The fan is centred on the base angle. With a step of 10, three objects get m = 1 and the
  // angles -10, 0 and 10; four get m = 1.5 and -15, -5, 5 and 15.
  const double m = (n & 1) ? (n >> 1) : (n >> 1) - 0.5;
  const double a0 = b + p.nAngle - step * m;
  for (int i = 0; i < n; ++i) {
    AngleVelocity(p, a0 + i * step);
    SpawnOneShot(f);
  }
}

void SpawnLightning(FORMATION& f) {
  SHOTPLACE& p = f.p;
  cCharaBase* target = FormationTarget(f);
  if (!target) return;
  if (p.nAngle == 0)
    PlaceLightning(f, *target);
  else
    PlaceLightningAngled(f, *target);
  p.nX = p.nStartX;
  p.nY = p.nStartY;
  const int rows = f.def.m_sFormParam[1];
  for (int i = 0; i < f.def.m_cCount; ++i) {
    // The rows advance a copy of the placement, so p still holds the origin of the column when the
    // next one is stepped to. FORMATION refers to its placement by reference, which is why the
    // copy needs its own pass object. Three columns of two rows make six objects.
    SHOTPLACE column = p;
    FORMATION rowPass{f.pShots, f.owner, f.run, f.def, column, f.nCmdKind, f.nShotLimit};
    for (int r = 0; r < rows; ++r) {
      SpawnOneShot(rowPass);
      column.nX += column.nRowStepX;
      column.nY += column.nRowStepY;
    }
    p.nX += p.nStepX;
    p.nY += p.nStepY;
  }
}

void SpawnExplosion(FORMATION& f) {
  SHOTPLACE& p = f.p;
  PlaceAtOwnerCentre(f);
  p.nX = p.nStartX;
  p.nY = p.nStartY;
  const int n = f.def.m_cCount;
  const double a0 = DirBaseAngle(p.nDir) + p.nAngle;
  for (int i = 0; i < n; ++i) {
    // Spreads the full circle evenly: four objects fly at a0, a0 + 90, a0 + 180 and a0 + 270. With
    // a count of 0 the loop body, and with it the division, is not reached.
    AngleVelocity(p, a0 + i * (360.0 / n));
    SpawnOneShot(f);
  }
}

void SpawnSurround(FORMATION& f) {
  SHOTPLACE& p = f.p;
  cCharaBase* t = FormationTarget(f);
  if (!t) return;
  const int n = f.def.m_cCount;
  // The radius is given in units of 16 dots, so a parameter of 4 puts the ring 64 dots from the
  // target's centre.
  const double r = f.def.m_sFormParam[0] * 16;
  const double sx = g_pModeStage->m_ScrollX.m_dPos, sy = g_pModeStage->m_ScrollY.m_dPos;
  const int cx = TruncToInt(t->m_rcScreen[0] + (t->m_nPicW >> 1) + sx - (p.nW >> 1) + p.nOffX);
  const int cy = TruncToInt(t->m_rcScreen[1] + (t->m_nPicH >> 1) + sy - (p.nH >> 1) + p.nOffY);
  const double a0 = DirBaseAngle(p.nDir) + p.nAngle;
  for (int i = 0; i < n; ++i) {
    // The position uses plus cosine and sine and the velocity minus, so with a positive speed the
    // objects close in on the target. At a = 0 and radius 64 the object starts 64 dots to the
    // right and flies left.
    const double a = (a0 + i * (360.0 / n)) * kRad;
    p.nX = cx + TruncToInt(std::cos(a) * r + 0.5);
    p.nY = cy + TruncToInt(std::sin(a) * r + 0.5);
    p.dVX = p.dSpeed * -std::cos(a);
    p.dVY = p.dSpeed * -std::sin(a);
    SpawnOneShot(f);
  }
}

template <typename T>
T* PaletteRow(int source, int index, cSafeVector<T>& common, cSafeVector<T>& stage) {
  cSafeVector<T>& list = source == 0 ? common : stage;
  // A number outside the list gives null, and the summon functions then drop the command before
  // anything is counted or placed.
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return &list[index];
}

// The placement every summon starts from.
void BeginSummon(FORMATION& f, int size) {
  SHOTPLACE& p = f.p;
  p.nW = p.nH = size;
  p.nDir = ResolveShotDir(f.owner, f.def.m_cDir);
  p.dSpeed = 1.0;
  p.nAngle = 0;
  p.nRange = 0;
  // The placements measure from the owner's screen rectangle, so it is brought up to date before
  // any spawner runs.
  RefreshScreenRect(f.owner);
}

// The objects one summon asks for: a place for each of the formation's objects (a
// column of rows for the lightning), perPlace at each (a character with its copies).
size_t SummonAsked(const cEdShot& def, size_t perPlace) {
  size_t places = def.m_cCount;
  // Negative row counts become 0 before the cast, which would otherwise turn them into a huge
  // size. Four columns of three rows with two copies each ask for 4 * 3 * 3 = 36 objects.
  if (def.m_cFormation == FORMATION_LIGHTNING) places *= static_cast<size_t>(std::max<int>(0, def.m_sFormParam[1]));
  return places * perPlace;
}

// What the summons of this frame asked for: characters summoned into a block are removed
// at once, so the stage's bounds never see them, and each command could make a firing's
// worth again.
size_t g_summonedThisStep = 0;
// What every summon asked for since the start (read by the tools' watchdog).
std::atomic<uint64_t> g_summonsAsked{0};

// Whether a summon that asks for this many objects is made: no more than one firing
// makes shots, in one summon and in all the summons of a frame; else the out-of-memory
// box (once) and the stage ends, as at the stage's bounds on flows.
bool SummonFits(size_t asked) {
  // The sum grows by nothing but amounts that passed this test, so it stays at or below the limit
  // and the unsigned subtraction cannot wrap. A summon is counted whole or refused whole.
  if (asked <= kMaxShotsPerFiring - g_summonedThisStep) {
    g_summonedThisStep += asked;
    g_summonsAsked.fetch_add(asked, std::memory_order_relaxed);
    return true;
  }
  // Setting m_bQuit is what keeps the box from coming up again for later refusals.
  if (g_pModeStage && !g_pModeStage->m_bQuit) {
    OutOfMemory();
    g_pModeStage->m_bQuit = 1;
  }
  return false;
}

}  // namespace

// Has to run once a frame before the summons; without it the sum would keep growing until summons
// were refused.
void StartSummonStep() { g_summonedThisStep = 0; }
uint64_t SummonsAsked() { return g_summonsAsked.load(std::memory_order_relaxed); }

namespace {
void EndSummon(FORMATION& f) {
  SHOTPLACE& p = f.p;
  p.nClone = 0;
  // A summon makes a single pass, as clone 0. The offsets must be set before RunSpawner, because
  // the placement functions add them to the start.
  p.nOffX = f.def.GetOffsetX(0, f.owner.m_nDir);
  p.nOffY = f.def.GetOffsetY(0, f.owner.m_nDir);
  RunSpawner(f);
}
}  // namespace

double DirBaseAngle(int code) {
  switch (code) {
    case 3: return 180;
    case 6: return 90;
    case 7: return 270;
    case 8: return 45;
    case 9: return 315;
    case 10: return 135;
    case 11: return 225;
    // Code 2, left, ends up here too, since 0 degrees points left.
    default: return 0;
  }
}

int ResolveShotDir(const cCharaBase& owner, int kind) {
  // Facing 1 is right. Kinds 0 and 1 give the facing side and its opposite; kinds 4 and 5 give up
  // and down for an owner facing left, swapped for one facing right.
  const bool right = owner.m_nDir == 1;
  switch (kind) {
    case 0: return right ? 3 : 2;
    case 1: return right ? 2 : 3;
    case 4: return right ? 7 : 6;
    case 5: return right ? 6 : 7;
    case 12: {
      static constexpr int kInputDir[9] = {0, 2, 3, 6, 7, 8, 9, 10, 11};
      // Kind 12 takes the start direction of the current flow run: slot 3, for example, gives code
      // 6, up. Without a run, or with a slot outside 1 to 8, the owner's facing decides.
      const int slot = g_pModeStage && g_pModeStage->m_pCurFlowRun ? g_pModeStage->m_pCurFlowRun->m_nStartDir : 0;
      if (slot >= 1 && slot <= 8) return kInputDir[slot];
      return right ? 3 : 2;
    }
    // The remaining kinds are passed on unchanged as absolute codes.
    default: return kind;
  }
}

int AimAngle(FORMATION& f, int x, int y) {
  cCharaBase* t = f.owner.m_Targets.At(f.def.m_cAimTarget);
  // Without a target the shot goes the way the owner faces.
  if (!t) return f.owner.m_nDir == 1 ? 180 : 0;
  const double sx = g_pModeStage->m_ScrollX.m_dPos, sy = g_pModeStage->m_ScrollY.m_dPos;
  const bool scrolling = ScrollMovingSpeedX() != 0 || ScrollMovingSpeedY() != 0;
  if (scrolling && !f.def.m_cScrollCarried && t->m_bScrollSync) {
    cShot probe;
    // A throwaway shot that is never added to a list; it exists to run CalcHomingSpeed with this
    // definition and placement.
    probe.Init(0, &f.owner, kShotCmdKind, f.def, f.p);
    const double n = g_PlayStage.m_dSubSteps;
    // Speeds are stored in tenths and the probe works in substeps: speed 20 plus 5 for each of 2
    // clones is 3.0 a frame, or 1.5 with two substeps.
    const double v = (f.def.m_sSpeed + f.def.m_sSpeedClone * f.p.nClone) * 0.1 / n;
    double vx = 0, vy = 0;
    int facing = 0;
    probe.CalcHomingSpeed(vx, vy, facing, t, x - TruncToInt(sx), y - TruncToInt(sy), PicCentreX(*t),
                          PicCentreY(*t), v, 0, 1, 0);
    // Multiplying by n turns the result back into speed per frame. This overwrites the dSpeed of
    // the placement, so a caller must read dSpeed after aiming.
    f.p.dSpeed = std::sqrt(vx * vx + vy * vy) * n;
    return TruncToInt(std::atan2(vy, vx) * kDeg + 180);
  }
  const double dx = TruncToInt(sx) + (t->m_nPicW >> 1) + t->m_rcScreen[0] - x;
  const double dy = TruncToInt(sy) + (t->m_nPicH >> 1) + t->m_rcScreen[1] - y;
  // atan2 measures from the right while angle 0 here points left, hence the 180. The 0.5 rounds to
  // the nearest degree: a target straight above gives -90 + 180.5 = 90.5, so 90.
  return TruncToInt(std::atan2(dy, dx) * kDeg + 180 + 0.5);
}

void RunSpawner(FORMATION& f) {
  switch (f.def.m_cFormation) {
    case FORMATION_STRAIGHT_A: SpawnStraightA(f); break;
    case FORMATION_STRAIGHT_B: SpawnStraightB(f); break;
    case FORMATION_SPREAD: SpawnSpread(f); break;
    case FORMATION_LIGHTNING: SpawnLightning(f); break;
    case FORMATION_BURST: SpawnExplosion(f); break;
    case FORMATION_SURROUND: SpawnSurround(f); break;
    default: break;  // no such formation: nothing is made
  }
}

void SpawnOneShot(FORMATION& f) {
  cModeStage& m = *g_pModeStage;
  SHOTPLACE& p = f.p;
  const cEdShot& def = f.def;
  const int facing = f.owner.m_nDir;
  switch (f.nCmdKind) {
    case kShotCmdKind: {
      // Tested for each object, so a formation that reaches the limit midway keeps the shots it
      // has made and drops the rest.
      if (!f.pShots || f.pShots->size() >= f.nShotLimit) return;
      cShot local;
      local.Init(m.m_nShotSerial, &f.owner, kShotCmdKind, def, p);
      // The links below need the address of the shot held in the list, not of the local one, so
      // they go through the returned reference.
      cShot& shot = AddShot(*f.pShots, local);
      ++m.m_nShotSerial;
      // Just these two movements keep a target and register with it; for the others the pointer is
      // cleared, so no shot holds a target that has no link back to it.
      const int move = shot.m_Def.m_cMovement;
      if (move == SHOTMOVE_AIM_TARGET || move == SHOTMOVE_HOME_TARGET) {
        if (shot.m_pTarget) AddShotLink(*shot.m_pTarget, &shot, 0);
      } else {
        shot.m_pTarget = nullptr;
      }
      AddShotLink(f.owner, &shot, 4);
      return;
    }
    case kBlockCmdKind: {
      cBlockData& row = def.m_cSummonPalette == 0 ? g_CommonPalette.m_Blocks.At(def.m_sSummonNo)
                                                  : g_PlayStage.m_BlockPalette.At(def.m_sSummonNo);
      m.SummonBlock(p.nX, p.nY, facing, def, row);
      return;
    }
    case kCharaCmdKind: {
      // The character may look the other way, but the summoner's facing is still passed along
      // separately.
      const int dir = def.m_cFaceOpposite ? (facing ? 0 : 1) : facing;
      cCharaData& row = def.m_cSummonPalette == 0 ? g_CommonPalette.m_Charas.At(def.m_sSummonNo)
                                                  : g_PlayStage.m_CharaPalette.At(def.m_sSummonNo);
      // The group comes from the palette row unless the side rule replaces it with the summoner's
      // or with the number in the definition.
      int group = row.m_cGroup;
      if (def.m_cSideRule == PALETTERULE_SUMMONER) group = f.owner.m_Data.m_cGroup;
      if (def.m_cSideRule == PALETTERULE_NUMBER) group = def.m_cSide;
      m.SummonChara(g_Charas, p.nX, p.nY, group, dir, facing, def, row, &m.m_nCharaSerial, &f.owner);
      return;
    }
    case kItemCmdKind: {
      cItemData& row = def.m_cSummonPalette == 0 ? g_CommonPalette.m_Items.At(def.m_sSummonNo)
                                                 : g_PlayStage.m_ItemPalette.At(def.m_sSummonNo);
      m.SummonItem(g_Items, p.nX, p.nY, facing, def, row, &m.m_nItemSerial);
      return;
    }
    default: return;
  }
}

void FireShot(std::list<cShot>& shots, cCharaBase& owner, cCmdRun& run, const cEdShot& def) {
  SHOTPLACE p;
  // The limit counts from the present size of the list, so one firing, with all its clones, adds
  // at most kMaxShotsPerFiring shots.
  FORMATION f{&shots, owner, run, def, p, kShotCmdKind, shots.size() + kMaxShotsPerFiring};
  p.nW = p.nH = def.m_cScale * 16;
  p.nDir = ResolveShotDir(owner, def.m_cDir);
  // Aimed shots measure between screen rectangles: fresh ones for the owner and for the
  // targets of either kind of owner.
  if (owner.m_nObjKind == 1) owner.UpdateScreenRect();
  cCharaBase* aim = owner.m_Targets.At(def.m_cAimTarget);
  cCharaBase* target = owner.m_Targets.At(def.m_cSecondTarget);
  if (aim && aim->m_nObjKind == 1) aim->UpdateScreenRect();
  if (target && target != aim && target->m_nObjKind == 1) target->UpdateScreenRect();
  p.dSpeed = def.m_sSpeed * 0.1;
  const double speedStep = def.m_sSpeedClone * 0.1;
  const bool mirror = def.m_cMirrorAngle && owner.m_nDir == 1;
  const int s = def.m_sSpread;
  // The mirror comes first and the random spread after it: for an owner facing right 30 becomes
  // 330, and a spread of 5 then gives 325 to 335. Each call rolls anew, so each clone gets its own
  // deviation.
  auto angleOf = [&](int a) { return (mirror ? 360 - a : a) + (s != 0 ? Random(-s, s) : 0); };
  p.nAngle = angleOf(def.m_sAngle);
  p.nRange = def.m_sDistance;
  p.nLife = def.m_sLife;
  // The original counts as pass 0, so 2 clones make three passes.
  for (int i = 0; i <= def.m_cClones; ++i) {
    p.nClone = static_cast<int16_t>(i);
    p.nOffX = def.GetOffsetX(i, owner.m_nDir);
    p.nOffY = def.GetOffsetY(i, owner.m_nDir);
    RunSpawner(f);
    p.dSpeed += speedStep;
    // Worked out from the definition each time, unlike speed, range and life, which add up. Adding
    // to the last angle would pile up the random parts and mix mirrored with unmirrored values.
    // Angle 10 with 15 per clone gives 10, 25, 40.
    p.nAngle = angleOf(def.m_sAngle + def.m_sAngleClone * (i + 1));
    p.nRange += def.m_sDistanceClone;
    p.nLife += def.m_sLifeClone;
  }
}

void SummonChara(cCharaBase& owner, cCmdRun& run, const cEdShot& def) {
  cCharaData* row =
      PaletteRow(def.m_cSummonPalette, def.m_sSummonNo, g_CommonPalette.m_Charas, g_PlayStage.m_CharaPalette);
  if (!row || row->m_cSide != 1) return;  // a hero row is never summoned
  // Each place makes the character plus its copies. The test charges the frame's sum, so it stands
  // after the row checks.
  if (!SummonFits(SummonAsked(def, size_t{row->m_cCopies} + 1))) return;
  SHOTPLACE p;
  FORMATION f{nullptr, owner, run, def, p, kCharaCmdKind};
  BeginSummon(f, row->m_cScale * 32);
  EndSummon(f);
}

void SummonItem(cCharaBase& owner, cCmdRun& run, const cEdShot& def) {
  cItemData* row =
      PaletteRow(def.m_cSummonPalette, def.m_sSummonNo, g_CommonPalette.m_Items, g_PlayStage.m_ItemPalette);
  // The order matters: a missing row ends the test before SummonFits can count anything.
  if (!row || !SummonFits(SummonAsked(def, 1))) return;
  SHOTPLACE p;
  FORMATION f{nullptr, owner, run, def, p, kItemCmdKind};
  BeginSummon(f, row->m_cScale * 32);
  EndSummon(f);
}

void SummonBlock(cCharaBase& owner, cCmdRun& run, const cEdShot& def) {
  cBlockData* row =
      PaletteRow(def.m_cSummonPalette, def.m_sSummonNo, g_CommonPalette.m_Blocks, g_PlayStage.m_BlockPalette);
  if (!row) return;
  SHOTPLACE p;
  FORMATION f{nullptr, owner, run, def, p, kBlockCmdKind};
  BeginSummon(f, 32);
  // Emptied before the pass, so the cells noted by an earlier toggle summon do not carry over into
  // this one.
  if (def.m_cBlockSummonMode == BLOCKSUMMON_TOGGLE) g_pModeStage->m_ToggledCells.clear();
  EndSummon(f);
}
