// The solid collision of a flying character that blocks stop or kill.
#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/solid/solid_charas.h"
#include "stage/solid/solid_list.h"
#include "stage/solid/solid_limits.h"

namespace solid {

namespace {

// Edge limits asked for by the solids: L, R (new left edge) and U, D (new top edge).
struct cFlyLimits {
  cLimit l, r, u, d;
  bool Any() const { return l.bSet || r.bSet || u.bSet || d.bSet; }
};

void MoveToX(cCharaBase& obj, double x) {
  obj.m_dX = x;
  obj.m_bPressed = 1;
  obj.AdjustX();
}

void MoveToY(cCharaBase& obj, double y) {
  obj.m_dY = y;
  obj.AdjustY();
}

}  // namespace

int HitSolidsFlying(cCharaBase& obj) {
  const cDRect box = BoxOf(obj);
  cFlyLimits lim;
  bool bHit = false;
  for (cCharaBase* s : BlockCharasNear(box)) {
    if (!IsSolidFor(*s, obj.m_nKey)) continue;
    const cDRect sb = BoxOf(*s);
    if (!box.IsOverlap(sb)) continue;
    const double h = PenetrationX(box, sb), v = PenetrationY(box, sb);
    if (h == 0 || v == 0) continue;
    bHit = true;
    if (h <= v) {
      if (sb.IsOverlap(LeftLine(box))) {
        obj.m_Contact[CONTACT_LEFT] = 1;
        lim.l.Raise(sb.right + 1, *s, s->m_dSpeedX);
      }
      if (sb.IsOverlap(RightLine(box))) {
        obj.m_Contact[CONTACT_RIGHT] = 1;
        lim.r.Lower(sb.left - obj.m_nWidth, *s, s->m_dSpeedX);
      }
    } else {
      if (sb.IsOverlap(TopLine(box))) {
        obj.m_Contact[CONTACT_TOP] = 1;
        lim.u.Raise(sb.bottom + 1, *s, s->m_dSpeedY);
      }
      if (sb.IsOverlap(BottomLine(box))) {
        obj.m_Contact[CONTACT_BOTTOM] = 1;
        lim.d.Lower(sb.top - obj.m_nHeight, *s, s->m_dSpeedY);
      }
    }
  }
  if (bHit) obj.StartFlowsByTrigger(TRIGGER_HIT_SOLID, nullptr, 0);
  if (obj.m_nBlockMode == BLOCKMODE_DESTROY) return lim.Any() ? 2 : 0;
  if (obj.m_nBlockMode != BLOCKMODE_STOP) return 0;

  // A solid that moves away from a character that does not follow it lets go of it;
  // any other one sets the edge.  sign: the direction in which the solid moves away.
  struct {
    const cLimit& limit;
    int contact;
    bool bX;
    double sign;
  } const kEdges[] = {{lim.l, CONTACT_LEFT, true, -1},
                      {lim.r, CONTACT_RIGHT, true, 1},
                      {lim.u, CONTACT_TOP, false, -1},
                      {lim.d, CONTACT_BOTTOM, false, 1}};
  for (const auto& e : kEdges) {
    if (!e.limit.bSet) continue;
    (e.bX ? obj.m_dAccelX : obj.m_dAccelY) = 0;
    const double speed = e.bX ? obj.m_dSpeedX : obj.m_dSpeedY;
    if (e.limit.dSpeed * e.sign > 0 && speed * e.sign <= 0) {
      obj.m_Contact[e.contact] = 0;
      GetSolidPushOut(obj, e.bX);
    } else if (e.bX) {
      MoveToX(obj, e.limit.dValue);
    } else {
      MoveToY(obj, e.limit.dValue);
    }
  }
  return 0;
}

}  // namespace solid
