// "グラフィックの変更", "基本アニメセットの変更" and "アニメの実行": the character's picture,
// its animation set, and an animation put over its base animation.
#include <cstdint>
#include <functional>
#include <vector>

#include "data/flow/flow_cmd.h"
#include "data/tables/runtime_tables.h"
#include "flow/cmds/record_cmds.h"
#include "flow/cmds/param_at.h"
#include "flow/run/flow_run.h"
#include "stage/chara/chara_base.h"
#include "stage/mode/mode_stage.h"

int CmdChangeGraphic(cCharaBase& chara, cFlowCmd& cmd) {
  const uint8_t source = static_cast<uint8_t>(ParamAt(cmd, 0));
  const int16_t picture = static_cast<int16_t>(ParamAt(cmd, 1));
  chara.m_nPicSource = source;
  chara.m_Data.m_cGraphic = source;
  chara.m_nPicture = picture;
  chara.m_Data.m_sPicture = picture;
  chara.m_Data.m_sPictureRow = static_cast<int16_t>(ParamAt(cmd, 2));
  return 0;
}

int CmdChangeAnimeSet(cCharaBase& chara, cFlowCmd& cmd) {
  chara.SetAnimeSet(static_cast<int16_t>(static_cast<uint16_t>(ParamAt(cmd, 0))), false);
  return 0;
}

int CmdRunAnime(cCharaBase& chara, cFlowCmd& cmd) {
  FLOWOVERLAY ov;
  ov.m_Seq.m_Seqs.assign(1, g_AnimeSteps.At(ParamAt(cmd, 0)));
  const cFlowRun* run = g_pModeStage ? g_pModeStage->m_pCurFlowRun : nullptr;
  ov.m_nSerial = run ? run->m_nSerial : -1;
  // A flow that is not one of the character's own may share a serial with one of them:
  // a restart of that one removes this overlay, so it is no longer left as it is.
  const std::vector<cFlowRun>& own = chara.m_FlowRuns;
  const std::less<const cFlowRun*> before;
  if (run && (own.empty() || before(run, own.data()) || !before(run, own.data() + own.size())))
    chara.m_FlowOpMarks.Clear();
  const int serial = ov.m_nSerial;
  chara.m_Overlays.push_front(std::move(ov));
  chara.NoteOverlayAdded(serial);
  chara.m_Overlays.front().m_Seq.Set(0, 1);
  return 0;
}
