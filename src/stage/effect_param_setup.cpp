/*
 * Turns rows of the effect tables into the starting state of running effects. Each Init picks the
 * row by direction, exchanges a reversed row first, then derives start value and step per frame
 * from the row's kind and parameters. Steps are magnitudes without a sign, and a step of 1/6
 * counts tenths of a second at six frames each.
 */
#include "stage/effect_param_setup.h"

#include <cmath>

#include "data/project/database.h"
#include "data/tables/runtime_tables.h"

cSafeVector<cCharaEffectParam> g_CharaEffectParam;
cSafeVector<cCharaEffectParam> g_CharaEffectParamRev;
cSafeVector<cScreenEffectParam> g_ScrEffectParam;
cSafeVector<cScreenEffectParam> g_ScrEffectParamRev;

namespace {
// The per-frame step of an effect that runs from `from` to `to` in `tenths` tenths of a
// second.  A run time of 0 or less has no frames: the step covers the whole range and a
// unit more, so the first step passes the end (a negative step would never reach it).
double RangeStep(int tenths, int from, int to) {
  const double range = std::fabs(static_cast<double>(to) - static_cast<double>(from));
  if (tenths <= 0) return range + 1;
  // Six frames to a tenth: 0 to 240 in 20 tenths gives 240 / 120 = 2 per frame.
  return range / (tenths * 6.0);
}
}  // namespace

void cCharaEffectParam::Init(int index, int reversed) {
  cCharaEffectData& row = reversed ? g_Database.m_CharaEffectCopy.At(index) : g_Database.m_CharaEffect.At(index);
  // Changes the copy row in place and must come before its parameters are read; a second reversed
  // Init of the same row would exchange them back.
  if (reversed) ReverseCharaEffectRow(row);
  m_nIndex = index;
  m_pRow = &row;
  m_bReversed = reversed ? 1 : 0;
  // An unknown kind keeps only index, row and direction; the other fields stay as they were.
  if (row.m_nKind < 1 || row.m_nKind >= kCharaEffectKindCount) return;
  const int* p = row.m_nParam;
  m_nDuration = p[0];
  // These kinds run through time itself: p[0] = 10 counts from 0 to 10 in 60 frames.
  if (row.m_nKind == kCharaEffectBlink || row.m_nKind == kCharaEffectAlpha) {
    m_nStart = 0;
    m_nEnd = p[0];
    m_dValue = 0;
    m_dStep = 1.0 / 6;
    m_nPhaseCount = 0;
    m_nPhase = 0;
  } else {
    m_nStart = p[1];
    m_nEnd = p[2];
    m_dValue = p[1];
    m_dStep = RangeStep(p[0], p[1], p[2]);
    if (row.m_nKind == kCharaEffectWaveH || row.m_nKind == kCharaEffectWaveV) m_nPhaseCount = 0;
  }
  // Equal ends leave no range to step through, so the step becomes the clock for m_dElapsed.
  if (m_nStart == m_nEnd) {
    m_dStep = 1.0 / 6;
    m_dElapsed = 0;
  }
}

void cScreenEffectParam::Init(int index, int reversed) {
  cScrEffectData& row = reversed ? g_Database.m_ScrEffectCopy.At(index) : g_Database.m_ScrEffect.At(index);
  if (reversed) ReverseScrEffectRow(row);
  m_nIndex = index;
  m_pRow = &row;
  m_bReversed = reversed ? 1 : 0;
  const int* p = row.m_nParam;
  switch (row.m_nKind) {
    case kScrEffectMove:
      m_dValue = 0;
      m_dStep = 1.0 / 6;
      m_nA = p[1];
      m_nB = p[2];
      break;
    case kScrEffectShakeX:
    case kScrEffectShakeY:
      m_dValue = 0;
      m_dAux = 0;
      m_dStep = 1.0 / 6;
      m_nA = 0;
      break;
    case kScrEffectBlink:
      m_dValue = 0;
      m_dStep = 1.0 / 6;
      m_nA = 0;
      m_nB = 0;
      break;
    case kScrEffectSplitX:
    case kScrEffectSplitY:
    case kScrEffectWaveX:
    case kScrEffectWaveY:
    case kScrEffectRotate:
    case kScrEffectCircle:
    case kScrEffectZoom:
    case kScrEffectLens:
    case kScrEffectMosaic:
      m_dValue = p[1];
      m_dStep = RangeStep(p[0], p[1], p[2]);
      if (row.m_nKind == kScrEffectWaveX || row.m_nKind == kScrEffectWaveY) m_nA = 0;
      // With a constant value the step from RangeStep is replaced by the clock step, and only here
      // is the duration stored.
      if (p[1] == p[2]) {
        m_bTimed = 1;
        m_dElapsed = 0;
        m_dStep = 1.0 / 6;
        m_nDuration = p[0];
      }
      break;
    default:
      break;
  }
}
