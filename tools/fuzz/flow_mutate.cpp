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
#include "foundation/globals.h"

namespace {

using Rng = std::mt19937_64;

// The inheritance flags that carry a character's flows and an item's commands from
// the base (CharaInheritTable, ItemInheritTable).
constexpr size_t kCharaFlowsFlag = 36;
constexpr size_t kItemCmdsFlag = 12;
// Lists stay within the sizes of an author's stages.
constexpr size_t kMostCmds = 64;
constexpr size_t kMostFlows = 32;
// Nested flows of "フローの変更" hold commands that may give items again: so deep at most.
constexpr int kMostDepth = 2;
// The modes of "フローの変更": the nested flows added, put in place of a letter's flows
// (0: of every flow), or the letter's flows removed.
enum eFlowChange : int { FLOWCHANGE_ADD = 0, FLOWCHANGE_REPLACE = 1, FLOWCHANGE_DELETE = 2 };

int Uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
// True one time in n.
bool OneIn(Rng& rng, int n) { return Uniform(rng, 0, n - 1) == 0; }

template <class T>
T Pick(Rng& rng, std::initializer_list<T> values) {
  return values.begin()[Uniform(rng, 0, static_cast<int>(values.size()) - 1)];
}

template <class T>
const T& PickFrom(Rng& rng, const std::vector<T>& values) {
  return values[static_cast<size_t>(Uniform(rng, 0, static_cast<int>(values.size()) - 1))];
}

// A value in [lo, hi]: one of its ends, or any value between.
int InRange(Rng& rng, int lo, int hi) {
  switch (Uniform(rng, 0, 3)) {
    case 0: return lo;
    case 1: return hi;
    default: return Uniform(rng, lo, hi);
  }
}

struct Range {
  int lo, hi;
};

// The integer parameters of each flow command kind, as the editing tool offers them.
const std::vector<Range>& ParamRanges(int kind) {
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
constexpr Arrangeable kArrangeable[] = {{2, 6},  {5, 6},  {6, 6},  {11, 29}, {12, 4}, {13, 6}, {14, 8},
                                        {15, 7}, {17, 5}, {19, 5}, {20, 6},  {21, 3}, {22, 2}, {24, 1},
                                        {26, 2}, {29, 5}, {32, 6}, {33, 4},  {34, 1}};

// Statements of the code language that act on the character, its targets, the hero and
// the stage.
const char* const kCode[] = {"my.hp = 0",         "tg.hp = 0",   "tg1.hp = -1000", "tg2.mhp = 0",
                             "pl.hp = pl.hp - 1", "C1 = C1 + 1", "S1 = rand(1,6)", "sys.score = 999999",
                             "my.z = 9",          "tg3.cid = 99", "sys.time = 0",  "pl.mhp = 0"};

// A character placed on the stage, as commands can name it.
struct Newcomer {
  size_t at;  // its place among the stage's placed characters as they were
  cCharaData data;
};

struct Who {
  size_t index;  // in the stage's placed characters
  int group, id;
  bool hero;
  bool near;                  // placed within a screen of the hero, so that both act from the start
  Newcomer* fresh = nullptr;  // a character new to the stage (index is then kNewcomer)
};
constexpr size_t kNewcomer = static_cast<size_t>(-1);
// Placed characters a stage keeps at most once newcomers are added.
constexpr size_t kMostCharas = 256;

// Columns from the hero within which a character counts as near.
constexpr int kNearColumns = 16;

class cFlowMutator {
 public:
  cFlowMutator(cStageData& stage, Rng& rng) : m_Stage(stage), m_Rng(rng) { Gather(); }

  void Mutate() {
    switch (Uniform(m_Rng, 0, 12)) {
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
      default: InsertAimed(); break;
    }
    // Changes to other records, made once the lists above are no longer used.
    for (auto& later : m_Later) later();
    PlaceNewcomers();
  }

 private:
  // One command list of the stage: a flow's commands or an item's command list.
  struct CmdList {
    cSafeVector<cFlowCmd>* cmds;
    int group;      // eCmdGroup of its commands
    int trigger;    // FlowTrigger of the flow; -1 for an item list
    uint8_t* flag;  // the owner's inheritance flag of this list (cleared on a change), or null
  };
  // The flows of a character (or the nested flows of "フローの変更").
  struct FlowList {
    cSafeVector<cFlow>* flows;
    uint8_t* flag;
  };

  static uint8_t* Flag(cSafeVector<uint8_t>& flags, size_t i) { return i < flags.size() ? &flags[i] : nullptr; }

  void Gather() {
    for (cCharaData& c : m_Stage.m_CharaPalette) Chara(c);
    for (cCharaData& c : m_Stage.m_Charas) Chara(c);
    for (cItemData& i : m_Stage.m_ItemPalette) Item(i);
    for (cItemData& i : m_Stage.m_Items) Item(i);
    const int hero = m_Stage.FindHero();
    m_nHero = hero;
    const int heroX = hero >= 0 ? m_Stage.m_Charas[static_cast<size_t>(hero)].m_wX : 0;
    for (size_t i = 0; i < m_Stage.m_Charas.size(); ++i) {
      const cCharaData& c = m_Stage.m_Charas[i];
      const bool near = std::abs(static_cast<int>(c.m_wX) - heroX) <= kNearColumns;
      m_Who.push_back(Who{i, c.m_cGroup, c.m_cId, static_cast<int>(i) == hero, near});
      m_Groups.push_back(c.m_cGroup);
      m_Ids.push_back(c.m_cId);
      for (const cFlow& f : c.m_Flows) {
        if (f.m_cGroup != 0) m_Letters.push_back(f.m_cGroup);
      }
    }
    // Commands whose movement and shot records a new command of the kind may copy.
    auto donors = [this](cSafeVector<cCharaData>& charas) {
      for (cCharaData& c : charas) {
        for (cFlow& f : c.m_Flows) {
          for (cFlowCmd& cmd : f.m_Cmds) {
            if (cmd.m_pMove || cmd.m_pShot) m_Donors.push_back(cmd);
          }
        }
      }
    };
    donors(g_CommonPalette.m_Charas);
    donors(m_Stage.m_Charas);
  }

  void Chara(cCharaData& c) {
    uint8_t* flag = Flag(c.m_InheritFlags, kCharaFlowsFlag);
    Flows(c.m_Flows, flag);
    m_Charas.push_back(FlowList{&c.m_Flows, flag});
  }
  void Item(cItemData& i) {
    uint8_t* flag = Flag(i.m_InheritFlags, kItemCmdsFlag);
    Cmds(i.m_Cmds, CMDGROUP_ITEM, -1, flag);
  }
  void Flows(cSafeVector<cFlow>& flows, uint8_t* flag) {
    for (cFlow& f : flows) Cmds(f.m_Cmds, CMDGROUP_FLOW, f.m_cTrigger, flag);
  }
  void Cmds(cSafeVector<cFlowCmd>& cmds, int group, int trigger, uint8_t* flag) {
    m_Lists.push_back(CmdList{&cmds, group, trigger, flag});
    for (cFlowCmd& c : cmds) {
      if (!c.m_Flows.empty()) {
        Flows(c.m_Flows, flag);
        m_Nested.push_back(FlowList{&c.m_Flows, flag});
      }
    }
  }

  static void Changed(uint8_t* flag) {
    if (flag) *flag = 0;
  }

  // --- Values aimed at what the stage holds.
  int Group() { return !m_Groups.empty() && !OneIn(m_Rng, 4) ? PickFrom(m_Rng, m_Groups) : InRange(m_Rng, 0, 7); }
  int Id() { return !m_Ids.empty() && !OneIn(m_Rng, 4) ? PickFrom(m_Rng, m_Ids) : InRange(m_Rng, 0, 99); }
  int Letter() { return !m_Letters.empty() && !OneIn(m_Rng, 3) ? PickFrom(m_Rng, m_Letters) : InRange(m_Rng, 0, 26); }
  // The letter of one of the character's flows (0 when it has none with one).
  int LetterOf(const Who& w) {
    std::vector<int> letters;
    for (const cFlow& f : m_Stage.m_Charas[w.index].m_Flows) {
      if (f.m_cGroup != 0) letters.push_back(f.m_cGroup);
    }
    return letters.empty() ? Letter() : PickFrom(m_Rng, letters);
  }
  int Trigger() {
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
  int ItemNo(int palette) {
    const size_t n = palette == CMDPALETTE_STAGE ? m_Stage.m_ItemPalette.size() : g_CommonPalette.m_Items.size();
    return n == 0 ? 0 : InRange(m_Rng, 0, static_cast<int>(n) - 1);
  }

  // --- New commands.

  // The kind byte of a new command of the group, in a flow of the trigger.  Half of
  // them act on flows, targets, statuses, other characters and items.
  int NewKind(int group, int trigger) {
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

  void NewMove(cFlowCmd& c, int kind) {
    CreateEdMove(c.m_pMove);
    cEdMove& m = *c.m_pMove;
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

  void NewShot(cFlowCmd& c, int kind) {
    CreateEdShot(c.m_pShot);
    cEdShot& s = *c.m_pShot;
    s.m_cCount = static_cast<uint8_t>(InRange(m_Rng, 1, 8));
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
    const size_t summons = s.m_cSummonPalette == CMDPALETTE_STAGE ? m_Stage.m_CharaPalette.size()
                                                                    : g_CommonPalette.m_Charas.size();
    s.m_sSummonNo = static_cast<int16_t>(summons ? InRange(m_Rng, 0, static_cast<int>(summons) - 1) : 0);
    s.m_cSideRule = static_cast<uint8_t>(InRange(m_Rng, 0, 2));
    s.m_cBlockSummonMode = static_cast<uint8_t>(InRange(m_Rng, 0, 2));
  }

  // A new command of the group for a flow of the trigger (-1: an item list).
  cFlowCmd NewCmd(int group, int trigger, int depth) {
    return NewCmdOf(group, NewKind(group, trigger), trigger, depth);
  }

  cFlowCmd NewCmdOf(int group, int kindByte, int trigger, int depth) {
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
    Params(c, kind, depth);
    return c;
  }

  void Params(cFlowCmd& c, int kind, int depth) {
    const cSafeVector<cCmdInfo>& kinds = c.m_cGroup == CMDGROUP_ITEM ? ItemCmdKindTable : CmdKindTable;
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
        const Arrangeable& a = kArrangeable[Uniform(m_Rng, 0, static_cast<int>(std::size(kArrangeable)) - 1)];
        p(0) = a.kind;
        p(1) = InRange(m_Rng, 0, a.params - 1);
        break;
      }
      case CMD_LOOP:
        p(0) = Pick<int>(m_Rng, {0, 1, 2, 3, 10, 99});
        p(1) = Pick<int>(m_Rng, {0, 1, 2, 3, 8});
        break;
      default: break;
    }
  }

  // "アイテムの取得": an item of the stage palette now and then gets a command of its own
  // (above all "フローの変更"), an item of the common palette is taken as it is.
  void GetItem(cFlowCmd& c, int depth) {
    const int palette = !m_Stage.m_ItemPalette.empty() && !OneIn(m_Rng, 4) ? CMDPALETTE_STAGE : CMDPALETTE_COMMON;
    c.m_Params.at(0) = palette;
    c.m_Params.at(1) = ItemNo(palette);
    if (palette != CMDPALETTE_STAGE || depth >= kMostDepth || OneIn(m_Rng, 3)) return;
    const size_t item = static_cast<size_t>(c.m_Params.at(1));
    cFlowCmd given = OneIn(m_Rng, 2) ? NewCmdOf(CMDGROUP_ITEM, ITEMCMD_FLOW_CHANGE, -1, depth + 1)
                                     : NewCmd(CMDGROUP_ITEM, -1, depth + 1);
    m_Later.push_back([this, item, given] {
      cItemData& d = m_Stage.m_ItemPalette.at(item);
      if (d.m_Cmds.size() >= kMostCmds) return;
      d.m_Cmds.insert(d.m_Cmds.begin() + Uniform(m_Rng, 0, static_cast<int>(d.m_Cmds.size())), given);
    });
  }

  // A new flow of a few commands, some of them aimed at another character.
  cFlow NewFlow(int depth, int trigger = -1) {
    cFlow f;
    f.m_cTrigger = static_cast<uint8_t>(trigger >= 0 ? trigger : Trigger());
    f.m_cGroup = static_cast<uint8_t>(OneIn(m_Rng, 5) ? 0 : Letter());
    f.m_cId = static_cast<uint8_t>(OneIn(m_Rng, 3) ? InRange(m_Rng, 1, 26) : 0);
    f.m_cHitTarget = static_cast<uint8_t>(OneIn(m_Rng, 4));
    f.m_cHitTargetSlot = static_cast<uint8_t>(InRange(m_Rng, 0, 3));
    for (int n = Uniform(m_Rng, 1, 4); n > 0 && f.m_Cmds.size() < kMostCmds; --n) {
      if (!m_Who.empty() && OneIn(m_Rng, 2)) {
        for (cFlowCmd& c : Aimed(CMDGROUP_FLOW, f.m_cTrigger, PickFrom(m_Rng, m_Who), 0, depth)) f.m_Cmds.push_back(c);
      } else {
        f.m_Cmds.push_back(NewCmd(CMDGROUP_FLOW, f.m_cTrigger, depth));
      }
    }
    return f;
  }

  // Commands by which a character acts on w: w made a target (unless the act needs
  // none), then an act on that target: a blow to its hit points, an operation on its
  // flows of the letter, a status flag, the vanishing of its group, a warp to it, a
  // statement, an item given.
  std::vector<cFlowCmd> Aimed(int group, int trigger, const Who& w, int letter, int depth) {
    const bool item = group == CMDGROUP_ITEM;
    const int slot = Uniform(m_Rng, 0, 3);
    auto make = [&](int flowKind) {
      return NewCmdOf(group, item ? flowKind - kItemCmdKindOffset : flowKind, trigger, depth);
    };
    std::vector<cFlowCmd> out;
    cFlowCmd target = make(CMD_SET_TARGET);
    auto t = [&target](size_t i) -> int32_t& { return target.m_Params.at(i); };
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
        if (!c.m_pMove) CreateEdMove(c.m_pMove);
        c.m_pMove->m_cMode = static_cast<uint8_t>(object);
        out.push_back(c);
        break;
      }
    }
    return out;
  }

  // --- The changes.

  CmdList* AnyList(bool nonEmpty) {
    std::vector<CmdList*> lists;
    for (CmdList& l : m_Lists) {
      if (!nonEmpty || !l.cmds->empty()) lists.push_back(&l);
    }
    return lists.empty() ? nullptr : PickFrom(m_Rng, lists);
  }

  void InsertCmd() {
    CmdList* l = AnyList(false);
    if (!l || l->cmds->size() >= kMostCmds) return AddFlow();
    const int at = Uniform(m_Rng, 0, static_cast<int>(l->cmds->size()));
    l->cmds->insert(l->cmds->begin() + at, NewCmd(l->group, l->trigger, 0));
    Changed(l->flag);
  }

  void ReplaceCmd() {
    CmdList* l = AnyList(true);
    if (!l) return AddFlow();
    (*l->cmds)[static_cast<size_t>(Uniform(m_Rng, 0, static_cast<int>(l->cmds->size()) - 1))] =
        NewCmd(l->group, l->trigger, 0);
    Changed(l->flag);
  }

  void MoveCmd() {
    // Now and then a character's flows change places instead.
    if (OneIn(m_Rng, 3)) {
      std::vector<FlowList*> many;
      for (FlowList& f : m_Charas) {
        if (f.flows->size() >= 2) many.push_back(&f);
      }
      if (!many.empty()) {
        FlowList& f = *PickFrom(m_Rng, many);
        const int n = static_cast<int>(f.flows->size());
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
    l.cmds->insert(l.cmds->begin() + to, moved);
    Changed(l.flag);
  }

  // A flow takes one of the triggers that run it at once; before the stage starts its
  // commands mostly stop waiting.
  void Retrigger() {
    std::vector<cFlow*> flows;
    for (FlowList& l : m_Charas) {
      for (cFlow& f : *l.flows) flows.push_back(&f);
    }
    if (flows.empty()) return AddFlow();
    cFlow& f = *PickFrom(m_Rng, flows);
    f.m_cTrigger = static_cast<uint8_t>(Trigger());
    if (f.m_cTrigger == TRIGGER_BEFORE_STAGE) {
      for (cFlowCmd& c : f.m_Cmds) c.m_cNoWait = static_cast<uint8_t>(!OneIn(m_Rng, 4));
    }
    for (FlowList& l : m_Charas) {
      for (cFlow& g : *l.flows) {
        if (&g == &f) Changed(l.flag);
      }
    }
  }

  // A new flow for a placed character (the hero among them), a palette character, or
  // the nested flows of "フローの変更".
  void AddFlow() {
    FlowList* l = nullptr;
    if (!m_Nested.empty() && OneIn(m_Rng, 8)) {
      l = &m_Nested[static_cast<size_t>(Uniform(m_Rng, 0, static_cast<int>(m_Nested.size()) - 1))];
    } else if (!m_Charas.empty()) {
      // The placed characters come after the palette's.
      const int inPalette = static_cast<int>(m_Charas.size() - m_Stage.m_Charas.size());
      const bool palette = inPalette > 0 && OneIn(m_Rng, 5);
      const int lo = palette ? 0 : inPalette;
      const int hi = palette ? inPalette - 1 : static_cast<int>(m_Charas.size()) - 1;
      if (lo <= hi) l = &m_Charas[static_cast<size_t>(Uniform(m_Rng, lo, hi))];
    }
    if (!l || l->flows->size() >= kMostFlows) return;
    l->flows->push_back(NewFlow(0));
    Changed(l->flag);
  }

  // A flow of a chain: the trigger, a letter, no commands yet.
  cFlow ChainFlow(int trigger, int letter) {
    cFlow f = NewFlow(0, trigger);
    f.m_cGroup = static_cast<uint8_t>(letter);
    f.m_Cmds.clear();
    return f;
  }

  // A command of a chain's flow with its parameters 0: it does not wait (before the
  // stage starts it must not), as a rule takes no time, and now and then has a
  // condition or a lead animation of its own.
  cFlowCmd Link(int kind, int trigger) {
    cFlowCmd c = NewCmdOf(CMDGROUP_FLOW, kind, trigger, 0);
    std::fill(c.m_Params.begin(), c.m_Params.end(), 0);
    c.m_cNoWait = static_cast<uint8_t>(trigger == TRIGGER_BEFORE_STAGE || !OneIn(m_Rng, 6));
    if (!OneIn(m_Rng, 4)) c.m_sUseTime = 0;
    return c;
  }

  // Target slot `slot` becomes w: the hero as the hero, or w by its group and ID (or as
  // the nearest of its group).
  cFlowCmd TargetOn(const Who& w, int slot, int trigger) {
    cFlowCmd c = Link(CMD_SET_TARGET, trigger);
    auto p = [&c](size_t i) -> int32_t& { return c.m_Params.at(i); };
    p(0) = slot;
    if (w.hero && !OneIn(m_Rng, 4)) {
      p(1) = TARGETSEL_HERO;
    } else {
      p(1) = Pick<int>(m_Rng, {TARGETSEL_BY_ID, TARGETSEL_BY_ID, TARGETSEL_BY_ID, TARGETSEL_NEAREST});
      p(2) = w.group;
      p(4) = Pick<int>(m_Rng, {SEARCH_ALL, SEARCH_ALL, SEARCH_ALL_SCREEN_FIRST, SEARCH_SCREEN});
      p(5) = !OneIn(m_Rng, 3);  // not the character itself
      p(9) = OneIn(m_Rng, 2);   // by its ID too
      p(10) = w.id;
    }
    p(15) = OneIn(m_Rng, 4);
    return c;
  }

  // A blow to the hit points (now and then another status) of target slot `slot`: by
  // "ステータスの操作", by a statement, or its vanishing by "ステータスの操作2".
  cFlowCmd Blow(int slot, int trigger) {
    switch (Uniform(m_Rng, 0, 5)) {
      case 0: {
        cFlowCmd c = Link(CMD_RUN_CODE, trigger);
        c.m_strText = "tg" + std::to_string(slot + 1) + Pick<const char*>(m_Rng, {".hp = 0", ".hp = -1000", ".mhp = 0"});
        return c;
      }
      case 1: {
        cFlowCmd c = Link(CMD_STATUS_OP2, trigger);
        c.m_Params.at(0) = slot + 1;
        c.m_Params.at(1) = STATUSFLAG_VANISH;
        return c;
      }
      default: {
        cFlowCmd c = Link(CMD_STATUS_OP, trigger);
        auto p = [&c](size_t i) -> int32_t& { return c.m_Params.at(i); };
        p(3) = slot + 1;
        p(4) = OneIn(m_Rng, 6) ? STATUS_MAX_HP : STATUS_HP;
        const bool assign = OneIn(m_Rng, 3);
        p(5) = assign ? 0 : 1;  // "＝" or "＋"
        p(7) = assign ? Pick<int32_t>(m_Rng, {0, -1, -999999}) : Pick<int32_t>(m_Rng, {-1000, -1000, -999999, -1});
        p(16) = OneIn(m_Rng, 2);
        p(17) = OneIn(m_Rng, 4);
        return c;
      }
    }
  }

  // "フローの操作" of target slot `slot`'s flows of the letter (the acting character's own
  // when slot is -1).
  cFlowCmd FlowOpOn(int op, int slot, int letter, int trigger) {
    cFlowCmd c = Link(CMD_FLOW_OP, trigger);
    c.m_Params.at(0) = op;
    c.m_Params.at(1) = OneIn(m_Rng, 8) ? FLOWSCOPE_OTHERS : FLOWSCOPE_ID;
    c.m_Params.at(2) = letter;
    c.m_Params.at(3) = slot + 1;
    return c;
  }

  // "アイテムの取得" of a stage item whose list (after the hero's flows are changed by the
  // giving flow's step, as a rule) changes the flows of the hero: adds `nested`, puts
  // them in place of the letter's (0: of every flow), or removes the letter's.
  cFlowCmd Gift(int trigger, int mode, int letter, const std::vector<cFlow>& nested) {
    cFlowCmd c = Link(CMD_GET_ITEM, trigger);
    if (m_Stage.m_ItemPalette.empty()) {
      GetItem(c, 0);
      return c;
    }
    const int item = ItemNo(CMDPALETTE_STAGE);
    c.m_Params.at(0) = CMDPALETTE_STAGE;
    c.m_Params.at(1) = item;
    cFlowCmd change = NewCmdOf(CMDGROUP_ITEM, ITEMCMD_FLOW_CHANGE, -1, 1);
    change.m_Params.at(0) = mode;
    change.m_Params.at(1) = letter;
    change.m_Flows.clear();
    for (const cFlow& f : nested) change.m_Flows.push_back(f);
    if (change.m_Flows.empty()) change.m_Flows.push_back(NewFlow(kMostDepth));
    m_Later.push_back([this, item, change] {
      cItemData& d = m_Stage.m_ItemPalette.at(static_cast<size_t>(item));
      if (d.m_Cmds.size() >= kMostCmds) return;
      d.m_Cmds.insert(d.m_Cmds.begin() + Uniform(m_Rng, 0, static_cast<int>(d.m_Cmds.size())), change);
      Changed(Flag(d.m_InheritFlags, kItemCmdsFlag));
    });
    return c;
  }

  // A placed character for a chain: the hero now and then, a newcomer beside the hero
  // as a rule, else one of the stage's (near the hero, as a rule).
  Who Member(int heroOneIn) {
    if (m_nHero >= 0 && OneIn(m_Rng, heroOneIn)) return m_Who[static_cast<size_t>(m_nHero)];
    if (m_Who.empty() || !OneIn(m_Rng, 3)) return Newcome();
    std::vector<Who> near;
    for (const Who& w : m_Who) {
      if (w.near && !w.hero) near.push_back(w);
    }
    return !near.empty() && !OneIn(m_Rng, 4) ? PickFrom(m_Rng, near) : PickFrom(m_Rng, m_Who);
  }

  // A group no placed character (nor newcomer) holds, or any now and then.
  int FreshGroup() {
    std::vector<int> free;
    for (int g = 0; g < 8; ++g) {
      if (std::find(m_Groups.begin(), m_Groups.end(), g) == m_Groups.end()) free.push_back(g);
    }
    const int g = !free.empty() && !OneIn(m_Rng, 6) ? PickFrom(m_Rng, free) : InRange(m_Rng, 0, 7);
    m_Groups.push_back(g);
    return g;
  }

  // A new computer character beside the hero (a copy of one of the stage's, or a new
  // one that flies through blocks), placed anywhere in the list of placed characters,
  // so that it acts before or after the others; it is found by a group of its own and an
  // ID.
  Who Newcome() {
    m_New.push_back(Newcomer{});
    Newcomer& n = m_New.back();
    n.at = static_cast<size_t>(Uniform(m_Rng, 0, static_cast<int>(m_Stage.m_Charas.size())));
    cCharaData& c = n.data;
    std::vector<const cCharaData*> others;
    for (const cCharaData& o : m_Stage.m_Charas) {
      if (o.m_cSide == OBJKIND_COMPUTER) others.push_back(&o);
    }
    if (!others.empty() && OneIn(m_Rng, 3)) {
      c = *PickFrom(m_Rng, others);
      c.m_Flows.clear();
    } else {
      c.Register(g_nDataVersion);
      c.SetDefault();
      c.m_sPicture = 1;
      c.m_cFlying = static_cast<uint8_t>(OneIn(m_Rng, 4) ? MOVETYPE_WALK : MOVETYPE_FLY_THROUGH);
      c.m_cActivation = ACTIVATION_ONCE;
      c.m_nMaxHP = Pick<int32_t>(m_Rng, {1, 5, 5, 10, 999999});
    }
    Changed(Flag(c.m_InheritFlags, kCharaFlowsFlag));
    c.m_cSide = OBJKIND_COMPUTER;
    c.m_nCarriedItem = -1;
    c.m_cGroup = static_cast<uint8_t>(FreshGroup());
    c.m_cId = static_cast<uint8_t>(InRange(m_Rng, 0, 99));
    c.m_cBlockChara = static_cast<uint8_t>(OneIn(m_Rng, 5));
    const cCharaData* hero = m_nHero >= 0 ? &m_Stage.m_Charas[static_cast<size_t>(m_nHero)] : nullptr;
    const int width = std::max(1, static_cast<int>(m_Stage.m_nWidth));
    const int x = (hero ? hero->m_wX : 0) + Uniform(m_Rng, -3, 10);
    c.m_wX = static_cast<uint16_t>(std::clamp(x, 0, width - 1));
    c.m_wY = static_cast<uint16_t>(std::max(0, (hero ? hero->m_wY : 0) - Uniform(m_Rng, 0, 3)));
    return Who{kNewcomer, c.m_cGroup, c.m_cId, false, true, &n};
  }

  // A chain of two or three characters (the hero among them, now and then), each of
  // whose flows acts on the next, the last one's on the first:
  //  - blows: the first one's flow lowers the hit points of the next, whose death flow
  //    does so to the one after it; the last death flow vanishes the first one's group,
  //    strikes it, works on its flows or gives an item;
  //  - flows: the first one's flow starts a flow of the next (run at once, before the
  //    stage starts, as a rule), which starts one of the one after it; the last one
  //    stops, removes or restarts flows of the first, or gives an item that changes the
  //    flows of the hero (which get back the flow that started it all, so that the
  //    chain lives past the set-up, where the flows run before the stage starts run
  //    once);
  //  - flows that restart themselves, or each other;
  //  - acts of any kind on each other.
  void AddChain() {
    switch (Uniform(m_Rng, 0, 7)) {
      case 0:
      case 1:
      case 2: return BlowChain();
      case 3:
      case 4:
      case 5: return FlowChain();
      case 6: return Restarts();
      default: return AnyPair();
    }
  }

  int Members() { return OneIn(m_Rng, 3) ? 3 : 2; }
  int Slot() { return OneIn(m_Rng, 2) ? 0 : Uniform(m_Rng, 1, 3); }

  void BlowChain() {
    std::vector<Who> who{Member(6)};
    for (int n = Members(); static_cast<int>(who.size()) < n;) who.push_back(Member(10));
    std::vector<cFlow> flows;
    for (size_t i = 0; i < who.size(); ++i) {
      const int trigger = i == 0 ? Pick<int>(m_Rng, {TRIGGER_ALWAYS, TRIGGER_ALWAYS, TRIGGER_ALWAYS,
                                                     TRIGGER_BEFORE_STAGE, TRIGGER_DAMAGED})
                                 : Pick<int>(m_Rng, {TRIGGER_DIED, TRIGGER_DIED, TRIGGER_DIED, TRIGGER_DAMAGED});
      flows.push_back(ChainFlow(trigger, InRange(m_Rng, 1, 26)));
    }
    for (size_t i = 0; i + 1 < who.size(); ++i) {
      const int slot = Slot(), trigger = flows[i].m_cTrigger;
      flows[i].m_Cmds.push_back(TargetOn(who[i + 1], slot, trigger));
      flows[i].m_Cmds.push_back(Blow(slot, trigger));
    }
    // The last one answers on the first.
    cFlow& last = flows.back();
    const int trigger = last.m_cTrigger, slot = Slot();
    switch (Uniform(m_Rng, 0, 5)) {
      case 0:
      case 1: {
        cFlowCmd c = Link(CMD_VANISH, trigger);
        c.m_Params.at(0) = OneIn(m_Rng, 6) ? VANISH_CHILD_CHARAS : VANISH_CHARA;
        c.m_Params.at(1) = who[0].group;
        c.m_Params.at(2) = !OneIn(m_Rng, 4);
        last.m_Cmds.push_back(c);
        break;
      }
      case 2:
        last.m_Cmds.push_back(TargetOn(who[0], slot, trigger));
        last.m_Cmds.push_back(Blow(slot, trigger));
        break;
      case 3:
        last.m_Cmds.push_back(TargetOn(who[0], slot, trigger));
        last.m_Cmds.push_back(FlowOpOn(Pick<int>(m_Rng, {FLOWOP_START, FLOWOP_DELETE, FLOWOP_STOP, FLOWOP_END}), slot,
                                       flows[0].m_cGroup, trigger));
        break;
      default:
        last.m_Cmds.push_back(Gift(trigger, Uniform(m_Rng, 0, 2), OneIn(m_Rng, 2) ? 0 : flows[0].m_cGroup,
                                   {NewFlow(1)}));
        break;
    }
    Finish(who, flows);
  }

  void FlowChain() {
    std::vector<Who> who{Member(2)};
    for (int n = Members(); static_cast<int>(who.size()) < n;) who.push_back(Member(10));
    std::vector<cFlow> flows;
    for (size_t i = 0; i < who.size(); ++i) {
      const int trigger = i == 0 ? Pick<int>(m_Rng, {TRIGGER_ALWAYS, TRIGGER_ALWAYS, TRIGGER_ALWAYS,
                                                     TRIGGER_BEFORE_STAGE, TRIGGER_DAMAGED})
                                 : Pick<int>(m_Rng, {TRIGGER_BEFORE_STAGE, TRIGGER_BEFORE_STAGE, TRIGGER_BEFORE_STAGE,
                                                     TRIGGER_NONE, TRIGGER_ALWAYS, TRIGGER_DIED});
      flows.push_back(ChainFlow(trigger, InRange(m_Rng, 1, 26)));
    }
    for (size_t i = 0; i + 1 < who.size(); ++i) {
      const int slot = Slot(), trigger = flows[i].m_cTrigger;
      flows[i].m_Cmds.push_back(TargetOn(who[i + 1], slot, trigger));
      flows[i].m_Cmds.push_back(FlowOpOn(OneIn(m_Rng, 6) ? FLOWOP_RESUME : FLOWOP_START, slot,
                                         flows[i + 1].m_cGroup, trigger));
    }
    // A flow of the first one listed before the one that starts the chain, for the last
    // one to work on.
    const bool victim = OneIn(m_Rng, 2);
    cFlow before = NewFlow(1, Pick<int>(m_Rng, {TRIGGER_ALWAYS, TRIGGER_NONE}));
    before.m_cGroup = static_cast<uint8_t>(InRange(m_Rng, 1, 26));
    const int letter = victim && !OneIn(m_Rng, 3) ? before.m_cGroup : flows[0].m_cGroup;
    cFlow& last = flows.back();
    const int trigger = last.m_cTrigger, slot = Slot();
    const bool gift = who[0].hero ? !OneIn(m_Rng, 3) : OneIn(m_Rng, 4);
    const bool op = !gift || OneIn(m_Rng, 3);
    if (op) {
      last.m_Cmds.push_back(TargetOn(who[0], slot, trigger));
      last.m_Cmds.push_back(FlowOpOn(Pick<int>(m_Rng, {FLOWOP_DELETE, FLOWOP_DELETE, FLOWOP_DELETE, FLOWOP_STOP,
                                                       FLOWOP_END, FLOWOP_PAUSE, FLOWOP_START}),
                                     slot, letter, trigger));
    }
    if (gift) {
      // The hero's flows as they were, or others.
      std::vector<cFlow> nested;
      if (!OneIn(m_Rng, 4)) {
        if (victim) nested.push_back(before);
        nested.push_back(flows[0]);
      }
      if (OneIn(m_Rng, 3)) nested.push_back(NewFlow(1));
      const int mode = Pick<int>(m_Rng, {FLOWCHANGE_REPLACE, FLOWCHANGE_REPLACE, FLOWCHANGE_ADD, FLOWCHANGE_DELETE});
      const int changed = OneIn(m_Rng, 3) ? 0 : OneIn(m_Rng, 2) ? letter : flows[0].m_cGroup;
      last.m_Cmds.push_back(Gift(trigger, mode, changed, nested));
    }
    if (victim) Give(who[0], before);
    Finish(who, flows);
  }

  // Now and then a further command of any kind in a chain's flows; the members beside
  // the hero when they are not; the flows given.
  void Finish(const std::vector<Who>& who, std::vector<cFlow>& flows) {
    for (cFlow& f : flows) {
      if (!OneIn(m_Rng, 4) || f.m_Cmds.size() >= kMostCmds) continue;
      const int at = Uniform(m_Rng, 0, static_cast<int>(f.m_Cmds.size()));
      f.m_Cmds.insert(f.m_Cmds.begin() + at, NewCmd(CMDGROUP_FLOW, f.m_cTrigger, 0));
    }
    for (size_t i = 0; i < who.size(); ++i) {
      const Who& w = who[i];
      if (!w.fresh && !w.hero && !w.near && m_nHero >= 0 && OneIn(m_Rng, 2)) BringNear(w.index);
      Give(w, flows[i]);
    }
  }

  // Flows that restart themselves ("this flow", "all but this flow", by letter), or
  // each other.
  void Restarts() {
    const Who a = Member(4);
    cFlow fa = ChainFlow(Pick<int>(m_Rng, {TRIGGER_BEFORE_STAGE, TRIGGER_BEFORE_STAGE, TRIGGER_ALWAYS, TRIGGER_NONE}),
                         InRange(m_Rng, 1, 26));
    cFlow fb = ChainFlow(Pick<int>(m_Rng, {TRIGGER_BEFORE_STAGE, TRIGGER_BEFORE_STAGE, TRIGGER_ALWAYS, TRIGGER_NONE}),
                         InRange(m_Rng, 1, 26));
    auto restart = [this](cFlow& f, int letter) {
      cFlowCmd c = Link(CMD_FLOW_OP, f.m_cTrigger);
      c.m_Params.at(0) = Pick<int>(m_Rng, {FLOWOP_START, FLOWOP_START, FLOWOP_START, FLOWOP_DELETE, FLOWOP_STOP});
      c.m_Params.at(1) = Pick<int>(m_Rng, {FLOWSCOPE_THIS, FLOWSCOPE_OTHERS, FLOWSCOPE_ID});
      c.m_Params.at(2) = letter;
      if (OneIn(m_Rng, 2)) f.m_Cmds.push_back(NewCmd(CMDGROUP_FLOW, f.m_cTrigger, 0));
      f.m_Cmds.push_back(c);
    };
    restart(fa, fb.m_cGroup);
    restart(fb, fa.m_cGroup);
    Give(a, fa);
    if (OneIn(m_Rng, 3)) Give(a, fb);
  }

  // Two characters whose flows act on each other in any of the aimed ways.
  void AnyPair() {
    const Who a = Member(4), b = Member(4);
    cFlow fa = ChainFlow(Pick<int>(m_Rng, {TRIGGER_ALWAYS, TRIGGER_ALWAYS, TRIGGER_BEFORE_STAGE, TRIGGER_DIED,
                                           TRIGGER_NONE}),
                         InRange(m_Rng, 1, 26));
    cFlow fb = ChainFlow(Pick<int>(m_Rng, {TRIGGER_DIED, TRIGGER_DIED, TRIGGER_BEFORE_STAGE, TRIGGER_BEFORE_STAGE,
                                           TRIGGER_ALWAYS}),
                         InRange(m_Rng, 1, 26));
    for (cFlowCmd& c : Aimed(CMDGROUP_FLOW, fa.m_cTrigger, b, fb.m_cGroup, 0)) fa.m_Cmds.push_back(c);
    for (cFlowCmd& c : Aimed(CMDGROUP_FLOW, fb.m_cTrigger, a, fa.m_cGroup, 0)) fb.m_Cmds.push_back(c);
    std::vector<cFlow> flows{fa, fb};
    Finish({a, b}, flows);
  }

  void BringNear(size_t chara) {
    const int dx = Uniform(m_Rng, 2, 10);
    m_Later.push_back([this, chara, dx] {
      const cCharaData& hero = m_Stage.m_Charas.at(static_cast<size_t>(m_nHero));
      cCharaData& c = m_Stage.m_Charas.at(chara);
      c.m_wX = static_cast<uint16_t>(hero.m_wX + dx);
      c.m_wY = hero.m_wY;
    });
  }

  void Give(const Who& w, const cFlow& flow) {
    if (w.fresh) {
      if (w.fresh->data.m_Flows.size() < kMostFlows) w.fresh->data.m_Flows.push_back(flow);
      return;
    }
    const size_t chara = w.index;
    m_Later.push_back([this, chara, flow] {
      cCharaData& c = m_Stage.m_Charas.at(chara);
      if (c.m_Flows.size() >= kMostFlows) return;
      c.m_Flows.push_back(flow);
      Changed(Flag(c.m_InheritFlags, kCharaFlowsFlag));
    });
  }

  // The newcomers go into the list of placed characters once every change by index is
  // made: the later places first, so that the earlier ones stay where they were.
  void PlaceNewcomers() {
    std::vector<Newcomer*> order;
    for (Newcomer& n : m_New) order.push_back(&n);
    std::stable_sort(order.begin(), order.end(), [](const Newcomer* a, const Newcomer* b) { return a->at > b->at; });
    for (Newcomer* n : order) {
      if (m_Stage.m_Charas.size() >= kMostCharas) break;
      m_Stage.m_Charas.insert(m_Stage.m_Charas.begin() + static_cast<std::ptrdiff_t>(n->at), n->data);
    }
  }

  // Commands aimed at a character, inserted into a list.
  void InsertAimed() {
    CmdList* l = AnyList(false);
    if (!l || m_Who.empty() || l->cmds->size() + 2 > kMostCmds) return InsertCmd();
    const int at = Uniform(m_Rng, 0, static_cast<int>(l->cmds->size()));
    std::vector<cFlowCmd> cmds = Aimed(l->group, l->trigger, PickFrom(m_Rng, m_Who), 0, 0);
    l->cmds->insert(l->cmds->begin() + at, cmds.begin(), cmds.end());
    Changed(l->flag);
  }

  cStageData& m_Stage;
  Rng& m_Rng;
  std::vector<CmdList> m_Lists;
  std::vector<FlowList> m_Charas;  // the palette's characters, then the placed ones
  std::vector<FlowList> m_Nested;
  std::vector<Who> m_Who;
  int m_nHero = -1;  // the hero among the placed characters
  std::vector<int> m_Groups, m_Ids, m_Letters;
  std::vector<cFlowCmd> m_Donors;
  std::vector<std::function<void()>> m_Later;
  std::list<Newcomer> m_New;  // stable: the Who of a newcomer points at it
};

}  // namespace

void MutateFlows(cStageData& stage, std::mt19937_64& rng) { cFlowMutator(stage, rng).Mutate(); }
