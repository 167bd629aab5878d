// The shared tests of solid characters: boxes, penetrations, edge lines, overlaps,
// push-outs along one axis, the corner probe and the carrier strip.
#include <algorithm>
#include <vector>

#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/object/trunc.h"
#include "stage/solid/solid_charas.h"
#include "stage/solid/solid_index.h"
#include "stage/solid/solid_list.h"
#include "stage/solid/solid_limits.h"

namespace solid {

// Works out how a character's box meets the solids around it and where it must go to be clear of
// them. The queries share one path: a list call narrows the candidates by box, IsSolidFor drops
// those that do not count, and an overlap test on the present box decides. Push-outs record the
// wanted edge in a limit together with the speed and key of the solid that asked for it, and move
// the character only after the last solid has been seen.
void cLimit::Take(double v, cCharaBase& s, double speed) {
  bSet = true;
  dValue = v;
  dSpeed = speed;
  nKey = s.m_nKey;
  pSolid = &s;
}

cDRect BoxOf(const cStageObj& obj) { return cDRect(obj.m_dX, obj.m_dY, obj.m_dRight, obj.m_dBottom); }

cDRect SavedBoxOf(const cCharaBase& chara) {
  return cDRect(chara.m_SavedBox[0], chara.m_SavedBox[1], chara.m_SavedBox[2], chara.m_SavedBox[3]);
}

bool IsSolidFor(const cCharaBase& s, int testedKey) {
  return s.m_Data.m_cBlockChara != 0 && !s.m_bRemoved && s.m_bActive && s.m_nKey != testedKey;
}

// Measured from the side on which s begins: b 0..31 against s 20..51 gives 31 - 20 + 1 = 12, while
// b 30..61 gives 51 - 30 + 1 = 22. The +1 counts the shared end, so boxes that touch on one
// coordinate reach in by 1.
double PenetrationX(const cDRect& b, const cDRect& s) {
  if (!b.IsOverlap(s)) return 0;
  if (b.right >= s.left && s.left > b.left) return b.right - s.left + 1;
  return s.right - b.left + 1;
}

double PenetrationY(const cDRect& b, const cDRect& s) {
  if (!b.IsOverlap(s)) return 0;
  if (b.bottom >= s.top && s.top > b.top) return b.bottom - s.top + 1;
  return s.bottom - b.top + 1;
}

// Without the corners, a floor that reaches only the bottom row of a box does not count as a hit
// on its side as well.
cDRect LeftLine(const cDRect& b) { return cDRect(b.left, b.top + 1, b.left, b.bottom - 1); }
cDRect RightLine(const cDRect& b) { return cDRect(b.right, b.top + 1, b.right, b.bottom - 1); }
cDRect TopLine(const cDRect& b) { return cDRect(b.left + 1, b.top, b.right - 1, b.top); }
cDRect BottomLine(const cDRect& b) { return cDRect(b.left + 1, b.bottom, b.right - 1, b.bottom); }

bool IgnoresSolids(const cCharaBase& obj) { return obj.m_bFlying && obj.m_nBlockMode == BLOCKMODE_PASS; }

bool OverlapsSolidChara(cCharaBase& obj, int excludeKey) {
  if (IgnoresSolids(obj)) return false;
  const cDRect box = BoxOf(obj);
  return AnyBlockCharaOn(box, [&](cCharaBase& s) {
    return IsSolidFor(s, obj.m_nKey) && s.m_nKey != excludeKey && box.IsOverlap(BoxOf(s));
  });
}

void GetSolidPushOut(cCharaBase& obj, bool bVertical) {
  const cDRect box = BoxOf(obj);
  cLimit first, second;  // left and right, or top and bottom
  for (cCharaBase* s : BlockCharasNear(box)) {
    if (!IsSolidFor(*s, obj.m_nKey)) continue;
    const cDRect sb = BoxOf(*s);
    if (!box.IsOverlap(sb) || PenetrationX(box, sb) == 0) continue;
    if (bVertical) {
      if (sb.IsOverlap(TopLine(box))) {
        obj.m_Contact[CONTACT_TOP] = 1;
        first.Raise(sb.bottom + 1, *s, s->m_dSpeedY);
      }
      if (sb.IsOverlap(BottomLine(box))) {
        obj.m_Contact[CONTACT_BOTTOM] = 1;
        second.Lower(sb.top - obj.m_nHeight, *s, s->m_dSpeedY);
      }
    } else {
      if (sb.IsOverlap(LeftLine(box))) {
        obj.m_Contact[CONTACT_LEFT] = 1;
        first.Raise(sb.right + 1, *s, s->m_dSpeedX);
      }
      if (sb.IsOverlap(RightLine(box))) {
        obj.m_Contact[CONTACT_RIGHT] = 1;
        second.Lower(sb.left - obj.m_nWidth, *s, s->m_dSpeedX);
      }
    }
  }
  // When both limits are set the second is written last, so the right or bottom one decides the
  // place.
  for (const cLimit* limit : {&first, &second}) {
    if (!limit->bSet) continue;
    if (bVertical) {
      obj.m_dY = limit->dValue;
      obj.AdjustY();
    } else {
      // A sideways push by the carrier being ridden does not count as being pressed.
      if (!(limit->nKey == obj.m_nCarrierKey && obj.m_bOnChara)) obj.m_bPressed = 1;
      obj.m_dX = limit->dValue;
      obj.AdjustX();
    }
  }
}

// Each corner may lie in a different solid, and its place now or at entry will do; one corner free
// in both places ends the test with false. The bottom corners are taken one unit up, so a solid
// that reaches only the last row does not cover them.
bool ProbeSolidCharas(cCharaBase& obj, const cDRect& entry) {
  if (IgnoresSolids(obj)) return false;
  const cDRect box = BoxOf(obj);
  const double now[4][2] = {
      {box.left, box.top}, {box.right, box.top}, {box.left, box.bottom - 1}, {box.right, box.bottom - 1}};
  const double then[4][2] = {{entry.left, entry.top},
                             {entry.right, entry.top},
                             {entry.left, entry.bottom - 1},
                             {entry.right, entry.bottom - 1}};
  for (int i = 0; i < 4; ++i) {
    const cDRect a(now[i][0], now[i][1], now[i][0], now[i][1]);
    const cDRect b(then[i][0], then[i][1], then[i][0], then[i][1]);
    const cDRect both(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom));
    const bool bInside = AnyBlockCharaOn(both, [&](cCharaBase& s) {
      if (!IsSolidFor(s, obj.m_nKey)) return false;
      const cDRect sb = BoxOf(s);
      return sb.IsOverlap(a) || sb.IsOverlap(b);
    });
    if (!bInside) return false;
  }
  return true;
}

