// The sound, music and code commands.
#include "data/flow/flow_cmd.h"
#include "flow/cmds/record_cmds.h"
#include "flow/code/code_lang.h"
#include "foundation/request.h"
#include "stage/chara/chara_base.h"

// With m_cSoundOnScreen at 0 the sound is requested wherever the character is; with another value,
// a character off the screen makes no request and the command still returns 0.
int CmdPlaySound(cFlowCmd& cmd, cCharaBase& chara) {
  if (cmd.m_cSoundOnScreen == 0 || chara.m_bOnScreen) RequestUserSound(static_cast<int16_t>(cmd.m_Params.At(0)));
  return 0;
}

int CmdPlayBgm(cFlowCmd& cmd) {
  RequestBgm(cmd.m_Params.At(0), cmd.m_Params.At(1));
  return 0;
}

int CmdRunCode(cCharaBase& chara, cFlowCmd& cmd) { return RunCode(cmd.m_strText, chara); }
