// The small hit-point and skill-point gauges above a character, shown for a while
// after a change: the background, the fill (in the low colour at or below the warning
// line) and the bar of the gain or loss, which shrinks away.
#include "data/project/system_data.h"
#include "draw/blit/blit.h"
#include "draw/surface/surface.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/draw/work_surfaces.h"
#include "stage/object/trunc.h"

namespace {
constexpr int kGaugeW = 50, kGaugeH = 2;
constexpr int kGaugeItemHP = 2, kGaugeItemSP = 3;  // status items with the warning lines
constexpr int kShrinkFrames = 60;
}  // namespace

void cCharaBase::DrawHPGauge(DDSURFACEDATA* dst) { DrawGauge(dst, m_HPGauge, 0); }
void cCharaBase::DrawSPGauge(DDSURFACEDATA* dst) { DrawGauge(dst, m_SPGauge, 1); }

void cCharaBase::DrawGauge(DDSURFACEDATA* dst, GAUGE& gauge, int which) {
  if (gauge.nFrames <= 0 || m_bRemoved) return;
  DDSURFACEDATA* acc = stagefx::Accessory();
  const int left = m_rcScreen[0] + m_nPicW / 2 - kGaugeW / 2;
  const int top = m_rcScreen[1] - (which == 0 ? 3 : 7);
  const int column = which == 0 ? 0 : 64;
  const bool tall = acc->nHeight > 208;
  const int row = tall ? 208 : 128, k = tall ? 2 : 16;
  const int value = which == 0 ? m_nHP : m_nSP;
  const int max = which == 0 ? m_Data.m_nMaxHP : m_Data.m_nMaxSP;
  const bool low = g_SystemData.IsGaugeLow(which == 0 ? kGaugeItemHP : kGaugeItemSP, value, max);
  DDBlt(dst, left, top, kGaugeW, kGaugeH, acc, column, row, DDBLT_TRANSPARENT);
  DDBlt(dst, left, top, gauge.nLength, kGaugeH, acc, column, row + (low ? 2 : 1) * k, DDBLT_TRANSPARENT);
  if (gauge.dChange >= 0) {
    const int n = TruncToInt(gauge.dChange);
    DDBlt(dst, left + gauge.nLength - n, top, n, kGaugeH, acc, column, row + 4 * k, DDBLT_TRANSPARENT);
  } else {
    const int n = TruncToInt(-gauge.dChange);
    DDBlt(dst, left + gauge.nLength, top, n, kGaugeH, acc, column, row + 3 * k, DDBLT_TRANSPARENT);
  }
  if (--gauge.nFrames < kShrinkFrames)
    gauge.dChange = 0;
  else
    gauge.dChange -= gauge.dStep;
}
