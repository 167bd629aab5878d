// The solid collision of a character on the ground: landing on a solid (which then
// carries it), the head against one, the sides, being pushed down or squeezed out
// from between two, the crush tests and the carrier kept, handed over or left.
#include "data/project/stage_data.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/hero.h"
#include "stage/chara/stage_lists.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/trunc.h"
#include "stage/solid/solid_charas.h"
#include "stage/solid/solid_list.h"
#include "stage/solid/solid_limits.h"

namespace solid {

namespace {

// Settles one ground character against the solids its box overlaps, in two stages. TestSolid first
// turns each solid into contact flags and into the limits l, r, u and d, choosing the carrier on
// the way; Run then decides from the set of limits whether the character is pushed down, squeezed
// out, landed or pushed aside. The contact flags outlive the moves, since opposite pairs of them
// are read at the end as a crush. A result of 2 skips the nudging and the upkeep of the carrier.
constexpr int kNudgeSteps = 15;
// Fifteen steps of 0.1 move a character by at most 1.5 for each contact side.
constexpr double kNudge = 0.1;

class cGroundPass {
 public:
  cGroundPass(cModeStage& mode, cCharaBase& obj) : m(mode), o(obj) {}
  int Run();

 private:
  void TestSolid(cCharaBase& s);
  void StandOn(cCharaBase& s);
  void PushedDown();
  // The first solid overlapping the top half with a horizontal penetration pushes the
  // character below it; the side contacts go.
  void SqueezeOutBelow(bool bTopContact);
  bool LandOnCarrier();
  void PushSide(const cLimit& limit);
  void RaiseTriggers();
  void Nudge();
  void KeepCarrier();

