// The wave helpers of circular and wave motion, and the span tests of distance
// conditions.
#include <cmath>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "stage/chara/key_seq.h"
#include "stage/object/stage_obj.h"
#include "stage/object/trunc.h"

namespace {
constexpr double kDegToRad = 0.017453292519943295;

// The phase after one advance: step added, then reduced once below 360 x N.
void AdvancePhase(double& phase, double step, double n) {
  phase += step;
  if (phase >= 360 * n) phase -= 360 * n;
}
}  // namespace

double cStageObj::WaveSpeed(int amplitude, int rate, double& phase, double step, double offset) {
  const double n = g_PlayStage.m_dSubSteps;
  const double w = rate * kDegToRad;
  const double t = phase / n + offset;
  const double v = w * std::cos(w * t) * amplitude / n;
  AdvancePhase(phase, step, n);
  return v;
}

double cStageObj::WaveAccel(int amplitude, int rate, double& phase, double step, double offset) {
  const double n = g_PlayStage.m_dSubSteps;
  const double w = rate * kDegToRad;
  const double t = phase / n + offset;
  const double a = -(w * std::sin(w * t) * (w / n) * amplitude) / n;
  AdvancePhase(phase, step, n);
  return a;
}

// The same span as the distance areas of the character conditions.
void cStageObj::SpanOnAxis(int& lo, int& hi, int pos, int size, int back, int front, int bothSides) {
  ExtendSpan(lo, hi, pos, size, back, front, bothSides);
}

bool cStageObj::OverlapOnAxis(int pos, int size, int otherLo, int otherHi, int inset, int back, int front,
                              int bothSides, int vertical, const cStageObj* other) {
  int lo = 0, hi = 0;
  SpanOnAxis(lo, hi, pos, size, back, front, bothSides);
  // Unless the data is older, a box that reaches the bottom of its picture keeps its
  // far end whole.
  const bool wholeFarEnd = !g_SystemData.m_bCompat733 && vertical && other &&
                           TruncToInt(other->m_dBottom - other->m_dY) + inset + 1 >= other->m_nPicH;
  const bool nearOk = wholeFarEnd ? lo <= otherHi : lo <= otherHi - inset;
  return nearOk && otherLo + inset <= hi;
}
