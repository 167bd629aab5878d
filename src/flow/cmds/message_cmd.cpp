// "メッセージ": a text window on the stage, new or updating the one with the same ID,
// and, when it waits, the game standing still while it shows.
#include <iterator>
#include <list>
#include <string>

#include "data/flow/flow_cmd.h"
#include "flow/cmds/record_cmds.h"
#include "flow/cmds/param_at.h"
#include "flow/cmds/pause_hook.h"
#include "foundation/request.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/message/message.h"
#include "stage/mode/mode_stage.h"
#include "foundation/sat_math.h"

namespace {

enum eMsgParam {
  MSG_POS = 0, MSG_BLOCK_X, MSG_BLOCK_Y, MSG_OFF_X, MSG_OFF_Y, MSG_KEEP_ON_SCREEN, MSG_DURATION_KIND, MSG_TIME,
  MSG_WAIT, MSG_INSERT_VARS, MSG_FIX_POS, MSG_REFRESH, MSG_HAS_ID, MSG_ID, MSG_WINDOW, MSG_ERASE,
  MSG_REFRESH_INTERVAL, MSG_ONE_FRAME
};
enum eMsgDuration { MSGDUR_KEY = 0, MSGDUR_STAGE = 1, MSGDUR_TIME = 2 };
constexpr int kSoundMessage = 11;
constexpr int kMessageKindText = 1;

// The anchor of position kinds 1 to 3 is the acting character, of 4 to 6 the first hero.
int AnchorKey(const cCharaBase& chara, int posKind) {
  if (posKind >= 1 && posKind <= 3) return chara.m_nKey;
  if (posKind >= 4 && posKind <= 6) return g_Heroes.empty() || !g_Heroes[0] ? 0 : g_Heroes[0]->m_nKey;
  return 0;
}

}  // namespace

int CmdMessage(cCharaBase& chara, cFlowCmd& cmd, int bContinue) {
  if (!g_pModeStage || g_pModeStage->m_bQuit) return 0;
  std::list<cMessage>& list = g_pModeStage->m_Messages;
  auto place = list.end();  // where a new message goes
  auto inPlace = list.end();
  const bool erase = ParamAt(cmd, MSG_ERASE) != 0;
  if (ParamAt(cmd, MSG_HAS_ID)) {
    const int id = ParamAt(cmd, MSG_ID);
    auto found = list.begin();
    while (found != list.end() && !(found->m_bHasId && found->m_nId == id)) ++found;
    if (found == list.end() && erase) return 0;
    if (found != list.end()) {
      if (erase) {
        found->RemoveSurface();
        list.erase(found);
        return 0;
      }
      std::string text = cmd.m_strText;
      if (ParamAt(cmd, MSG_INSERT_VARS)) ExpandMessageVars(text);
      const SIZE size = GetMessageTextSize(text.c_str());
      if (size.cx == found->m_nWidth && size.cy == found->m_nHeight) {
        inPlace = found;
      } else {
        found->RemoveSurface();
        place = list.erase(found);
      }
    }
  } else if (erase) {
    return 0;
  }
  const int frames = ParamAt(cmd, MSG_ONE_FRAME) ? 1 : TenthsToFrames(ParamAt(cmd, MSG_TIME));
  const int posKind = ParamAt(cmd, MSG_POS);
  auto msg = inPlace != list.end() ? inPlace : list.emplace(place);
  msg->Setup(kMessageKindText, cmd.m_strText.c_str(), 0, 0, 0, posKind, ParamAt(cmd, MSG_BLOCK_X), ParamAt(cmd, MSG_BLOCK_Y),
             ParamAt(cmd, MSG_OFF_X), ParamAt(cmd, MSG_OFF_Y), ParamAt(cmd, MSG_KEEP_ON_SCREEN), ParamAt(cmd, MSG_FIX_POS),
             ParamAt(cmd, MSG_DURATION_KIND), frames, ParamAt(cmd, MSG_WAIT), AnchorKey(chara, posKind), bContinue,
             ParamAt(cmd, MSG_INSERT_VARS), ParamAt(cmd, MSG_REFRESH), ParamAt(cmd, MSG_REFRESH_INTERVAL), ParamAt(cmd, MSG_WINDOW),
             ParamAt(cmd, MSG_HAS_ID), ParamAt(cmd, MSG_ID), inPlace != list.end());
  if (!ParamAt(cmd, MSG_WAIT)) return 0;
  // A message shown until the stage ends does not hold the game: it simply stays.
  const int kind = ParamAt(cmd, MSG_DURATION_KIND);
  if (kind != MSGDUR_KEY && kind != MSGDUR_TIME) return 0;
  PAUSEWAITREQUEST wait;
  wait.nMode = 1;
  wait.bNoDelay = bContinue;
  wait.bPostApp = 1;
  if (kind == MSGDUR_KEY) {
    wait.bButton = 1;
    if (!bContinue) RequestSound(kSoundMessage);
  } else {
    wait.nDuration = frames;
  }
  const cMessage* shown = &*msg;
  WaitInPauseLoop(wait);
  // The pause loop may have let the message finish by itself meanwhile.
  for (auto it = list.begin(); it != list.end(); ++it)
    if (&*it == shown) {
      it->RemoveSurface();
      list.erase(it);
      break;
    }
  return 0;
}
