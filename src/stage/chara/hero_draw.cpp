// The hero on the screen: its screen rectangle, its picture and the coloured
// rectangles that can show its boxes.
#include <algorithm>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "draw/blit/fill.h"
#include "draw/helpers/frame.h"
#include "stage/chara/chara.h"
#include "stage/chara/hero.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/trunc.h"

namespace {
enum eRectType { RECT_PICTURE = 0, RECT_BODY = 1, RECT_PICK = 2, RECT_SHOT = 3 };
constexpr int kRectTicks = 32;

HERORECT MakeRect(int type, int mode, int colour, int w, int h) {
  HERORECT r;
  r.nType = type;
  r.nMode = mode;
  // A colour number beyond the eight (only a damaged stage holds one) wraps as 32-bit
  // arithmetic does; the fill draws an entry past the palette as colour 0.
  r.nColor = static_cast<int>(kBoxColourFirst + 4u * static_cast<uint32_t>(colour));
  r.nW = w;
  r.nH = h;
  return r;
}
}  // namespace

void cHero::UpdateRectList() {
  const cStageData& s = g_PlayStage;
  m_Rects.clear();
  m_Rects.push_back(MakeRect(RECT_PICTURE, s.m_nShowBlockBox, s.m_nBlockBoxColor, m_nWidth, m_nHeight));
  m_Rects.push_back(MakeRect(RECT_PICK, s.m_nShowPickBox, s.m_nPickBoxColor, m_PickBox.nW, m_PickBox.nH));
  m_Rects.push_back(MakeRect(RECT_BODY, s.m_nShowCharaBox, s.m_nCharaBoxColor, m_BodyBox.nW, m_BodyBox.nH));
  m_Rects.push_back(MakeRect(RECT_SHOT, s.m_nShowShotBox, s.m_nShotBoxColor, m_ShotBox.nW, m_ShotBox.nH));
  std::stable_sort(m_Rects.begin(), m_Rects.end(), [](const HERORECT& a, const HERORECT& b) {
    return static_cast<long long>(a.nW) * a.nH > static_cast<long long>(b.nW) * b.nH;
  });
}

void cHero::Draw(DDSURFACEDATA* target, int layer) {
  DrawCharaPicture(*this, target, layer);
  // An 8-bit screen of a palette project shows the colours without their cycle.
  const bool bCycle = !(g_nBpp == 8 && !g_SystemData.m_bFullColor);
  for (HERORECT& r : m_Rects) {
    if (r.nMode == BOXSHOW_NONE) continue;
    r.nX = m_rcScreen[0] + m_nPicOffX;
    r.nY = m_rcScreen[1] + m_nPicOffY;
    const HITBOX* box = r.nType == RECT_BODY ? &m_BodyBox : r.nType == RECT_PICK ? &m_PickBox
                        : r.nType == RECT_SHOT ? &m_ShotBox : nullptr;
    if (box) {
      r.nX += box->nX;
      r.nY += box->nY;
    }
    const DWORD colour = static_cast<DWORD>(r.nColor) + static_cast<DWORD>(bCycle ? r.nTick >> 3 : 0);
    if (r.nMode == BOXSHOW_FILLED) {
      DDFillRectPal(target, r.nX, r.nY, r.nW, r.nH, colour);
    } else {
      DDDrawFrame(target, r.nX, r.nY, r.nW, r.nH, 1, colour);
    }
    if (++r.nTick >= kRectTicks) r.nTick = 0;
  }
}

void cHero::UpdateScreenRectInt() {
  const cScrollAxis& ax = g_pModeStage->m_ScrollX;
  const cScrollAxis& ay = g_pModeStage->m_ScrollY;
  const int px = TruncToInt(ax.m_dPos);
  const int py = TruncToInt(ay.m_dPos);
  // An automatically scrolling axis truncates the position and the scroll apart.
  m_rcScreen[0] = ax.m_bAuto ? TruncToInt(m_dX) - px - m_nPicOffX : TruncToInt(m_dX - m_nPicOffX - px);
  m_rcScreen[1] = ay.m_bAuto ? TruncToInt(m_dY) - py - m_nPicOffY : TruncToInt(m_dY - m_nPicOffY - py);
  m_rcScreen[2] = m_rcScreen[0] + m_nPicW - 1;
  m_rcScreen[3] = m_rcScreen[1] + m_nPicH - 1;
}
