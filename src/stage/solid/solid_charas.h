// Solid characters: block characters that stop, carry and crush the other characters
// like moving blocks.  A solid, for a tested character, is a character of the stage's
// character list whose block-character status is set, which is neither removed nor
// inactive, and whose key differs from the tested one's; solids are visited in list
// order.  Boxes are closed at both ends.
#pragma once
#include "stage/object/stage_obj.h"

class cCharaBase;
class cModeStage;

namespace solid {

// Triggers raised here.
enum eSolidTrigger : int {
  TRIGGER_HIT_SOLID = 5,      // "ブロックキャラに当たった時"
  TRIGGER_ON_SOLID = 6,       // "ブロックキャラに乗っている時"
  TRIGGER_RIDDEN_BY_HERO = 16,  // "主人公に乗られている時"
  TRIGGER_RIDDEN = 17         // "キャラに乗られている時"
};

// Depth of the strip under the feet in which a carrier still carries.
constexpr double kCarrierStrip = 5;

cDRect BoxOf(const cStageObj& obj);
cDRect SavedBoxOf(const cCharaBase& chara);
bool IsSolidFor(const cCharaBase& solid, int testedKey);
// How far box b reaches into box s along x (or y); 0 when they do not overlap.
double PenetrationX(const cDRect& b, const cDRect& s);
double PenetrationY(const cDRect& b, const cDRect& s);
// The edge lines of a box, corners left out.
cDRect LeftLine(const cDRect& b);
cDRect RightLine(const cDRect& b);
cDRect TopLine(const cDRect& b);
cDRect BottomLine(const cDRect& b);

// A flying character that ignores blocks ignores solids too.
bool IgnoresSolids(const cCharaBase& obj);
// Some solid overlaps obj's box; the solid with key excludeKey is left out as well.
bool OverlapsSolidChara(cCharaBase& obj, int excludeKey);
// Pushes obj out of the solids it overlaps along one axis.
void GetSolidPushOut(cCharaBase& obj, bool bVertical);
// Every corner of the box (and of entry, the box at the start of the test) lies in a
// solid.
bool ProbeSolidCharas(cCharaBase& obj, const cDRect& entry);
// The carrier (by key) lies in the strip under the feet.
bool IsCarrierBelow(cCharaBase& obj);
// The block character of the character list with this key (carriers are), or null.
cCharaBase* FindSolidByKey(int key);
// The first solid in the strip under the feet, or null.
cCharaBase* FindSolidBelow(cCharaBase& obj);
// obj placed with its top at y would touch a block (corner cells) or a solid other than
// the one with key excludeKey; obj itself is left as it was.
bool BlockedAtY(cCharaBase& obj, double y, int excludeKey, bool bSolidsToo);

// The two passes of the solid collision of a sub-step: 0, or 2 when crushed.
int HitSolidsFlying(cCharaBase& obj);
int HitSolidsGround(cModeStage& mode, cCharaBase& obj);

}  // namespace solid
