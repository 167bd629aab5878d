// The shot object: set-up from a shot definition, the per-sub-step update, the block
// test and the two list operations.
#include "stage/shot/shot.h"

#include <algorithm>
#include <cmath>

#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "foundation/log.h"
#include "foundation/sat_math.h"
#include "stage/chara/chara_base.h"
#include "stage/collision/hit_kind.h"
#include "stage/grid/stage_grid.h"
#include "stage/hits/hit_shapes.h"
#include "stage/object/object_calls.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/motion.h"
#include "stage/object/trunc.h"

namespace {
// Sequence 0: frames 0, 1, 2 for 7 ticks, then the end; sequence 1: 0, 1 for 8, looped.
const int kSwordSeq[] = {0, 7, 0, 1, 7, 0, 2, 7, 0, -4, 0, 0};
const int kShotSeq[] = {0, 8, 0, 1, 8, 0, -2, 0, 0};
const int* const kShotTables[] = {kSwordSeq, kShotSeq, nullptr};

double SubSteps() { return g_PlayStage.m_dSubSteps; }

// Offsets 0, 32, 64, ... below size - 1, then size - 1.
template <typename F>
bool AnyOffset(int size, F&& f) {
  // Steps of 32 match the 32-dot blocks, so no block between the ends is skipped. Size 48 tests 0,
  // 32 and 47; size 33 tests 0 and 32, the last one once.
  for (int o = 0; o < size - 1; o += 32)
    if (f(o)) return true;
  return f(std::max(size - 1, 0));
}
}  // namespace

cShot::cShot() = default;

// Written by hand because m_pList, m_Self, m_GroupPos and m_nLinkAt must keep their defaults: they
// describe where the source is listed. With m_nLinkAt at -1, destroying a copy leaves the source's
// back-links alone. A new field has to be added here or copies lose it, and AddShot stores a copy.
cShot::cShot(const cShot& other)
    : cStageObj(other),
      m_nOwnerKey(other.m_nOwnerKey),
      m_bShot(other.m_bShot),
      m_nRangeLeft(other.m_nRangeLeft),
      m_nLifeLeft(other.m_nLifeLeft),
      m_nTick(other.m_nTick),
      m_nSwordFrame(other.m_nSwordFrame),
      m_dAccel(other.m_dAccel),
      m_dMoveSpeed(other.m_dMoveSpeed),
      m_dAddX(other.m_dAddX),
      m_dAddY(other.m_dAddY),
      m_bAccel(other.m_bAccel),
      m_nTurnTick(other.m_nTurnTick),
      m_nHomeEndTick(other.m_nHomeEndTick),
      m_bMoveDone(other.m_bMoveDone),
      m_dWavePhase(other.m_dWavePhase),
      m_dWaveSin(other.m_dWaveSin),
      m_dWaveCos(other.m_dWaveCos),
      m_HitBox(other.m_HitBox),
      m_HitList(other.m_HitList),
      m_pTarget(other.m_pTarget),
      m_pOwner(other.m_pOwner),
      m_bPendingRemoval(other.m_bPendingRemoval),
      m_bHitTrigger(other.m_bHitTrigger),
      m_nHitTriggerArg(other.m_nHitTriggerArg),
      m_cLayer(other.m_cLayer) {
  m_Def = other.m_Def;
}

cShot::~cShot() { UnlinkOwners(); }

// Works from the base box each time, so repeated scale changes do not build on each other.
void cShot::ScaleBoxes(int n) {
  m_HitBox.nX = SatMul(n, m_HitBox.nBaseX);
  m_HitBox.nY = SatMul(n, m_HitBox.nBaseY);
  m_HitBox.nW = SatMul(n, m_HitBox.nBaseW);
  m_HitBox.nH = SatMul(n, m_HitBox.nBaseH);
}

void cShot::OnScaleY(int nNew, int nOld) {
  if (nNew == nOld) return;
  // Moves the top by half the base height for each step of scale, so growth spreads up and down
  // alike: from 1 to 3 with a base height of 16, y goes up by 16.
  m_dY -= static_cast<double>(nNew - nOld) * (m_nBaseHeight >> 1);
  ClampY(2);
}

