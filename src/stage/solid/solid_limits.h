// One push-out limit of the solid collision: the new edge a solid asks for, with the
// speed and key of the solid that set it.
#pragma once

class cCharaBase;

namespace solid {

struct cLimit {
  bool bSet = false;
  double dValue = 0;
  double dSpeed = 0;  // the solid's speed along the limit's axis
  int nKey = 0;
  cCharaBase* pSolid = nullptr;

  // Takes v when none is set yet or v lies beyond the current value (greater for
  // Raise, smaller for Lower).
  void Raise(double v, cCharaBase& s, double speed) {
    if (!bSet || v > dValue) Take(v, s, speed);
  }
  void Lower(double v, cCharaBase& s, double speed) {
    if (!bSet || v < dValue) Take(v, s, speed);
  }
  void Take(double v, cCharaBase& s, double speed);
};

}  // namespace solid
