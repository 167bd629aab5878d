/*
 * Makes one random change to a stage's flows and command lists, drawing from a caller's random
 * generator. Gather walks the stage and records pointers to its flow and command lists, along with
 * copies of commands that may serve as patterns; the change methods pick from these, so Gather has
 * to run before them. Mutate draws one change, and a method that finds no fitting list falls back
 * to a simpler one, ending at AddFlow, which may do nothing. New commands are built by NewCmdOf
 * and Params. Since the lists point into the stage's own vectors, changes to other records wait in
 * m_Later until the chosen change is done.
 */
#include "flow_mutate.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "data/flow/flow.h"
#include "data/flow/flow_cmd.h"
#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "data/records/ed_move.h"
#include "data/records/ed_shot.h"
#include "data/tables/cmd_kinds.h"
#include "flow_mutator.h"
#include "foundation/globals.h"

namespace flowfuzz {
namespace {

// The integer parameters of each flow command kind, as the editing tool offers them.
const std::vector<Range>& ParamRanges(int kind) {
  // Built once, on the first call, with a row for each kind up to CMD_KIND_COUNT. A kind not set
  // below keeps an empty row, and Params then uses 0 to 1 for its parameters. A kind outside the
  // table makes at() throw, so callers must rule out negative kinds first.
  static const std::vector<std::vector<Range>> kTable = [] {
    std::vector<std::vector<Range>> t(CMD_KIND_COUNT);
    const Range flag{0, 1}, dots{-999, 999}, var{0, 8}, value{-999999, 999999};
    t[CMD_TURN] = {{0, 11}};
    t[CMD_JUMP] = {{0, 2}, flag, {0, 20}, flag, flag};
    t[CMD_FLOW_OP] = {{0, 5}, {0, 2}, {0, 26}, {0, 4}};
    t[CMD_STAGE_CLEAR] = {{0, 3}, {1, 99}, flag, {0, 999}, {0, 999}, flag, {0, 999}, {0, 999}, {0, 2}};
    t[CMD_GAME_WAIT] = {{0, 30}};
    t[CMD_MESSAGE] = {{0, 8}, {0, 20}, {0, 15}, dots, dots, flag, {0, 2}, {0, 50}, flag,
                      flag,   flag,    flag,    flag, {0, 999}, flag, flag, {1, 60}, flag};
    t[CMD_SET_TARGET] = {{0, 3}, {0, 10}, {0, 7}, flag, {0, 2}, flag, flag, flag,
                         flag,   flag,    {0, 99}, flag, var, value, {0, 7}, flag};
    t[CMD_STATUS_OP] = {{0, 1}, flag, var,   {0, 5}, {0, 14}, {0, 6}, {0, 3}, value, value,
                        value,  flag, var,   {0, 5}, {0, 14}, flag,   {0, 2}, flag,  flag};
    t[CMD_STATUS_OP2] = {{0, 5}, {0, 6}, {0, 10}};
    t[CMD_VANISH] = {{0, 5}, {0, 7}, flag};
    t[CMD_GET_ITEM] = {flag, {0, 3}};
    t[CMD_CHANGE_GRAPHIC] = {{0, 3}, {1, 119}, dots};
    t[CMD_CHANGE_ANIME_SET] = {{0, 10}};
    t[CMD_RUN_ANIME] = {{0, 10}};
    t[CMD_RUN_EFFECT] = {{0, 10}, {0, 4}, {0, 511}, {0, 511}, dots, dots, {1, 1000}, flag};
    t[CMD_RUN_CHARA_EFFECT] = {{0, 10}, {0, 2}, flag};
    t[CMD_RUN_SCR_EFFECT] = {{0, 10}, {0, 2}, flag};
    t[CMD_SHOW_PICTURE] = {{0, 10}, {0, 4}, {0, 511}, {0, 511}, dots, dots, flag, {1, 1000},
                           {0, 2},  {0, 50}, flag,    flag,     flag, {0, 999}, flag};
    t[CMD_SCREEN_COLOR] = {{0, 255}, {0, 255}, {0, 255}, {0, 100}, {0, 3}, {0, 50}, flag, {0, 10}};
    t[CMD_CHANGE_BACKGROUND] = {{1, 8}, {0, 2}};
    t[CMD_PLAY_SOUND] = {{0, 20}};
    t[CMD_PLAY_BGM] = {{0, 10}, flag};
    t[CMD_ARRANGE] = {{0, 39}, {0, 28}, {0, 6}, {0, 2}, var};
    t[CMD_LOOP] = {{0, 20}, {0, 8}};
    return t;
  }();
  return kTable.at(static_cast<size_t>(kind));
}

// The kinds an arrangement can change, with the number of parameters each offers.
struct Arrangeable {
  int kind, params;
};
// The second number is a count, not the highest index: Params draws from 0 to params - 1, so {11,
// 29} gives 0 to 28 and {24, 1} leaves only 0.
constexpr Arrangeable kArrangeable[] = {{2, 6},  {5, 6},  {6, 6},  {11, 29}, {12, 4}, {13, 6}, {14, 8},
                                        {15, 7}, {17, 5}, {19, 5}, {20, 6},  {21, 3}, {22, 2}, {24, 1},
                                        {26, 2}, {29, 5}, {32, 6}, {33, 4},  {34, 1}};

// Statements of the code language that act on the character, its targets, the hero and
// the stage.
const char* const kCode[] = {"my.hp = 0",         "tg.hp = 0",   "tg1.hp = -1000", "tg2.mhp = 0",
                             "pl.hp = pl.hp - 1", "C1 = C1 + 1", "S1 = rand(1,6)", "sys.score = 999999",
                             "my.z = 9",          "tg3.cid = 99", "sys.time = 0",  "pl.mhp = 0"};

}  // namespace

// The case labels are weights out of 16: AddChain has four, while MoveCmd has one. To change the
// odds, move labels between cases and keep the upper bound of the draw in step.
void cFlowMutator::Mutate() {
  switch (Uniform(m_Rng, 0, 15)) {
    case 0:
    case 1: InsertCmd(); break;
    case 2: ReplaceCmd(); break;
    case 3: MoveCmd(); break;
    case 4: Retrigger(); break;
    case 5:
    case 6: AddFlow(); break;
    case 7:
    case 8:
    case 9:
    case 10: AddChain(); break;
    case 11:
    case 12: InsertAimed(); break;
    // GrowthWritten says yes when the environment variable is not set, so the growth changes run
    // by default. When the variable is set but does not list the name, the turn goes to an aimed
    // insertion and is not lost.
    case 13: GrowthWritten("items") ? ItemTree() : InsertAimed(); break;
    case 14: GrowthWritten("summons") ? SelfSummon() : InsertAimed(); break;
    default: GrowthWritten("messages") ? LongMessages() : InsertAimed(); break;
  }
  // Changes to other records, made once the lists above are no longer used.
  for (auto& later : m_Later) later();
  PlaceNewcomers();
}

void cFlowMutator::Gather() {
  // The palette's characters must come before the placed ones: AddFlow tells the two apart by
  // their position in m_Charas alone.
  for (cCharaData& c : m_Stage.m_CharaPalette) Chara(c);
  for (cCharaData& c : m_Stage.m_Charas) Chara(c);
  for (cItemData& i : m_Stage.m_ItemPalette) Item(i);
  for (cItemData& i : m_Stage.m_Items) Item(i);
  const int hero = m_Stage.FindHero();
  m_nHero = hero;
  // A negative index from FindHero means there is no hero; nearness is then measured from column
  // 0, and no entry of m_Who is marked as the hero.
  const int heroX = hero >= 0 ? m_Stage.m_Charas[static_cast<size_t>(hero)].m_wX : 0;
  for (size_t i = 0; i < m_Stage.m_Charas.size(); ++i) {
    const cCharaData& c = m_Stage.m_Charas[i];
    const bool near = std::abs(static_cast<int>(c.m_wX) - heroX) <= kNearColumns;
    m_Who.push_back(Who{i, c.m_cGroup, c.m_cId, static_cast<int>(i) == hero, near});
    // Groups, ids and letters go in once per use, duplicates included, so a value that many
    // characters share takes up more of the list. Flows with letter 0 are skipped, as they are in
    // LetterOf.
    m_Groups.push_back(c.m_cGroup);
    m_Ids.push_back(c.m_cId);
    for (const cFlow& f : c.m_Flows) {
      if (f.m_cGroup != 0) m_Letters.push_back(f.m_cGroup);
    }
  }
  // Commands whose movement and shot records a new command of the kind may copy.
  auto donors = [this](cSafeVector<cCharaData>& charas) {
    // Looks only at the commands directly in a character's flows, not at flows nested inside
    // commands. The commands are copied into m_Donors, so they stay usable whatever happens to the
    // lists they came from.
    for (cCharaData& c : charas) {
      for (cFlow& f : c.m_Flows) {
        for (cFlowCmd& cmd : f.m_Cmds) {
          if (cmd.m_pMove || cmd.m_pShot) m_Donors.push_back(cmd);
        }
      }
    }
  };
  // The common palette only lends patterns. Its flow lists never enter m_Lists or m_Charas, so no
  // change is written to this global.
  donors(g_CommonPalette.m_Charas);
  donors(m_Stage.m_Charas);
}

// Keeps the address of c.m_Flows, which holds only while the vector that owns c does not grow or
// shrink. The flag is kept beside the list so that whoever changes the list can clear it.
void cFlowMutator::Chara(cCharaData& c) {
  uint8_t* flag = Flag(c.m_InheritFlags, kCharaFlowsFlag);
  Flows(c.m_Flows, flag);
  m_Charas.push_back(FlowList{&c.m_Flows, flag});
}

// Item commands hang on no flow, so their trigger is -1. NewKind and NewCmdOf compare it with
// TRIGGER_BEFORE_STAGE and so treat these commands as ordinary ones.
void cFlowMutator::Item(cItemData& i) {
  uint8_t* flag = Flag(i.m_InheritFlags, kItemCmdsFlag);
  Cmds(i.m_Cmds, CMDGROUP_ITEM, -1, flag);
}

void cFlowMutator::Flows(cSafeVector<cFlow>& flows, uint8_t* flag) {
  for (cFlow& f : flows) Cmds(f.m_Cmds, CMDGROUP_FLOW, f.m_cTrigger, flag);
}

// Calls Flows for commands that hold flows of their own, and Flows calls back here, until a
// command without flows ends the descent. The owner's flag is handed down unchanged, so an edit
// deep inside still clears the flag of the character or item that holds it.
void cFlowMutator::Cmds(cSafeVector<cFlowCmd>& cmds, int group, int trigger, uint8_t* flag) {
  m_Lists.push_back(CmdList{&cmds, group, trigger, flag});
  for (cFlowCmd& c : cmds) {
    if (!c.m_Flows.empty()) {
      Flows(c.m_Flows, flag);
      m_Nested.push_back(FlowList{&c.m_Flows, flag});
    }
  }
}

// To be called after each edit of a gathered list, with the flag stored beside it. Null is
// accepted and does nothing.
void cFlowMutator::Changed(uint8_t* flag) {
  if (flag) *flag = 0;
}

// Picks among the letters the character's flows really use, so that a flow operation has something
// to hit; with none, it takes whatever Letter gives. w.index must be a valid index into
// m_Stage.m_Charas. Aimed calls this only when its letter is 0, so passing a letter avoids the
// lookup.
int cFlowMutator::LetterOf(const Who& w) {
  std::vector<int> letters;
  for (const cFlow& f : m_Stage.m_Charas[w.index].m_Flows) {
    if (f.m_cGroup != 0) letters.push_back(f.m_cGroup);
  }
  return letters.empty() ? Letter() : PickFrom(m_Rng, letters);
}

// Out of twelve draws, three each go to before the stage, died and always, one to none, and two to
// an even draw over the whole range of triggers, which can also repeat the ones above.
int cFlowMutator::Trigger() {
  switch (Uniform(m_Rng, 0, 11)) {
    case 0:
    case 1:
    case 2: return TRIGGER_BEFORE_STAGE;
    case 3:
    case 4:
    case 5: return TRIGGER_DIED;
    case 6:
    case 7:
    case 8: return TRIGGER_ALWAYS;
    case 9: return TRIGGER_NONE;
    default: return Uniform(m_Rng, 0, TRIGGER_COUNT - 1);
  }
}

// An empty palette gives 0, a number with no row behind it. GetItem chooses the stage's palette
// only when it has items, so its later lookup there does not meet this case.
int cFlowMutator::ItemNo(int palette) {
  const size_t n = palette == CMDPALETTE_STAGE ? m_Stage.m_ItemPalette.size() : g_CommonPalette.m_Items.size();
  return n == 0 ? 0 : InRange(m_Rng, 0, static_cast<int>(n) - 1);
}

// The result is in the group's own numbering: ITEMCMD values for an item list, CMD values for a
// flow. It goes straight into m_cKind, so the two must not be mixed. Half of the draws come from a
// short list weighted towards commands that act on flows, targets and status.
int cFlowMutator::NewKind(int group, int trigger) {
  if (group == CMDGROUP_ITEM) {
    if (OneIn(m_Rng, 2)) {
      return Pick<int>(m_Rng, {ITEMCMD_FLOW_CHANGE, ITEMCMD_FLOW_CHANGE, ITEMCMD_SET_TARGET, ITEMCMD_STATUS_OP,
                               ITEMCMD_STATUS_OP2, ITEMCMD_VANISH, ITEMCMD_GET_ITEM, ITEMCMD_RUN_CODE});
    }
    return Uniform(m_Rng, 0, ITEMCMD_KIND_COUNT - 1);
  }
  if (OneIn(m_Rng, 2)) {
    return Pick<int>(m_Rng, {CMD_FLOW_OP, CMD_FLOW_OP, CMD_SET_TARGET, CMD_STATUS_OP, CMD_STATUS_OP2, CMD_VANISH,
                             CMD_GET_ITEM, CMD_RUN_CODE, CMD_ARRANGE, CMD_SUMMON_CHARA, CMD_MESSAGE});
  }
  // Before the stage starts only the kinds from "フローの操作" on run.
  if (trigger == TRIGGER_BEFORE_STAGE && !OneIn(m_Rng, 5)) return Uniform(m_Rng, CMD_FLOW_OP, CMD_KIND_COUNT - 1);
  return Uniform(m_Rng, 0, CMD_KIND_COUNT - 1);
}

void cFlowMutator::NewMove(cFlowCmd& c, int kind) {
  CreateEdMove(c.m_pMove);
  cEdMove& m = *c.m_pMove;
  // A warp takes modes 0 to 5, the other movements only 0 and 1. Aimed later overwrites a warp's
  // mode with its target, a value from 1 to 4.
  m.m_cMode = static_cast<uint8_t>(kind == CMD_WARP ? InRange(m_Rng, 0, 5) : InRange(m_Rng, 0, 1));
  m.m_cDir = static_cast<uint8_t>(InRange(m_Rng, 0, 12));
  m.m_sAngle = static_cast<int16_t>(Pick<int>(m_Rng, {0, 0, 45, -7200, 7200}));
  m.m_sTargetBlockX = static_cast<int16_t>(InRange(m_Rng, -640, 640));
  m.m_sTargetBlockY = static_cast<int16_t>(InRange(m_Rng, -640, 640));
  m.m_cCoord = static_cast<uint8_t>(InRange(m_Rng, 0, 2));
  m.m_cTimingMode = static_cast<uint8_t>(InRange(m_Rng, 0, 2));
  m.m_sSpeed = static_cast<int16_t>(Pick<int>(m_Rng, {10, 30, 60, -30, 0, 200}));
  m.m_sDistance = static_cast<int16_t>(InRange(m_Rng, 0, 64));
  m.m_cDistUnit = static_cast<uint8_t>(InRange(m_Rng, 0, 1));
  m.m_sRadius = static_cast<int16_t>(InRange(m_Rng, 0, 10));
  m.m_cInertia = static_cast<uint8_t>(InRange(m_Rng, 0, 1));
  m.m_cTargetSlot = static_cast<uint8_t>(InRange(m_Rng, 0, 3));
}

void cFlowMutator::NewShot(cFlowCmd& c, int kind) {
  CreateEdShot(c.m_pShot);
  cEdShot& s = *c.m_pShot;
  s.m_cCount = static_cast<uint8_t>(InRange(m_Rng, 1, 8));
  // The formation has to be set before its parameters, because it selects the table row that gives
  // their limits. The movement and its parameters further down depend on each other in the same
  // way.
  s.m_cFormation = static_cast<uint8_t>(InRange(m_Rng, 0, FORMATION_COUNT - 1));
  for (int i = 0; i < 3; ++i) {
    const cEffectParamInfo& p = ShotFormationParamTable[s.m_cFormation][i];
    s.m_sFormParam[i] = static_cast<int16_t>(InRange(m_Rng, p.m_sMin, p.m_sMax));
  }
  s.m_cFormCenter = static_cast<uint8_t>(InRange(m_Rng, 0, 2));
  s.m_cDir = static_cast<uint8_t>(InRange(m_Rng, 0, 12));
  s.m_cAim = static_cast<uint8_t>(InRange(m_Rng, 0, 1));
  s.m_cAimTarget = static_cast<uint8_t>(InRange(m_Rng, 0, 3));
  s.m_sGraphic = 1;
  s.m_cSide = static_cast<uint8_t>(Group());
  // A sword keeps movement 0 and gets no movement parameters, so the table is not consulted for
  // it.
  s.m_cMovement = static_cast<uint8_t>(kind == CMD_SWORD ? 0 : InRange(m_Rng, 0, SHOTMOVE_COUNT - 1));
  if (kind != CMD_SWORD) {
    for (int i = 0; i < 3; ++i) {
      const cEffectParamInfo& p = ShotMovementParamTable[s.m_cMovement][i];
      s.m_sMoveParam[i] = static_cast<int16_t>(InRange(m_Rng, p.m_sMin, p.m_sMax));
    }
  }
  s.m_sSpeed = static_cast<int16_t>(InRange(m_Rng, -200, 200));
  s.m_cTimeLimit = 1;
  s.m_sLife = static_cast<int16_t>(InRange(m_Rng, 1, 50));
  s.m_sDistance = static_cast<int16_t>(InRange(m_Rng, 0, 64));
  s.m_cClash = static_cast<int8_t>(InRange(m_Rng, 1, 9));
  s.m_nPower = Pick<int32_t>(m_Rng, {0, 1, 10, 999999, -999999});
  s.m_cClones = static_cast<uint8_t>(InRange(m_Rng, 0, 3));
  s.m_cSummonPalette = static_cast<uint8_t>(InRange(m_Rng, 0, 1));
  // The palette was drawn just before, and its size bounds the row number, so the two must stay
  // together: with 5 characters in the chosen palette the number is drawn from 0 to 4. An empty
  // palette gives 0.
  const size_t summons = s.m_cSummonPalette == CMDPALETTE_STAGE ? m_Stage.m_CharaPalette.size()
                                                                  : g_CommonPalette.m_Charas.size();
  s.m_sSummonNo = static_cast<int16_t>(summons ? InRange(m_Rng, 0, static_cast<int>(summons) - 1) : 0);
  s.m_cSideRule = static_cast<uint8_t>(InRange(m_Rng, 0, 2));
  s.m_cBlockSummonMode = static_cast<uint8_t>(InRange(m_Rng, 0, 2));
}

cFlowCmd cFlowMutator::NewCmd(int group, int trigger, int depth) {
  return NewCmdOf(group, NewKind(group, trigger), trigger, depth);
}

// kindByte is in the numbering of the group, while FlowKind translates it to the flow numbering
// that the tests below use. Group and kind must therefore be set before anything else. An item
// command without a flow counterpart has a negative flow kind and takes none of the branches for
// records.
cFlowCmd cFlowMutator::NewCmdOf(int group, int kindByte, int trigger, int depth) {
  cFlowCmd c;
  c.m_cGroup = static_cast<uint8_t>(group);
  c.m_cKind = static_cast<uint8_t>(kindByte);
  const int kind = c.FlowKind();
  // Movement and shot records: now and then those of a command of the kind the
  // stage already holds.
  const bool moves = (kind >= CMD_LINE_MOVE && kind <= CMD_DISABLE_MOVE) || kind == CMD_WARP;
  const bool shoots = kind >= CMD_SHOT && kind <= CMD_SUMMON_ITEM;
  if (moves || shoots) {
    std::vector<const cFlowCmd*> same;
    for (const cFlowCmd& d : m_Donors) {
      if (d.FlowKind() == kind) same.push_back(&d);
    }
    if (!same.empty() && OneIn(m_Rng, 2)) {
      const cFlowCmd& d = *PickFrom(m_Rng, same);
      c = d;
      // The copy brought the donor's group and kind with it. The donor may be a flow command while
      // the new one belongs to an item list, where the same flow kind has another number, so both
      // are written again.
      c.m_cGroup = static_cast<uint8_t>(group);
      c.m_cKind = static_cast<uint8_t>(kindByte);
    } else if (moves) {
      NewMove(c, kind);
    } else {
      NewShot(c, kind);
    }
  }
  if (kind == CMD_FLOW_OP) {
    CreateCondList(c.m_pCondList);
    c.m_pCondList->m_cUse = 0;
  }
  c.m_sUseTime = static_cast<int16_t>(Pick<int>(m_Rng, {0, 0, 0, 1, 3, 10, 30, -1}));
  c.m_sUseTimeClone = static_cast<int16_t>(OneIn(m_Rng, 8) ? InRange(m_Rng, -10, 10) : 0);
  // Before the stage starts only the commands that do not wait run.
  c.m_cNoWait = static_cast<uint8_t>(trigger == TRIGGER_BEFORE_STAGE ? !OneIn(m_Rng, 10) : OneIn(m_Rng, 2));
  if (OneIn(m_Rng, 10)) c.m_sLeadAnime = 1;
  // Comes last because it reads the group and kind, and because it replaces the parameters that a
  // donor's copy may have brought along.
  Params(c, kind, depth);
  return c;
}

// Works in two passes: first each parameter gets a value from its range, then the switch
// overwrites those where certain values matter more. The number of parameters comes from the kind
// table of the command's group, the ranges from ParamRanges; where the ranges are fewer, the rest
// use 0 to 1. The at() in p throws if a kind's table entry offers fewer parameters than its case
// sets.
void cFlowMutator::Params(cFlowCmd& c, int kind, int depth) {
  const cSafeVector<cCmdInfo>& kinds = c.m_cGroup == CMDGROUP_ITEM ? ItemCmdKindTable : CmdKindTable;
  // A negative count would turn into a huge size_t and make assign ask for that many elements,
  // hence the lower bound of 0.
  const size_t n = static_cast<size_t>(std::max(0, kinds.At(c.m_cKind).m_nParams));
  c.m_Params.assign(n, 0);
  static const std::vector<Range> kFlowChange = {{0, 2}, {0, 26}};
  static const std::vector<Range> kNone;
  const bool flowChange = c.m_cGroup == CMDGROUP_ITEM && c.m_cKind == ITEMCMD_FLOW_CHANGE;
  const std::vector<Range>& ranges = flowChange ? kFlowChange : kind >= 0 ? ParamRanges(kind) : kNone;
  for (size_t i = 0; i < n; ++i) {
    const Range r = i < ranges.size() ? ranges[i] : Range{0, 1};
    c.m_Params[i] = InRange(m_Rng, r.lo, r.hi);
  }
  auto p = [&c](size_t i) -> int32_t& { return c.m_Params.at(i); };
  if (flowChange) {
    if (OneIn(m_Rng, 2)) p(1) = OneIn(m_Rng, 2) ? 0 : Letter();
    // This is where commands nest: the new flows hold commands of their own. Those are flow
    // commands, and the only way from them back to an item command is GetItem, which stops at
    // kMostDepth; that ends the recursion.
    for (int f = Uniform(m_Rng, 1, 2); f > 0; --f) c.m_Flows.push_back(NewFlow(depth + 1));
    return;
  }
  switch (kind) {
    case CMD_FLOW_OP:
      // Restarts (of this flow above all) and deletions are the operations that change
      // what runs.
      p(0) = Pick<int>(m_Rng, {FLOWOP_START, FLOWOP_START, FLOWOP_START, FLOWOP_END, FLOWOP_PAUSE, FLOWOP_RESUME,
                               FLOWOP_DELETE, FLOWOP_DELETE, FLOWOP_STOP});
      p(1) = Pick<int>(m_Rng, {FLOWSCOPE_THIS, FLOWSCOPE_THIS, FLOWSCOPE_OTHERS, FLOWSCOPE_ID, FLOWSCOPE_ID});
      p(2) = Letter();
      break;
    case CMD_STAGE_CLEAR:
      c.m_strText = Pick<const char*>(m_Rng, {"c01-1.stgz", "c02-1.stgz", ""});
      break;
    case CMD_MESSAGE:
      c.m_strText = Pick<const char*>(m_Rng, {"fuzz", "", "A\nB\nC", "0123456789012345678901234567890123456789"});
      break;
    case CMD_SET_TARGET:
      p(2) = Group();
      p(10) = Id();
      break;
    case CMD_STATUS_OP:
      if (OneIn(m_Rng, 2)) {
        // A hit on hit points: of the character, a target, and now and then the system.
        p(0) = 0;
        p(4) = Pick<int>(m_Rng, {STATUS_HP, STATUS_HP, STATUS_MAX_HP, STATUS_SP, STATUS_Z, STATUS_SCORE});
        p(5) = Pick<int>(m_Rng, {0, 1, 2});
        p(6) = 0;
        p(7) = Pick<int32_t>(m_Rng, {-1000, -999999, 0, -1, 1, 999999});
      }
      break;
    case CMD_VANISH:
      p(1) = Group();
      break;
    case CMD_GET_ITEM: GetItem(c, depth); break;
    case CMD_RUN_CODE: c.m_strText = kCode[Uniform(m_Rng, 0, static_cast<int>(std::size(kCode)) - 1)]; break;
    case CMD_ARRANGE: {
      // The parameter index depends on the chosen kind, so both are taken from one row, replacing
      // the independent draws made from the ranges.
      const Arrangeable& a = kArrangeable[Uniform(m_Rng, 0, static_cast<int>(std::size(kArrangeable)) - 1)];
      p(0) = a.kind;
      p(1) = InRange(m_Rng, 0, a.params - 1);
      break;
    }
    case CMD_LOOP:
      // 99 lies beyond the 0 to 20 of the range table, so a long loop count turns up here as well
      // as the short ones.
      p(0) = Pick<int>(m_Rng, {0, 1, 2, 3, 10, 99});
      p(1) = Pick<int>(m_Rng, {0, 1, 2, 3, 8});
      break;
    default: break;
  }
}

// Points the command at an item, and often also plans a new command for that item, so that getting
// it has an effect. The plan is made only for the stage's palette and only below kMostDepth, since
// the planned command can itself lead back here.
void cFlowMutator::GetItem(cFlowCmd& c, int depth) {
  const int palette = !m_Stage.m_ItemPalette.empty() && !OneIn(m_Rng, 4) ? CMDPALETTE_STAGE : CMDPALETTE_COMMON;
  c.m_Params.at(0) = palette;
  c.m_Params.at(1) = ItemNo(palette);
  if (palette != CMDPALETTE_STAGE || depth >= kMostDepth || OneIn(m_Rng, 3)) return;
  const size_t item = static_cast<size_t>(c.m_Params.at(1));
  cFlowCmd given = OneIn(m_Rng, 2) ? NewCmdOf(CMDGROUP_ITEM, ITEMCMD_FLOW_CHANGE, -1, depth + 1)
                                   : NewCmd(CMDGROUP_ITEM, -1, depth + 1);
  // Must not insert at once: this can run while InsertCmd is building the argument of its own
  // insert, and the item's list may be the very one it is inserting into, whose iterator would
  // then be invalid. The row number and a copy of the command are captured, not references.
  m_Later.push_back([this, item, given] {
    cItemData& d = m_Stage.m_ItemPalette.at(item);
    // Checked when the change is run and not when it is planned, because earlier entries of
    // m_Later may have filled the same item meanwhile.
    if (d.m_Cmds.size() >= kMostCmds) return;
    d.m_Cmds.insert(d.m_Cmds.begin() + Uniform(m_Rng, 0, static_cast<int>(d.m_Cmds.size())), given);
  });
}

// A trigger of 0 or more is used as given; a negative one lets Trigger draw it. The trigger is set
// first because the commands below are chosen to suit it.
cFlow cFlowMutator::NewFlow(int depth, int trigger) {
  cFlow f;
  f.m_cTrigger = static_cast<uint8_t>(trigger >= 0 ? trigger : Trigger());
  f.m_cGroup = static_cast<uint8_t>(OneIn(m_Rng, 5) ? 0 : Letter());
  f.m_cId = static_cast<uint8_t>(OneIn(m_Rng, 3) ? InRange(m_Rng, 1, 26) : 0);
  f.m_cHitTarget = static_cast<uint8_t>(OneIn(m_Rng, 4));
  f.m_cHitTargetSlot = static_cast<uint8_t>(InRange(m_Rng, 0, 3));
  // At most four rounds, each adding one command or the two that Aimed returns, so a new flow has
  // between one and eight commands.
  for (int n = Uniform(m_Rng, 1, 4); n > 0 && f.m_Cmds.size() < kMostCmds; --n) {
    if (!m_Who.empty() && OneIn(m_Rng, 2)) {
      for (cFlowCmd& c : Aimed(CMDGROUP_FLOW, f.m_cTrigger, PickFrom(m_Rng, m_Who), 0, depth)) f.m_Cmds.push_back(c);
    } else {
      f.m_Cmds.push_back(NewCmd(CMDGROUP_FLOW, f.m_cTrigger, depth));
    }
  }
  return f;
}

// Returns exactly two commands: one that sets a target slot to w, and one that acts, in most cases
// on that slot. They must stay next to each other in this order, and InsertAimed counts on the
// number two when it checks for room. A letter of 0 means that one of w's own is looked up when
// needed.
std::vector<cFlowCmd> cFlowMutator::Aimed(int group, int trigger, const Who& w, int letter, int depth) {
  const bool item = group == CMDGROUP_ITEM;
  const int slot = Uniform(m_Rng, 0, 3);
  auto make = [&](int flowKind) {
    // Callers name kinds in the flow numbering; for an item list the offset turns them into its
    // own. Only kinds that exist in both may be asked for there.
    return NewCmdOf(group, item ? flowKind - kItemCmdKindOffset : flowKind, trigger, depth);
  };
  std::vector<cFlowCmd> out;
  cFlowCmd target = make(CMD_SET_TARGET);
  auto t = [&target](size_t i) -> int32_t& { return target.m_Params.at(i); };
  // Clears the random values from Params, so that only what is set below counts and the target is
  // really w.
  std::fill(target.m_Params.begin(), target.m_Params.end(), 0);
  t(0) = slot;
  if (w.hero && OneIn(m_Rng, 2)) {
    t(1) = TARGETSEL_HERO;
  } else {
    t(1) = Pick<int>(m_Rng, {TARGETSEL_BY_ID, TARGETSEL_BY_ID, TARGETSEL_NEAREST});
    t(2) = w.group;
    t(4) = Pick<int>(m_Rng, {SEARCH_ALL, SEARCH_ALL, SEARCH_ALL_SCREEN_FIRST});
    t(5) = !OneIn(m_Rng, 4);  // not the character itself
    t(9) = OneIn(m_Rng, 2);
    t(10) = w.id;
  }
  t(15) = OneIn(m_Rng, 3);
  out.push_back(target);

  // Commands count targets from 1 where slots count from 0: slot 2 is object 3. The value 0 is
  // thus free for something other than a slot, as the flow operation below uses it.
  const int object = slot + 1;
  // The acts that need no flow command come first: an item list has only those.
  const int act = item ? Uniform(m_Rng, 0, 5) : Uniform(m_Rng, 0, 8);
  switch (act) {
    case 0:
    case 1: {
      cFlowCmd c = make(CMD_STATUS_OP);
      std::fill(c.m_Params.begin(), c.m_Params.end(), 0);
      c.m_Params.at(3) = object;
      c.m_Params.at(4) = Pick<int>(m_Rng, {STATUS_HP, STATUS_HP, STATUS_HP, STATUS_MAX_HP, STATUS_SP, STATUS_Z});
      c.m_Params.at(5) = Pick<int>(m_Rng, {0, 1, 1, 2});
      c.m_Params.at(7) = Pick<int32_t>(m_Rng, {-1000, -999999, 0, -1, 999999});
      c.m_Params.at(16) = OneIn(m_Rng, 2);
      out.push_back(c);
      break;
    }
    case 2: {
      cFlowCmd c = make(CMD_STATUS_OP2);
      c.m_Params.at(0) = object;
      c.m_Params.at(1) = Pick<int>(m_Rng, {STATUSFLAG_VANISH, STATUSFLAG_VANISH, STATUSFLAG_FLYING,
                                           STATUSFLAG_INVINCIBLE, STATUSFLAG_GIANT, STATUSFLAG_AUTOSCROLL_SYNC});
      out.push_back(c);
      break;
    }
    case 3: {
      cFlowCmd c = make(CMD_VANISH);
      c.m_Params.at(0) = Pick<int>(m_Rng, {VANISH_CHARA, VANISH_CHARA, VANISH_SHOT, VANISH_CHILD_CHARAS});
      c.m_Params.at(1) = w.group;
      c.m_Params.at(2) = !OneIn(m_Rng, 3);
      out.push_back(c);
      break;
    }
    case 4: {
      cFlowCmd c = make(CMD_RUN_CODE);
      // The texts are fixed and not built from the slot, so the code may act on another target
      // than the one just set.
      c.m_strText = Pick<const char*>(m_Rng, {"tg.hp = 0", "tg1.hp = 0", "tg2.hp = -5", "tg3.mhp = 0", "tg4.hp = 0"});
      out.push_back(c);
      break;
    }
    case 5: {
      cFlowCmd c = make(CMD_GET_ITEM);
      out.push_back(c);
      break;
    }
    case 6:
    case 7: {
      cFlowCmd c = make(CMD_FLOW_OP);
      c.m_Params.at(0) = Pick<int>(m_Rng, {FLOWOP_START, FLOWOP_START, FLOWOP_DELETE, FLOWOP_DELETE, FLOWOP_END,
                                           FLOWOP_PAUSE, FLOWOP_STOP});
      c.m_Params.at(1) = OneIn(m_Rng, 5) ? Uniform(m_Rng, 0, 1) : FLOWSCOPE_ID;
      c.m_Params.at(2) = letter ? letter : LetterOf(w);
      c.m_Params.at(3) = OneIn(m_Rng, 6) ? 0 : object;
      out.push_back(c);
      break;
    }
    default: {
      cFlowCmd c = make(CMD_WARP);
      // NewCmdOf normally provides the record, new or from a donor; the check covers a command
      // that came without one, as EditMove is dereferenced next.
      if (!c.m_pMove) CreateEdMove(c.m_pMove);
      c.EditMove()->m_cMode = static_cast<uint8_t>(object);
      out.push_back(c);
      break;
    }
  }
  return out;
}

// Lists are equally likely whatever their length. The pointer leads into m_Lists and is null when
// no list fits, so callers must check it.
cFlowMutator::CmdList* cFlowMutator::AnyList(bool nonEmpty) {
  std::vector<CmdList*> lists;
  for (CmdList& l : m_Lists) {
    if (!nonEmpty || !l.cmds->empty()) lists.push_back(&l);
  }
  return lists.empty() ? nullptr : PickFrom(m_Rng, lists);
}

void cFlowMutator::InsertCmd() {
  CmdList* l = AnyList(false);
  if (!l || l->cmds->size() >= kMostCmds) return AddFlow();
  // The position may equal the size, which appends; this also makes an empty list work, with 0 as
  // the only choice.
  const int at = Uniform(m_Rng, 0, static_cast<int>(l->cmds->size()));
  l->cmds->insert(l->cmds->begin() + at, NewCmd(l->group, l->trigger, 0));
  Changed(l->flag);
}

void cFlowMutator::ReplaceCmd() {
  CmdList* l = AnyList(true);
  if (!l) return AddFlow();
  (*l->cmds)[static_cast<size_t>(Uniform(m_Rng, 0, static_cast<int>(l->cmds->size()) - 1))] =
      NewCmd(l->group, l->trigger, 0);
  Changed(l->flag);
}

void cFlowMutator::MoveCmd() {
  // Now and then a character's flows change places instead.
  if (OneIn(m_Rng, 3)) {
    std::vector<FlowList*> many;
    for (FlowList& f : m_Charas) {
      if (f.flows->size() >= 2) many.push_back(&f);
    }
    // With no character that has two flows, control goes on to moving a command instead.
    if (!many.empty()) {
      FlowList& f = *PickFrom(m_Rng, many);
      const int n = static_cast<int>(f.flows->size());
      // The two draws are independent and may name the same flow; the order then stays as it was,
      // yet the flag is still cleared.
      std::swap((*f.flows)[static_cast<size_t>(Uniform(m_Rng, 0, n - 1))],
                (*f.flows)[static_cast<size_t>(Uniform(m_Rng, 0, n - 1))]);
      Changed(f.flag);
      return;
    }
  }
  std::vector<CmdList*> lists;
  for (CmdList& l : m_Lists) {
    if (l.cmds->size() >= 2) lists.push_back(&l);
  }
  if (lists.empty()) return InsertCmd();
  CmdList& l = *PickFrom(m_Rng, lists);
  const int n = static_cast<int>(l.cmds->size());
  const int from = Uniform(m_Rng, 0, n - 1);
  const int to = Uniform(m_Rng, 0, n - 1);
  cFlowCmd moved = (*l.cmds)[static_cast<size_t>(from)];
  l.cmds->erase(l.cmds->begin() + from);
  // The target position counts in the list after the removal, which has n - 1 commands, so n - 1
  // is its end. Moving from 1 to 3 in A B C D leaves A C D and then gives A C D B.
  l.cmds->insert(l.cmds->begin() + to, moved);
  Changed(l.flag);
}

// Only the flows directly held by characters take part, not those nested in commands.
void cFlowMutator::Retrigger() {
  std::vector<cFlow*> flows;
  for (FlowList& l : m_Charas) {
    for (cFlow& f : *l.flows) flows.push_back(&f);
  }
  if (flows.empty()) return AddFlow();
  cFlow& f = *PickFrom(m_Rng, flows);
  f.m_cTrigger = static_cast<uint8_t>(Trigger());
  if (f.m_cTrigger == TRIGGER_BEFORE_STAGE) {
    // Commands that wait do not run before the stage, so three in four are set not to wait;
    // without this a retriggered flow would often do nothing.
    for (cFlowCmd& c : f.m_Cmds) c.m_cNoWait = static_cast<uint8_t>(!OneIn(m_Rng, 4));
  }
  // The flat list above lost track of the owners, so the owner is found again by comparing
  // addresses, which works because no list has changed size in between.
  for (FlowList& l : m_Charas) {
    for (cFlow& g : *l.flows) {
      if (&g == &f) Changed(l.flag);
    }
  }
}

void cFlowMutator::AddFlow() {
  FlowList* l = nullptr;
  if (!m_Nested.empty() && OneIn(m_Rng, 8)) {
    l = &m_Nested[static_cast<size_t>(Uniform(m_Rng, 0, static_cast<int>(m_Nested.size()) - 1))];
  } else if (!m_Charas.empty()) {
    // The placed characters come after the palette's.
    const int inPalette = static_cast<int>(m_Charas.size() - m_Stage.m_Charas.size());
    const bool palette = inPalette > 0 && OneIn(m_Rng, 5);
    const int lo = palette ? 0 : inPalette;
    const int hi = palette ? inPalette - 1 : static_cast<int>(m_Charas.size()) - 1;
    // Without placed characters the range is empty, for instance 3 to 2, and l stays null.
    if (lo <= hi) l = &m_Charas[static_cast<size_t>(Uniform(m_Rng, lo, hi))];
  }
  // The end of the chain of fallbacks: with no list, or a full one, the stage is left as it is.
  if (!l || l->flows->size() >= kMostFlows) return;
  l->flows->push_back(NewFlow(0));
  Changed(l->flag);
}

void cFlowMutator::InsertAimed() {
  CmdList* l = AnyList(false);
  // Room for both commands is checked beforehand, since half of the pair would lose its purpose.
  // InsertCmd needs room for only one and is the next thing to try.
  if (!l || m_Who.empty() || l->cmds->size() + 2 > kMostCmds) return InsertCmd();
  const int at = Uniform(m_Rng, 0, static_cast<int>(l->cmds->size()));
  std::vector<cFlowCmd> cmds = Aimed(l->group, l->trigger, PickFrom(m_Rng, m_Who), 0, 0);
  l->cmds->insert(l->cmds->begin() + at, cmds.begin(), cmds.end());
  Changed(l->flag);
}

}  // namespace flowfuzz

// A new mutator serves each call, so the pointers it holds into the stage do not outlive the
// change that may have made them stale. The generator is the caller's and moves on, so repeated
// calls go on with its sequence.
void MutateFlows(cStageData& stage, std::mt19937_64& rng) { flowfuzz::cFlowMutator(stage, rng).Mutate(); }