void cShot::UpdateBoxX() {
  // Edges are inclusive whole dots: left 100 with width 16 gives right 115. A move within the same
  // dot leaves them equal and reports no shape change.
  const double left = TruncToInt(m_dX) + m_HitBox.nX, right = left + m_HitBox.nW - 1;
  if (left != m_HitBox.dLeft || right != m_HitBox.dRight) NoteHitShapeChange();
  m_HitBox.dLeft = left;
  m_HitBox.dRight = right;
}

void cShot::UpdateBoxY() {
  const double top = TruncToInt(m_dY) + m_HitBox.nY, bottom = top + m_HitBox.nH - 1;
  if (top != m_HitBox.dTop || bottom != m_HitBox.dBottom) NoteHitShapeChange();
  m_HitBox.dTop = top;
  m_HitBox.dBottom = bottom;
}

void cShot::Init(int key, cCharaBase* owner, int cmdKind, const cEdShot& def, const SHOTPLACE& place) {
  // A private copy, since the flight itself rewrites parts of it: the movement kind when the range
  // ends, and the first movement parameter of a wave.
  m_Def = def;
  if (m_Def.m_cScale == 0) m_Def.m_cScale = 1;
  const int ownerDir = owner ? owner->m_nDir : 0;
  // Facing 1 is right, 0 left. A purely vertical flight takes the owner's direction, or 0 without
  // an owner.
  const int facing = place.dVX > 0 ? 1 : (place.dVX == 0 ? ownerDir : 0);
  const bool sword = cmdKind == kSwordCmdKind;
  int w = 16, h = 16;
  if (sword) {
    // For a sword m_cMovement is the row of the sword-type table, not a movement kind; its first
    // frame gives the size.
    const cSwordFrame& f = g_Database.m_SwordType.At(m_Def.m_cMovement).m_Frames.At(0);
    w = f.m_nWidth;
    h = f.m_nHeight;
  }
  m_bShot = sword ? 0 : 1;
  m_nOwnerKey = owner ? owner->m_nKey : 0;
  Setup(key, owner ? owner->m_nObjKind : 0, owner ? owner->m_nPlayer : 0, m_Def.m_cSide, m_Def.m_sGraphic,
        kShotTables, sword ? 0 : 1, 0, 0, w, h, 16, 16, facing, 1, place.nClone);
  // The side must be final before AddShot, which picks the group list by m_Def.m_cSide; RemoveShot
  // picks it the same way, so it must not change while the shot is listed.
  if (m_Def.m_cOwnerSide && owner) {
    m_Def.m_cSide = owner->m_Data.m_cGroup;
    m_nBlockKind = owner->m_Data.m_cGroup;
  }
  m_cLayer = static_cast<int8_t>(m_Def.m_cZ);
  HITBOX box;
  if (sword) {
    box.nBaseW = w;
    box.nBaseH = h;
  } else {
    const cStageData& s = g_PlayStage;
    const bool hero = m_nObjKind == 0;
    box.nBaseW = hero ? s.m_nHeroShotBoxW : s.m_nOtherShotBoxW;
    box.nBaseH = hero ? s.m_nHeroShotBoxH : s.m_nOtherShotBoxH;
    // Centres the box in the 16-dot cell: a width of 6 gives x 5, covering dots 5 to 10.
    box.nBaseX = 8 - (box.nBaseW >> 1);
    box.nBaseY = 8 - (box.nBaseH >> 1);
  }
  box.nX = box.nBaseX;
  box.nY = box.nBaseY;
  box.nW = box.nBaseW;
  box.nH = box.nBaseH;
  m_HitBox = box;
  NoteHitShapeChange();
  SetScale(m_Def.m_cScale, 1);
  // The position is set after the scale, so a shift of m_dY made by OnScaleY does not survive into
  // the placement.
  m_dX = place.nX;
  ClampStageX();
  m_dY = place.nY;
  ClampY(2);

  const double n = SubSteps();
  m_dAddX = place.dVX / n;
  m_dAddY = place.dVY / n;
  if (m_Def.m_cAccel) {
    m_bAccel = 1;
    // Must precede SetDirSpeed, which reads m_dAccel. Each volley adds its share: (20 + 5 * 2) *
    // 0.1 / 4 sub-steps gives 0.75.
    m_dAccel = (m_Def.m_sAccel + m_Def.m_sAccelClone * m_nClone) * 0.1 / n;
    SetDirSpeed(&m_dAccelX, &m_dAccelY, place.dVX, place.dVY);
  } else {
    m_bAccel = 0;
    m_dAccel = m_dAccelX = m_dAccelY = 0;
  }
  m_dSpeedX = m_dSpeedY = 0;
  m_bScrollSync = m_Def.m_cScrollCarried;
  // A tenth of a second is 6 frames: a life of 15 at 4 sub-steps per frame gives 360.
  if (m_Def.m_cTimeLimit) m_nLifeLeft = place.nLife * g_PlayStage.m_nSubSteps * 6;
  if (m_Def.m_cDistLimit) {
    const int subSteps = TruncToInt(n);
    // The width is taken off so that the front edge, not the top-left, ends at the range. Range 10
    // and width 16 leave 144 dots; at 8 dots per frame and 4 sub-steps, v is 2 and the shot lasts
    // 72 sub-steps.
    const double d = std::max(place.nRange * 16 - m_nWidth, 0);
    const double v = std::fabs(place.dSpeed / n);
    if (d > 0 && v > 0) {
      m_nRangeLeft = TruncToInt(d / v);
    } else {
      // With no distance or no speed the range lasts one frame. A shot that travels more than its
      // width per frame gets fewer sub-steps, which leads into the cut below, where a distance of
      // 0 makes its own velocity 0.
      m_nRangeLeft = subSteps;
      if (TruncToInt(n * v) > m_nWidth) m_nRangeLeft = TruncToInt(m_nWidth / v);
    }
    if (m_nRangeLeft < n) {
      // The range ends within one frame: the frame's travel is cut to the range.
      const double sum = std::fabs(place.dVX) + std::fabs(place.dVY);
      // The distance is spread over all sub-steps of the frame and shared by the two components in
      // proportion. With d 20, 4 sub-steps and a velocity of (30, 0), each sub-step moves 5 dots.
      m_dAddX = sum != 0 ? place.dVX * (d / n) / sum : 0;
      m_dAddY = sum != 0 ? place.dVY * (d / n) / sum : 0;
      m_nRangeLeft = subSteps;
    }
  }
  m_nTick = m_nSwordFrame = m_nTurnTick = m_nHomeEndTick = m_bMoveDone = 0;
  // Only the pointers are set here. Back-links need the address of the element in the list, so
  // AddShotLink belongs after AddShot, on the reference it returns.
  m_pTarget = owner ? owner->m_Targets.At(m_Def.m_cSecondTarget) : nullptr;
  m_pOwner = owner;
  m_bPendingRemoval = 0;
  m_bHitTrigger = m_Def.m_cOwnerCredit;
  m_nHitTriggerArg = static_cast<int8_t>(m_Def.m_cCreditFlowGroup);
}