  cModeStage& m;
  cCharaBase& o;
  // All four are measured once in Run and stay as they were while the character is moved. For a
  // top of 100 and height 32, top covers 100..116 and foot 121..131; sides joins the saved left
  // and right edges to the present rows.
  cDRect entry, top, foot, sides;
  cLimit l, r, u, d;
  cCharaBase* carrier = nullptr;
  bool bAnyHit = false;
};

// The highest surface wins, and on a tie the first solid stays. The carrier pointer, key and box
// change together with d, so they describe the same solid. A rising solid sets the bottom contact
// even when it does not win.
void cGroundPass::StandOn(cCharaBase& s) {
  if (s.m_dSpeedY < 0) o.m_Contact[CONTACT_BOTTOM] = 1;
  const double y = s.m_dY - o.m_nHeight;
  if (!d.bSet || y < d.dValue) {
    d.Take(y, s, s.m_dSpeedY);
    carrier = &s;
    o.m_nCarrierKey = s.m_nKey;
    o.m_CarrierBox = BoxOf(s);
  }
}

void cGroundPass::TestSolid(cCharaBase& s) {
  const cDRect sb = BoxOf(s);
  const cDRect saved = SavedBoxOf(o);
  const cDRect sSaved = SavedBoxOf(s);
  const double n = g_PlayStage.m_dSubSteps;
  if (top.IsOverlap(sb)) {
    const double ph = PenetrationX(top, sb), pv = PenetrationY(top, sb);
    // A fast fall can carry the top half into the solid within one sub-step. It is still a landing
    // if the saved tops show the character above the solid; with 4 sub-steps the speed must exceed
    // 0.5.
    if (o.m_dSpeedY > 2 / n && sides.IsOverlap(sSaved) && saved.top < sSaved.top) {
      StandOn(s);
      return;
    }
    if ((ph - pv > 0.4 / n && o.m_dBottom > sb.bottom) ||
        (sides.IsOverlap(sSaved) && saved.top > sSaved.top && !saved.IsOverlap(sb))) {
      if (s.m_dSpeedY > 0) o.m_Contact[CONTACT_TOP] = 1;
      u.Raise(sb.bottom + 1, s, s.m_dSpeedY);
      // Moving up on a carrier into a solid overhead: with the top contact of a descending solid
      // this completes the pair that means a crush.
      if (o.m_bOnChara && o.m_dSpeedY < 0) o.m_Contact[CONTACT_BOTTOM] = 1;
      return;
    }
    const cDRect leftLine(top.left, top.top, top.left, top.bottom);
    const cDRect rightLine(top.right, top.top, top.right, top.bottom);
    // The side the character moves towards is tried first, the right one when it stands still. The
    // break below lets one solid set only one side here.
    const bool bLeftFirst = o.m_dSpeedX < 0;
    for (int i = 0; i < 2; ++i) {
      const bool bLeft = (i == 0) == bLeftFirst;
      if (!sb.IsOverlap(bLeft ? leftLine : rightLine)) continue;
      if (bLeft) {
        o.m_Contact[CONTACT_LEFT] = 1;
        // Leaves a gap of half a unit: a solid ending at 99 puts the left edge at 100.5, where 100
        // would be flush.
        l.Raise(sb.right + 1.5, s, s.m_dSpeedX);
      } else {
        o.m_Contact[CONTACT_RIGHT] = 1;
        r.Lower(sb.left - o.m_nWidth - 0.5, s, s.m_dSpeedX);
      }
      break;
    }
    return;
  }
  const cDRect box = BoxOf(o);
  const double h = PenetrationX(box, sb), v = PenetrationY(box, sb);
  // Only the lower half is touched here. The shallower direction decides, and equal depths count
  // as standing, provided the solid reaches the foot strip.
  if (v > h) {
    if (sb.IsOverlap(cDRect(box.right, box.top, box.right, box.bottom))) {
      o.m_Contact[CONTACT_RIGHT] = 1;
      r.Lower(sb.left - o.m_nWidth - 0.5, s, s.m_dSpeedX);
    }
    if (sb.IsOverlap(cDRect(box.left, box.top, box.left, box.bottom))) {
      o.m_Contact[CONTACT_LEFT] = 1;
      l.Raise(sb.right + 1.5, s, s.m_dSpeedX);
    }
  } else if (sb.IsOverlap(foot)) {
    StandOn(s);
  }
}

void cGroundPass::PushedDown() {
  // Under a rising solid the character stays put if the place below is taken. A still or
  // descending one pushes it down without asking.
  if (u.dSpeed < 0 && BlockedAtY(o, u.dValue, u.nKey, true)) return;
  o.m_dY = u.dValue;
  o.m_bJumpStarted = o.m_bJumping = o.m_bCeilingHit = 1;
  o.m_dAccelY = 0;
  o.m_dSpeedY = u.dSpeed;
  o.AdjustY();
  m.HitBlocksYBoth(o);
}

void cGroundPass::SqueezeOutBelow(bool bTopContact) {
  for (cCharaBase* s : BlockCharasNear(top)) {
    if (!IsSolidFor(*s, o.m_nKey)) continue;
    const cDRect sb = BoxOf(*s);
    if (!top.IsOverlap(sb) || PenetrationX(top, sb) == 0) continue;
    if (bTopContact && s->m_dSpeedY > 0) o.m_Contact[CONTACT_TOP] = 1;
    o.m_dAccelY = 0;
    o.m_bJumpStarted = o.m_bJumping = o.m_bCeilingHit = 1;
    o.m_dSpeedY = s->m_dSpeedY;
    o.m_dY = sb.bottom + 1;
    o.AdjustY();
    break;
  }
  // Cleared even if the loop found no solid: a left and right pair left standing would be read as
  // a crush.
  o.m_Contact[CONTACT_LEFT] = 0;
  o.m_Contact[CONTACT_RIGHT] = 0;
}

bool cGroundPass::LandOnCarrier() {
  // A descending carrier must not take its rider into a block, so the ride ends instead. The key
  // -1 has no effect, as solids are not tested.
  if (d.dSpeed > 0 && BlockedAtY(o, d.dValue, -1, false)) {
    o.m_bOnChara = 0;
    return false;
  }
  o.m_dAccelY = 0;
  // The ridden triggers start only on boarding; staying on the same or another carrier does not
  // repeat them.
  if (!o.m_bOnChara) {
    o.m_bOnChara = 1;
    if (carrier) {
      if (o.m_nObjKind == 0) carrier->StartFlowsByTrigger(TRIGGER_RIDDEN_BY_HERO, &o, 0);
      carrier->StartFlowsByTrigger(TRIGGER_RIDDEN, &o, 0);
    }
  }
  o.m_dY = d.dValue;
  o.AdjustY();
  o.m_dSpeedY = 0;
  o.m_nAirSteps = 0;
  o.m_bJumping = o.m_bJumpStarted = o.m_bFalling = o.m_bKnockedBack = 0;
  if (o.m_nObjKind != 0) {
    o.m_bCeilingHit = 0;
  } else if (cHero* hero = FirstHero()) {
    hero->m_bNoJump = 0;
  }
  return true;
}

void cGroundPass::PushSide(const cLimit& limit) {
  o.m_dAccelX = 0;
  if (limit.nKey != o.m_nCarrierKey || !o.m_bOnChara) o.m_bPressed = 1;
  o.m_dX = limit.dValue;
  o.AdjustX();
}

void cGroundPass::RaiseTriggers() {
  // A rider placed flush on its carrier, bottom 199 on top 200, does not overlap it, so riding
  // counts as a hit too.
  if (bAnyHit || o.m_bOnChara) o.StartFlowsByTrigger(TRIGGER_HIT_SOLID, nullptr, 0);
  if (o.m_bOnChara) o.StartFlowsByTrigger(TRIGGER_ON_SOLID, nullptr, 0);
}

void cGroundPass::Nudge() {
  struct {
    int side;
    bool bX;
    double step;
  } const kNudges[] = {{CONTACT_LEFT, true, -kNudge},
                       {CONTACT_RIGHT, true, kNudge},
                       {CONTACT_TOP, false, -kNudge},
                       {CONTACT_BOTTOM, false, kNudge}};
  // A push away from a solid can put the corners into a block. Each contact side gives back a
  // little, moving towards that side until the corners are free or the steps run out.
  for (const auto& n : kNudges) {
    if (!o.m_Contact[n.side]) continue;
    for (int i = 0; i < kNudgeSteps && o.HitBlockCorners(); ++i) {
      if (n.bX) {
        o.m_dX += n.step;
        o.AdjustX();
      } else {
        o.m_dY += n.step;
        o.AdjustY();
      }
    }
  }
}

void cGroundPass::KeepCarrier() {
  if (o.m_dForcedY < 0) {
    o.LeaveCarrier(true);
    return;
  }
  cCharaBase* next = nullptr;
  // The present carrier is kept while it is in the strip, even if another solid comes earlier in
  // the list; otherwise the first one found takes over.
  if (IsCarrierBelow(o)) {
    next = FindSolidByKey(o.m_nCarrierKey);
  } else {
    next = FindSolidBelow(o);
  }
  if (!next) {
    o.LeaveCarrier(true);
    return;
  }
  o.m_nCarrierKey = next->m_nKey;
  o.m_nAirSteps = 0;
  o.m_bKnockedBack = 0;
  o.m_CarrierBox = BoxOf(*next);
}

int cGroundPass::Run() {
  entry = BoxOf(o);
  const int halfH = TruncToInt(o.m_nHeight / 2.0);
  top = cDRect(entry.left, entry.top, entry.right, entry.top + halfH);
  foot = cDRect(entry.left + 1, entry.bottom - TruncToInt(o.m_nHeight / 3.0), entry.right - 1, entry.bottom);
  sides = cDRect(o.m_SavedBox[0], entry.top, o.m_SavedBox[2], entry.bottom);
  for (cCharaBase* s : BlockCharasNear(entry)) {
    if (!IsSolidFor(*s, o.m_nKey) || !entry.IsOverlap(BoxOf(*s))) continue;
    bAnyHit = true;
    TestSolid(*s);
  }

  const bool bSqueezed = l.bSet && r.bSet && !d.bSet;
  bool bLanded = false;
  bool bSidePushes = true;
  if (u.bSet && !d.bSet) {
    PushedDown();
  } else if (bSqueezed) {
    SqueezeOutBelow(false);
    bSidePushes = false;
  } else if (d.bSet && !(l.bSet && r.bSet)) {
    bLanded = LandOnCarrier();
  }
  if (bSidePushes) {
    if (l.bSet) PushSide(l);
    if (r.bSet) PushSide(r);
    // Reached only when a head limit was set too, since a plain squeeze turns the side pushes off.
    // The two pushes have shifted x, so it goes back to its entry value first.
    if (bSqueezed) {
      o.m_dX = entry.left;
      o.AdjustX();
      SqueezeOutBelow(true);
    }
  }
  RaiseTriggers();

  if ((o.m_Contact[CONTACT_LEFT] && o.m_Contact[CONTACT_RIGHT]) ||
      (o.m_Contact[CONTACT_TOP] && o.m_Contact[CONTACT_BOTTOM]))
    return 2;
  if (ProbeSolidCharas(o, entry)) return 2;
  Nudge();
  // After a landing in this pass the carrier is already up to date.
  if (o.m_bOnChara && !bLanded) KeepCarrier();
  return 0;
}

}  // namespace

int HitSolidsGround(cModeStage& mode, cCharaBase& obj) { return cGroundPass(mode, obj).Run(); }

}  // namespace solid
