// The on-screen display of the distance-condition areas.
#include "data/flow/cond.h"
#include "data/flow/flow.h"
#include "data/project/system_data.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "foundation/globals.h"
#include "foundation/sat_math.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/key_seq.h"
#include "stage/mode/mode_stage.h"

namespace {

constexpr int kAreaColourBase = 208;
constexpr int kScreenW = 640, kScreenH = 480;
// Circles of this radius or more are drawn through the scratch surface on DirectDraw.
constexpr int kBigCircle = 65;
constexpr int kScratchRadius = 64;
// The centre dot and 64 on each side, 129 in all.
constexpr int kScratchSize = 2 * kScratchRadius + 1;

// 8-bit screen with a palette project: the colours stand still.
bool PaletteScreen() { return g_nBpp == 8 && g_SystemData.m_bFullColor == 0; }

void DrawDistanceConds(DDSURFACEDATA* target, cCharaBase& chara, const cSafeVector<cCond>& conds, int step) {
  for (const cCond& cond : conds)
    if (cond.m_cKind == COND_DISTANCE) chara.DrawCondArea(target, cond, step);
}

}  // namespace

void DrawCondAreas(DDSURFACEDATA* target) {
  static int s_nStep = 0;
  // The step runs from 0 to 31, and DrawCondArea takes step >> 3, so the shade changes every
  // eighth call.
  if (!PaletteScreen()) s_nStep = (s_nStep + 1) & 31;
  if (!g_pModeStage) return;
  // The first pass draws the characters' own conditions and the second those of their flows, so
  // the flow areas lie over the others whichever character they belong to.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::list<cCharaBase*>& group : g_pModeStage->m_CharaGroups) {
      for (cCharaBase* chara : group) {
        if (!chara || chara->m_bRemoved || !chara->IsOnScreen()) continue;
        const cCharaData& data = chara->m_Data;
        if (pass == 0) {
          // Latched conditions lose their areas once the character has appeared.
          if (!(data.m_cCondLatch && chara->m_bAppeared)) DrawDistanceConds(target, *chara, data.m_Conds, s_nStep);
          continue;
        }
        for (const cFlow& flow : data.m_Flows)
          if (!(flow.m_cCondLatch && chara->m_bAppeared)) DrawDistanceConds(target, *chara, flow.m_Conds, s_nStep);
      }
    }
  }
}

void cCharaBase::DrawCondArea(DDSURFACEDATA* target, const cCond& cond, int step) {
  const int show = cond.m_cLeftKind;
  if (show != CONDSHOW_SHOWN && !(show == CONDSHOW_TEST_PLAY && g_bFromEditTool)) return;
  // Two fields serve as display options here: a zero m_cRightSource hides the area of an inactive
  // character, a zero m_cRightObject that of a transparent one.
  if (cond.m_cRightSource == 0 && !m_bActive) return;
  if (cond.m_cRightObject == 0 && m_Data.m_cTransparent) return;
  // Each index owns four neighbouring colours: index 2 starts at 216, and the step moves it
  // through 216 to 219.
  DWORD colour = static_cast<DWORD>(kAreaColourBase + 4 * (cond.m_sIndex & 0xff));
  if (!PaletteScreen()) colour += static_cast<DWORD>(step >> 3);
  UpdateScreenRect();
  if (cond.m_cShape == CONDAREA_CIRCLE) {
    const int cx = (m_rcScreen[0] + m_rcScreen[2]) / 2;
    const int cy = (m_rcScreen[1] + m_rcScreen[3]) / 2;
    const int d = CondDistance(cond);
    DDSURFACEDATA* scratch = g_pModeStage ? g_pModeStage->m_pScratch : nullptr;
    if (d >= kBigCircle && !lpDTCon && scratch) {
      // DirectDraw: a big circle is a small one stretched over it.
      DDFillRectPal(scratch, 0, 0, kScratchSize, kScratchSize, 0);
      DDCircle(scratch, kScratchRadius, kScratchRadius, kScratchRadius, colour);
      // For a distance of 100 the 129 dot square becomes 200 by 200, placed 100 left of and above
      // the centre. Saturation keeps huge distances from overflowing.
      DDStretchBlt(target, SatAdd(cx, -d), SatAdd(cy, -d), SatMul(d, 2), SatMul(d, 2), scratch, 0, 0, kScratchSize, kScratchSize, DDBLT_TRANSPARENT);
      return;
    }
    DDCircle(target, cx, cy, d, colour);
    return;
  }
  int lo = 0, hi = 0;
  if (!CondAreaSpan(*this, cond, lo, hi)) return;
  // Only the two ends of the span are drawn, as lines across the whole screen: horizontal for
  // column shapes, vertical for row shapes.
  if (cond.m_cShape >= CONDAREA_COLUMN) {
    DDFillRectPal(target, 0, lo, kScreenW, 1, colour);
    DDFillRectPal(target, 0, hi, kScreenW, 1, colour);
  } else {
    DDFillRectPal(target, lo, 0, 1, kScreenH, colour);
    DDFillRectPal(target, hi, 0, 1, kScreenH, colour);
  }
}