namespace {
int LinkSlot(int kind) { return kind == 0 ? 0 : 1; }

// Takes link `at` out of links by moving the last one into its place.
void DropLinkAt(cSafeVector<SHOTLINK>& links, size_t at) {
  // The order of links is not kept. Dropping the first of three puts the third at position 0, and
  // the shot it names must learn its new position or its own later unlink would look in the wrong
  // place.
  if (at + 1 != links.size()) {
    links[at] = links.back();
    if (cShot* moved = links[at].pShot) moved->m_nLinkAt[LinkSlot(links[at].nKind)] = static_cast<int>(at);
  }
  links.pop_back();
}
}  // namespace

void AddShotLink(cCharaBase& c, cShot* shot, int kind) {
  if (!shot) return;
  int& at = shot->m_nLinkAt[LinkSlot(kind)];
  auto& links = c.m_ShotLinks;
  // The stored position counts only if the link found there is really this shot's with this kind;
  // then the call changes nothing.
  if (at >= 0 && static_cast<size_t>(at) < links.size() && links[static_cast<size_t>(at)].pShot == shot &&
      links[static_cast<size_t>(at)].nKind == kind)
    return;
  at = static_cast<int>(links.size());
  links.push_back({shot, kind});
}

void cShot::UnlinkOwners() {
  auto drop = [this](cCharaBase* c, int kind) {
    int& at = m_nLinkAt[LinkSlot(kind)];
    const int where = at;
    // Reset before the link is dropped, so a second call finds nothing to do.
    at = -1;
    if (!c || where < 0) return;  // never linked (a copy, or a link already let go)
    auto& links = c->m_ShotLinks;
    const auto i = static_cast<size_t>(where);
    if (i < links.size() && links[i].pShot == this && links[i].nKind == kind) {
      DropLinkAt(links, i);
      return;
    }
    // Not where it was put (the pointer was changed since): looked for.
    for (size_t k = 0; k < links.size(); ++k)
      if (links[k].pShot == this && links[k].nKind == kind) {
        DropLinkAt(links, k);
        return;
      }
  };
  // One character may be both target and owner. The first drop can then move the owner link, and
  // DropLinkAt corrects m_nLinkAt[1] before the second drop reads it. Both pointers must name
  // living characters or be null, since their link lists are read.
  drop(m_pTarget, 0);
  drop(m_pOwner, 4);
  m_pTarget = m_pOwner = nullptr;
}

