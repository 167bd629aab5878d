#include "flow_mutate.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "data/flow/flow.h"
#include "data/flow/flow_cmd.h"
#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "data/records/ed_move.h"
#include "data/records/ed_shot.h"
#include "data/tables/cmd_kinds.h"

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
struct Who {
  size_t index;  // in the stage's placed characters
  int group, id;
  bool hero;
  bool near;  // placed within a screen of the hero, so that both act from the start
};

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
      case 10: AddPair(); break;
      default: InsertAimed(); break;
    }
    // Changes to other records, made once the lists above are no longer used.
    for (auto& later : m_Later) later();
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

  // A placed character for a pair: mostly one near the hero (the hero itself among
  // them), now and then any.
  Who Someone() {
    std::vector<Who> near;
    for (const Who& w : m_Who) {
      if (w.near) near.push_back(w);
    }
    if (m_nHero >= 0 && OneIn(m_Rng, 4)) return m_Who[static_cast<size_t>(m_nHero)];
    return !near.empty() && !OneIn(m_Rng, 4) ? PickFrom(m_Rng, near) : PickFrom(m_Rng, m_Who);
  }

  // A flow for a pair: the trigger, a new letter, no commands yet.
  cFlow PairFlow(std::initializer_list<int> triggers) {
    cFlow f = NewFlow(0, Pick<int>(m_Rng, triggers));
    f.m_cGroup = static_cast<uint8_t>(InRange(m_Rng, 1, 26));
    f.m_Cmds.clear();
    return f;
  }

  // An act of a pair's flow on the other character (made a target first) of one kind:
  // 0 a blow to its hit points or its vanishing, 1 an operation on its flows of the
  // letter, 2 an item whose list changes the flows of the hero.
  void Act(cFlow& f, const Who& other, int letter, int kind) {
    const int trigger = f.m_cTrigger;
    std::vector<cFlowCmd> cmds;
    for (int tries = 0; tries < 32; ++tries) {
      cmds = Aimed(CMDGROUP_FLOW, trigger, other, letter, 0);
      const int k = cmds.back().FlowKind();
      const bool kill = k == CMD_STATUS_OP || k == CMD_STATUS_OP2 || k == CMD_VANISH || k == CMD_RUN_CODE;
      if ((kind == 0 && kill) || (kind == 1 && k == CMD_FLOW_OP) || (kind == 2 && k == CMD_GET_ITEM)) break;
    }
    cFlowCmd& act = cmds.back();
    if (kind == 1 && act.FlowKind() == CMD_FLOW_OP) {
      act.m_Params.at(0) = Pick<int>(m_Rng, {FLOWOP_START, FLOWOP_START, FLOWOP_START, FLOWOP_DELETE, FLOWOP_DELETE,
                                             FLOWOP_STOP, FLOWOP_END, FLOWOP_PAUSE});
      act.m_Params.at(1) = FLOWSCOPE_ID;
    }
    if (kind == 2 && act.FlowKind() == CMD_GET_ITEM && !m_Stage.m_ItemPalette.empty()) {
      // The item (of the stage palette) changes or removes the flows of the letter, or all.
      act.m_Params.at(0) = CMDPALETTE_STAGE;
      const int item = ItemNo(CMDPALETTE_STAGE);
      act.m_Params.at(1) = item;
      cFlowCmd change = NewCmdOf(CMDGROUP_ITEM, ITEMCMD_FLOW_CHANGE, -1, 1);
      change.m_Params.at(0) = Pick<int>(m_Rng, {1, 1, 2, 0});
      change.m_Params.at(1) = OneIn(m_Rng, 2) ? 0 : letter;
      m_Later.push_back([this, item, change] {
        cItemData& d = m_Stage.m_ItemPalette.at(static_cast<size_t>(item));
        if (d.m_Cmds.size() < kMostCmds) d.m_Cmds.push_back(change);
      });
    }
    for (cFlowCmd& c : cmds) {
      // What runs before the stage starts must not wait.
      if (trigger == TRIGGER_BEFORE_STAGE) c.m_cNoWait = 1;
      f.m_Cmds.push_back(c);
    }
  }

  // Two placed characters (near the hero, as a rule) get a flow each by which they act
  // on each other: one kills the other, whose death flow answers on its killer; one
  // starts or removes the other's flows, whose flow (run at once, before the stage
  // starts) answers on the first one's flows, directly or through an item; flows that
  // restart themselves or each other; or acts of any kind.
  void AddPair() {
    if (m_Who.empty()) return AddFlow();
    Who a = Someone();
    Who b = OneIn(m_Rng, 8) ? a : Someone();
    cFlow fa, fb;
    switch (Uniform(m_Rng, 0, 3)) {
      case 0:  // a kills b; b's death flow answers on a
        fa = PairFlow({TRIGGER_ALWAYS, TRIGGER_ALWAYS, TRIGGER_BEFORE_STAGE});
        fb = PairFlow({TRIGGER_DIED, TRIGGER_DIED, TRIGGER_DIED, TRIGGER_DAMAGED});
        Act(fa, b, fb.m_cGroup, 0);
        Act(fb, a, fa.m_cGroup, Pick<int>(m_Rng, {0, 0, 1, 2}));
        break;
      case 1:  // a (the hero, as a rule) works on b's flows; b's flow, run at once, works on a's
        if (m_nHero >= 0 && OneIn(m_Rng, 2)) a = m_Who[static_cast<size_t>(m_nHero)];
        if (b.index == a.index && m_Who.size() > 1 && !OneIn(m_Rng, 4)) b = Someone();
        fa = PairFlow({TRIGGER_ALWAYS, TRIGGER_ALWAYS, TRIGGER_NONE, TRIGGER_BEFORE_STAGE});
        fb = PairFlow({TRIGGER_BEFORE_STAGE, TRIGGER_BEFORE_STAGE, TRIGGER_BEFORE_STAGE, TRIGGER_NONE, TRIGGER_DIED});
        Act(fa, b, fb.m_cGroup, 1);
        Act(fb, a, fa.m_cGroup, Pick<int>(m_Rng, {1, 1, 2, 2, 0}));
        break;
      case 2: {  // flows that restart themselves, or each other
        fa = PairFlow({TRIGGER_BEFORE_STAGE, TRIGGER_BEFORE_STAGE, TRIGGER_ALWAYS, TRIGGER_NONE});
        fb = PairFlow({TRIGGER_BEFORE_STAGE, TRIGGER_BEFORE_STAGE, TRIGGER_ALWAYS, TRIGGER_NONE});
        auto restart = [this](cFlow& f, int scope, int letter, int object) {
          cFlowCmd c = NewCmdOf(CMDGROUP_FLOW, CMD_FLOW_OP, f.m_cTrigger, 0);
          c.m_Params.at(0) = Pick<int>(m_Rng, {FLOWOP_START, FLOWOP_START, FLOWOP_START, FLOWOP_DELETE, FLOWOP_STOP});
          c.m_Params.at(1) = scope;
          c.m_Params.at(2) = letter;
          c.m_Params.at(3) = object;
          if (f.m_cTrigger == TRIGGER_BEFORE_STAGE) c.m_cNoWait = 1;
          if (OneIn(m_Rng, 2)) f.m_Cmds.push_back(NewCmd(CMDGROUP_FLOW, f.m_cTrigger, 0));
          f.m_Cmds.push_back(c);
        };
        b = a;  // the same character: "this flow", "all but this flow" and by letter
        restart(fa, Pick<int>(m_Rng, {FLOWSCOPE_THIS, FLOWSCOPE_OTHERS, FLOWSCOPE_ID}), fb.m_cGroup, 0);
        restart(fb, Pick<int>(m_Rng, {FLOWSCOPE_THIS, FLOWSCOPE_OTHERS, FLOWSCOPE_ID}), fa.m_cGroup, 0);
        break;
      }
      default:  // anything
        fa = PairFlow({TRIGGER_ALWAYS, TRIGGER_ALWAYS, TRIGGER_BEFORE_STAGE, TRIGGER_DIED, TRIGGER_NONE});
        fb = PairFlow({TRIGGER_DIED, TRIGGER_DIED, TRIGGER_BEFORE_STAGE, TRIGGER_BEFORE_STAGE, TRIGGER_ALWAYS});
        for (cFlowCmd& c : Aimed(CMDGROUP_FLOW, fa.m_cTrigger, b, fb.m_cGroup, 0)) fa.m_Cmds.push_back(c);
        for (cFlowCmd& c : Aimed(CMDGROUP_FLOW, fb.m_cTrigger, a, fa.m_cGroup, 0)) fb.m_Cmds.push_back(c);
        break;
    }
    // Now and then a further command of any kind.
    if (OneIn(m_Rng, 3)) fa.m_Cmds.push_back(NewCmd(CMDGROUP_FLOW, fa.m_cTrigger, 0));
    if (OneIn(m_Rng, 3)) fb.m_Cmds.push_back(NewCmd(CMDGROUP_FLOW, fb.m_cTrigger, 0));
    // Now and then the two are brought near the hero.
    for (const Who* w : {&a, &b}) {
      if (!w->hero && !w->near && m_nHero >= 0 && OneIn(m_Rng, 2)) BringNear(w->index);
    }
    Give(a.index, fa);
    Give(b.index, fb);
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

  void Give(size_t chara, const cFlow& flow) {
    m_Later.push_back([this, chara, flow] {
      cCharaData& c = m_Stage.m_Charas.at(chara);
      if (c.m_Flows.size() >= kMostFlows) return;
      c.m_Flows.push_back(flow);
      Changed(Flag(c.m_InheritFlags, kCharaFlowsFlag));
    });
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
};

}  // namespace

void MutateFlows(cStageData& stage, std::mt19937_64& rng) { cFlowMutator(stage, rng).Mutate(); }