namespace {
// The strip begins at the bottom edge itself: with the bottom at 199 it runs to 204, so a solid
// whose top is at 200 is found, and still is after sinking 4.
cDRect StripBelow(const cCharaBase& obj) { return cDRect(obj.m_dX, obj.m_dBottom, obj.m_dRight, obj.m_dBottom + kCarrierStrip); }
}  // namespace

bool IsCarrierBelow(cCharaBase& obj) {
  const cDRect strip = StripBelow(obj);
  return AnyBlockCharaOn(strip, [&](cCharaBase& s) {
    return IsSolidFor(s, obj.m_nKey) && s.m_nKey == obj.m_nCarrierKey && strip.IsOverlap(BoxOf(s));
  });
}

// Among several characters with the key the one of lowest rank is returned. Whether it is active
// or removed is not tested here, so test that first, as IsCarrierBelow does.
cCharaBase* FindSolidByKey(int key) {
  BlockCharas();
  return index::FirstWithKey(key);
}

cCharaBase* FindSolidBelow(cCharaBase& obj) {
  const cDRect strip = StripBelow(obj);
  for (cCharaBase* s : BlockCharasNear(strip))
    if (IsSolidFor(*s, obj.m_nKey) && strip.IsOverlap(BoxOf(*s))) return s;
  return nullptr;
}

// Bottom and rows are set along with the top because they all derive from y: y 168 and height 32
// give bottom 199. All four must be put back before returning, so keep any early return out of the
// middle.
bool BlockedAtY(cCharaBase& obj, double y, int excludeKey, bool bSolidsToo) {
  const double savedY = obj.m_dY, savedBottom = obj.m_dBottom;
  const int savedTop = obj.m_nTopRow, savedBottomRow = obj.m_nBottomRow;
  obj.m_dY = y;
  obj.m_dBottom = y + obj.m_nHeight - 1.0;
  obj.m_nTopRow = CellOf(obj.m_dY);
  obj.m_nBottomRow = CellOf(obj.m_dBottom);
  const bool bBlocked = obj.HitBlockCorners() || (bSolidsToo && OverlapsSolidChara(obj, excludeKey));
  obj.m_dY = savedY;
  obj.m_dBottom = savedBottom;
  obj.m_nTopRow = savedTop;
  obj.m_nBottomRow = savedBottomRow;
  return bBlocked;
}

}  // namespace solid
