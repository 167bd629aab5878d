// The effect and picture passes of the stage drawing, and the hit effect of a body hit.
#include <iterator>

#include "draw/surface/create.h"
#include "shell/globals/shell_globals.h"
#include "stage/chara/chara_base.h"
#include "stage/draw/layer_ops.h"
#include "stage/effect/effect.h"
#include "stage/object/object_calls.h"
#include "stage/mode/mode_stage.h"

int DrawEffect(cEffect& effect, int still) {
  NoteDrawOp(DRAWOP_EFFECT);
  return effect.Draw(&BackBuffer, still);
}

// Pictures and their surfaces are kept index for index: a finished picture takes its
// surface and definition with it.
void DrawPictures(cModeStage& mode, int front, int still) {
  NoteDrawOp(front ? DRAWOP_FRONT_PICTURES : DRAWOP_BACK_PICTURES);
  auto sd = g_PictureSurfaces.begin();
  auto def = g_PictureBmpDefs.begin();
  for (auto it = mode.m_Pictures.begin(); it != mode.m_Pictures.end();) {
    const bool hasSurface = sd != g_PictureSurfaces.end();
    if (it->m_nLayer != front || !it->Draw(&BackBuffer, hasSurface ? &*sd : nullptr, still)) {
      ++it;
      if (hasSurface) ++sd;
      if (def != g_PictureBmpDefs.end()) ++def;
      continue;
    }
    it = mode.m_Pictures.erase(it);
    if (hasSurface) {
      DDReleaseSurfaceData(&*sd);
      sd = g_PictureSurfaces.erase(sd);
    }
    if (def != g_PictureBmpDefs.end()) def = g_PictureBmpDefs.erase(def);
  }
}

void StartHitEffect(cCharaBase& victim, cCharaBase& attacker, int number) {
  if (!g_pModeStage) return;
  g_pModeStage->m_Effects.emplace_back(number, victim.m_BodyBox, attacker.m_BodyBox, attacker.Scale());
}
