// The effect, character effect, screen effect, screen colour and background commands,
// and the placement they share with the picture command.
#include "flow/cmds/show_cmds.h"

#include "data/flow/flow_cmd.h"
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "draw/blit/scene.h"
#include "draw/surface/surface.h"
#include "flow/cmds/pause_hook.h"
#include "flow/cmds/record_cmds.h"
#include "flow/dispatch/calc_op.h"
#include "foundation/safe_container.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/effect/effect.h"
#include "stage/object/object_calls.h"
#include "stage/mode/mode_stage.h"
#include "stage/mode/pause_wait.h"

namespace {

// Effect.dat rows are reported with the element size the data tools know.
constexpr int kEffectRowSize = 100;

// The view is 640 x 480 dots.
constexpr int kViewHalfW = 320, kViewHalfH = 240;

// The character's rectangle is relative to the view, so the scroll position is added to reach
// stage dots, and half the thing's size is taken off to reach its corner. Screen left 100, picture
// width 32, scroll 640 and a thing 64 wide give x = 100 + 16 + 640 - 32 = 724, plus offX.
void CentreOn(double& x, double& y, const cCharaBase& c, double sx, double sy, int hw, int hh, int offX, int offY) {
  x = c.m_rcScreen[0] + (c.m_nPicW >> 1) + sx - hw + offX;
  y = c.m_rcScreen[1] + (c.m_nPicH >> 1) + sy - hh + offY;
}

}  // namespace

void CalcDisplayPos(double& x, double& y, int width, int height, cCharaBase& chara, int kind, int blockX, int blockY,
                    int offX, int offY) {
  // The stage must exist by now: the effect and picture commands both return before this call when
  // it does not.
  cModeStage& mode = *g_pModeStage;
  const double sx = mode.m_ScrollX.m_dPos, sy = mode.m_ScrollY.m_dPos;
  const int hw = width >> 1, hh = height >> 1;
  switch (kind) {
    case 1: CentreOn(x, y, chara, sx, sy, hw, hh, offX, offY); return;
    case 2:
      // Without a hero the bad index is reported and the thing goes to the centre.
      if (const cCharaBase* hero = g_Heroes.At(0)) {
        CentreOn(x, y, *hero, sx, sy, hw, hh, offX, offY);
        return;
      }
      break;
    case 3:
      // The point given is the corner itself, so the size plays no part. Adding the scroll ties it
      // to the view; kind 4 leaves the scroll out, so block 2 with a margin of 10 is dot 384
      // wherever the view stands.
      x = sx + blockX * 32 + offX;
      y = sy + blockY * 32 + offY;
      return;
    case 4:
      x = (blockX + mode.m_ScrollX.m_nMargin) * 32 + offX;
      y = (blockY + mode.m_ScrollY.m_nMargin) * 32 + offY;
      return;
    default: break;  // 0, and any kind the editor does not offer
  }
  x = sx + kViewHalfW - hw + offX;
  y = sy + kViewHalfH - hh + offY;
}

int CmdRunEffect(cCharaBase& chara, cFlowCmd& cmd) {
  cModeStage* mode = g_pModeStage;
  if (!mode || mode->m_bQuit) return 0;
  // Cut to 16 bits before the test, so 65536 counts as 0 too and clears the effect list.
  const int16_t number = static_cast<int16_t>(cmd.m_Params.At(0));
  if (number == 0) {
    mode->m_Effects.clear();
    return 0;
  }
  const cSafeVector<cEffectData>& rows = g_Database.m_Effect;
  int row = number;
  if (row < 0 || row >= static_cast<int>(rows.size())) {
    ReportBadIndex('V', row, static_cast<int>(rows.size()), kEffectRowSize);
    row = 0;
  }
  const cEffectData& data = rows.At(row);
  const int scale = cmd.m_Params.At(6);
  const int width = CalcPercent(data.m_nWidth, scale), height = CalcPercent(data.m_nHeight, scale);
  double x = 0, y = 0;
  CalcDisplayPos(x, y, width, height, chara, cmd.m_Params.At(1), cmd.m_Params.At(2), cmd.m_Params.At(3),
                 cmd.m_Params.At(4), cmd.m_Params.At(5));
  const int wait = cmd.m_Params.At(7);
  mode->m_Effects.emplace_back(number, x, y, width, height, wait);
  if (!wait) return 0;
  int total = 0;
  // Each unit of a frame's duration counts as 6 frames of waiting: durations 5 and 10 give 30 + 60
  // = 90. A total of 0 skips the wait.
  for (const cEffectFrame& f : data.m_Frames) total += f.m_nDuration * 6;
  if (total > 0) WaitInPauseLoop(PAUSEWAITREQUEST{.nMode = PAUSEWAIT_EFFECT, .nDuration = total});
  return 0;
}

int CmdRunCharaEffect(cCharaBase& chara, cFlowCmd& cmd) {
  StartCharaEffect(chara, static_cast<int16_t>(cmd.m_Params.At(0)), cmd.m_Params.At(1), cmd.m_Params.At(2));
  return 0;
}

int CmdRunScreenEffect(cCharaBase&, cFlowCmd& cmd) {
  cModeStage* mode = g_pModeStage;
  if (!mode) return 0;
  const int16_t row = static_cast<int16_t>(cmd.m_Params.At(0));
  mode->m_ScreenEffect.Start(row, cmd.m_Params.At(1), cmd.m_Params.At(2));
  // Only row 0 gets here, and only while lpDTCon exists with its virtual back buffer on.
  if (row == 0 && lpDTCon && lpDTCon->bVirBackBuffer) DDSetVirBackBuffer(0);
  return 0;
}

int CmdScreenColor(cCharaBase&, cFlowCmd& cmd) {
  if (!g_pModeStage) return 0;
  const cSafeVector<int32_t>& p = cmd.m_Params;
  g_pModeStage->m_ScreenColor.Set(p.At(0), p.At(1), p.At(2), p.At(3), p.At(4), p.At(5), p.At(6), p.At(7));
  return 0;
}

// The change is made in the play record, so a restoring set-up brings back the
// stored setting.
int CmdChangeBackground(cCharaBase&, cFlowCmd& cmd) {
  cSafeVector<cBackData>& layers = g_PlayStage.m_BackLayers;
  // Layers count from 1. A parameter of 0 wraps to 4294967295 and negative ones also turn huge, so
  // the single size test below rejects them along with numbers past the end.
  const unsigned index = static_cast<unsigned>(cmd.m_Params.At(0)) - 1u;
  if (index >= layers.size()) return 0;
  int32_t& shown = layers[index].m_bShown;
  // 0 shows and 1 hides, the reverse of the flag's own values. The toggle relies on the flag
  // holding just 0 or 1.
  switch (cmd.m_Params.At(1)) {
    case 0: shown = 1; break;
    case 1: shown = 0; break;
    case 2: shown ^= 1; break;
    default: break;
  }
  return 0;
}