void cShot::SetDirSpeed(double* pX, double* pY, double dx, double dy) const {
  // Only the direction of (dx, dy) counts, not its length: (3, 4) gives 0.6 and 0.8 of m_dAccel. A
  // zero vector gives no acceleration.
  if (dx != 0 && dy != 0) {
    const double d = std::sqrt(dx * dx + dy * dy);
    *pX = PerSecondToStep(dx / d * m_dAccel);
    *pY = PerSecondToStep(dy / d * m_dAccel);
  } else if (dx != 0) {
    *pX = dx > 0 ? PerSecondToStep(m_dAccel) : -PerSecondToStep(m_dAccel);
    *pY = 0;
  } else if (dy != 0) {
    *pX = 0;
    *pY = dy > 0 ? PerSecondToStep(m_dAccel) : -PerSecondToStep(m_dAccel);
  } else {
    *pX = *pY = 0;
  }
}

int cShot::ClampStageX() {
  const int width = g_pModeStage->m_ScrollX.m_nObjLimit;
  int r = 0;
  if (m_dX < 0) {
    m_dX = 0;
    r = 3;
  } else if (m_dX + m_nWidth - 1 >= width) {
    m_dX = width - m_nWidth;
    r = 3;
  }
  // Right edge, hit box and columns are derived from m_dX, so they are refreshed even when nothing
  // was clamped. The result is 3 at a stage edge, else 0.
  m_dRight = m_dX + m_nWidth - 1;
  UpdateBoxX();
  m_nLeftCol = CellOf(m_dX);
  m_nRightCol = CellOf(m_dRight);
  return r;
}

int cShot::MoveX() {
  if (m_dAccelX != 0) m_dSpeedX += m_dAccelX;
  if (m_dSpeedX != 0) {
    const double limit = g_PlayStage.m_dSpeedLimitStep;
    m_dSpeedX = std::clamp(m_dSpeedX, -limit, limit);
    m_dX += m_dSpeedX;
    ClampStageX();
  }
  return 0;
}

int cShot::MoveY() {
  if (m_dAccelY != 0) m_dSpeedY += m_dAccelY;
  if (m_dSpeedY != 0) StepY(2);  // StepY ends in ClampY(2)
  return 0;
}

// The speeds the auto-scroll gives the shot (step 2 of the update).
void cShot::SetStopCarry() {
  // The vertical speed is replaced only in flight; once the shot falls, m_dSpeedY carries over
  // from one sub-step to the next.
  const bool carried = g_SystemData.m_bCompat214 == 0 && m_bScrollSync;
  m_dSpeedX = carried ? ScrollMovingSpeedX() : 0;
  if (m_bFlying) m_dSpeedY = carried ? ScrollMovingSpeedY() : 0;
}

