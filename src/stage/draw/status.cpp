// The status bar at the top of the screen (scores, the hero's gauges, lives) and the
// time limit below it.
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/save/progress_data.h"
#include "draw/blit/blit.h"
#include "draw/helpers/frame.h"
#include "foundation/frame_timing.h"
#include "foundation/request.h"
#include "foundation/text.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "stage/chara/hero.h"
#include "stage/draw/layer_ops.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"

namespace {

// Slots of g_SurfaceTable: the bar's background, the sheet with the icons and gauge strips, and
// the digits of the time limit.
constexpr int kStatusWindowSlot = 46, kAccessorySlot = 49, kWordSlot = 51;
constexpr int kItems = 5;
// Positions in g_SystemData.m_Gauges, as 0 and 1 are for the two scores, so the order of that list
// decides what each item shows.
constexpr int kHpItem = 2, kSpItem = 3, kLivesItem = 4;
constexpr int kGaugeW = 50;
constexpr int kBarY = 3;
constexpr int kWarningSound = 13;

DDSURFACEDATA* Accessory() { return &g_SurfaceTable[kAccessorySlot]; }

// An icon is one 16-dot cell; a text label takes 16 dots per counted character, so a count of 5
// gives 80.
int LabelWidth(const cSystemGauge& g) { return g.m_bIcon ? 16 : 16 * CountChars(g.m_strLabel.c_str()); }

// The width is reserved from the settings, not measured from the value, so items keep their places
// while numbers change. With an icon, a number item of m_nWidth 6 takes 16 + 96 = 112 dots and a
// gauge 16 + 50 = 66.
int ItemWidth(int i, const cSystemGauge& g) {
  return LabelWidth(g) + (i == kHpItem || i == kSpItem ? kGaugeW : 16 * g.m_nWidth);
}

void Icon(int i, int x) { DDBlt(&BackBuffer, x, kBarY, 16, 16, Accessory(), 16 * i, 32, DDBLT_TRANSPARENT); }

// A number after its icon or its label; lives without limit are "-".
void DrawValue(int i, const cSystemGauge& g, int x, int value) {
  cFont& font = g_Fonts[1];
  const bool unlimited = i == kLivesItem && value == kUnlimitedLives;
  if (g.m_bIcon) {
    Icon(i, x);
    if (unlimited)
      font.DrawText(&BackBuffer, x + 16, kBarY, "-");
    else
      font.DrawFormat(&BackBuffer, x + 16, kBarY, "%d", value);
  } else if (unlimited) {
    font.DrawFormat(&BackBuffer, x, kBarY, "%s-", g.m_strLabel.c_str());
  } else {
    font.DrawFormat(&BackBuffer, x, kBarY, "%s%d", g.m_strLabel.c_str(), value);
  }
}

// A gauge of 50 dots after the icon or label; the fill turns to the warning colours at
// or below the item's warning line.
void DrawGauge(int i, const cSystemGauge& g, int x, int value, int max) {
  if (g.m_bIcon)
    Icon(i, x);
  else
    g_Fonts[1].DrawFormat(&BackBuffer, x, kBarY, "%s", g.m_strLabel.c_str());
  const int gx = x + LabelWidth(g);
  // The HP strips start at column 0 of the sheet and the SP strips at 64; row 128 is the gauge's
  // ground, 144 the normal fill and 160 the warning fill.
  const int column = i == kHpItem ? 0 : 64;
  DDBlt(&BackBuffer, gx, kBarY, kGaugeW, 16, Accessory(), column, 128, DDBLT_TRANSPARENT);
  // The product is taken in 64 bits so a large value cannot overflow it. The division drops the
  // remainder: 30 of 80 gives 1500 / 80 = 18 dots. A max of 0, as passed without a hero, gives an
  // empty gauge instead of a division by zero.
  const int fill = max == 0 ? 0 : static_cast<int>(static_cast<long long>(value) * kGaugeW / max);
  const int sy = g_SystemData.IsGaugeLow(i, value, max) ? 160 : 144;
  // Must follow the ground strip, which it covers from the left.
  DDBlt(&BackBuffer, gx, kBarY, fill, 16, Accessory(), column, sy, DDBLT_TRANSPARENT);
  if (g.m_bShowNumbers) g_Fonts[0].DrawFormat(&BackBuffer, gx, 6, "%d", value);
}

}  // namespace

void DrawStatus(cModeStage& mode) {
  NoteDrawOp(DRAWOP_STATUS);
  if (mode.m_nStatusMode == 0) return;
  const cSafeVector<cSystemGauge>& gauges = g_SystemData.m_Gauges;
  // The list may hold fewer than five entries; further ones are ignored.
  const int count = static_cast<int>(gauges.size()) < kItems ? static_cast<int>(gauges.size()) : kItems;
  int shown = 0, widths = 0;
  for (int i = 0; i < count; ++i) {
    if (!gauges[static_cast<size_t>(i)].m_bShown) continue;
    ++shown;
    widths += ItemWidth(i, gauges[static_cast<size_t>(i)]);
  }
  if (shown == 0) return;
  // The same gap stands before, between and after the items: three items of 338 dots in all leave
  // (638 - 338) / 4 = 75.
  const int gap = (638 - widths) / (shown + 1);
  DDBlt(&BackBuffer, 0, 0, 640, 20, &g_SurfaceTable[kStatusWindowSlot], 0, 0, DDBLT_TRANSPARENT);
  const cHero* hero = FirstHero();
  int x = gap;
  for (int i = 0; i < count; ++i) {
    const cSystemGauge& g = gauges[static_cast<size_t>(i)];
    // Must skip the same items as the measuring loop, or the gaps no longer fit.
    if (!g.m_bShown) continue;
    switch (i) {
      case 0: DrawValue(i, g, x, g_Progress.m_nGameScore); break;
      case 1: DrawValue(i, g, x, g_Progress.m_nStageScore); break;
      case kHpItem: DrawGauge(i, g, x, hero ? hero->m_nHP : 0, hero ? hero->m_Data.m_nMaxHP : 0); break;
      case kSpItem: DrawGauge(i, g, x, hero ? hero->m_nSP : 0, hero ? hero->m_Data.m_nMaxSP : 0); break;
      default: DrawValue(i, g, x, g_Progress.m_nLives); break;
    }
    x += ItemWidth(i, g) + gap;
  }
}

void DrawTimeLimit(cModeStage& mode, int countTime) {
  NoteDrawOp(DRAWOP_TIME_LIMIT);
  if (mode.m_bTimeStopped) return;
  const int time = mode.m_nTimeLimit;
  DDDrawNumber(&BackBuffer, 272, 24, 32, 32, &g_SurfaceTable[kWordSlot], 0, 160, DDBLT_TRANSPARENT, time, 3, 1);
  // Silent at 0 and above the warning limit. SkipCount is called only inside that range, but even
  // when countTime is 0, so reordering the tests changes how often it runs.
  if (time >= 1 && time <= g_PlayStage.m_nTimeWarning && SkipCount(2, static_cast<unsigned>(g_Game.m_nFps)) &&
      countTime)
    RequestSound(kWarningSound);
}