int cShot::Update() {
  if (!m_bShot) return UpdateSword();
  // Order matters: the speed restarts from the scroll's share, the movement may change the shot's
  // own velocity, and only then is that velocity added. A result of 1 asks for removal.
  SetStopCarry();
  RunMovement();
  if (m_bAccel) {
    // Acceleration collects in m_dAddX because m_dSpeedX is rebuilt at each update. A falling
    // shot's m_dSpeedY is not, so it takes the vertical part directly.
    m_dAddX += m_dAccelX;
    if (m_bFlying)
      m_dAddY += m_dAccelY;
    else
      m_dSpeedY += m_dAccelY;
  }
  m_dSpeedX += m_dAddX;
  if (m_bFlying) m_dSpeedY += m_dAddY;
  if (m_Def.m_cTimeLimit) {
    // Tested before counting down: a life of 3 allows three updates and the fourth removes the
    // shot.
    if (m_nLifeLeft <= 0) return 1;
    --m_nLifeLeft;
  }
  if (m_dSpeedX != 0) m_nDir = m_dSpeedX >= 0 ? 1 : 0;
  if (m_Def.m_cDistLimit) {
    if (m_nRangeLeft > 0) {
      --m_nRangeLeft;
    } else {
      if (!m_Def.m_cStopAtDist) return 1;
      // The shot stays but loses its own velocity. The straight movement keeps RunMovement from
      // setting a new one, and the second SetStopCarry discards what was already added above.
      m_dAddX = m_dAddY = 0;
      m_Def.m_cMovement = SHOTMOVE_STRAIGHT;
      SetStopCarry();
    }
  }
  return 0;
}

int cShot::HitBlocks() {
  if (m_Def.m_cThroughBlocks == 1) return 0;
  const int x = TruncToInt(m_dX), y = TruncToInt(m_dY);
  auto hits = [&](int dx, int dy) {
    return GetHitKind(GridBlock(GridIndex((x + dx) >> 5, (y + dy) >> 5)), m_nBlockKind) != 0;
  };
  // Up to 32 dots wide, the four corners reach each column touched. A 48-dot square could have a
  // block between its corners, so it is sampled at 0, 32 and 47 both ways.
  if (m_nWidth > 32) {
    return AnyOffset(m_nHeight, [&](int dy) { return AnyOffset(m_nWidth, [&](int dx) { return hits(dx, dy); }); })
               ? 1
               : 0;
  }
  const int r = m_nWidth - 1, b = m_nHeight - 1;
  return hits(0, 0) || hits(0, b) || hits(r, 0) || hits(r, b) ? 1 : 0;
}

cCharaBase* cShot::Owner() const { return m_bShot ? m_pOwner : FindCharaByKey(m_nOwnerKey); }

cShot& AddShot(std::list<cShot>& list, const cShot& shot) {
  // Address and iterators are taken from the stored copy, not from the argument; std::list keeps
  // them valid while other shots come and go.
  list.push_back(shot);
  cShot& added = list.back();
  std::list<cShot*>& group = g_pModeStage->m_ShotGroups.At(added.m_Def.m_cSide);
  group.push_back(&added);
  added.m_pList = &list;
  added.m_Self = std::prev(list.end());
  added.m_GroupPos = std::prev(group.end());
  return added;
}

std::list<cShot>::iterator RemoveShot(std::list<cShot>& list, std::list<cShot>::iterator it) {
  // The group entry goes first, while the element can still be read. Erasing the element then runs
  // the destructor, which drops the back-links.
  if (it->m_pList == &list) {
    g_pModeStage->m_ShotGroups.At(it->m_Def.m_cSide).erase(it->m_GroupPos);
  } else {
    // Put into the list some other way: looked for in its group.
    std::list<cShot*>& group = g_pModeStage->m_ShotGroups.At(it->m_Def.m_cSide);
    auto pos = std::find(group.begin(), group.end(), &*it);
    if (pos != group.end()) group.erase(pos);
  }
  return list.erase(it);
}

void RemoveShotAt(std::list<cShot>& list, cShot* shot) {
  // This reads the shot, so a non-null pointer must name a living one. The search below serves a
  // shot whose m_pList is not this list; if it is not found, nothing changes.
  if (shot && shot->m_pList == &list) {
    RemoveShot(list, shot->m_Self);
    return;
  }
  for (auto it = list.begin(); it != list.end(); ++it)
    if (&*it == shot) {
      RemoveShot(list, it);
      return;
    }
}

// The character's side of letting go: it clears the shot's pointer and position but leaves
// m_ShotLinks to the caller. UnlinkOwners then skips that character.
void ClearShotLink(cShot* shot, int kind) {
  if (!shot) return;
  if (kind == 0) shot->m_pTarget = nullptr;
  if (kind == 4) shot->m_pOwner = nullptr;
  if (kind == 0 || kind == 4) shot->m_nLinkAt[LinkSlot(kind)] = -1;
}
