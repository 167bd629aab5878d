// The flow mutator (flow_mutate.h): what it gathers from a stage and the changes it
// makes, the changes to commands and flows (flow_mutate.cpp) and the chains of
// characters whose flows act on each other (flow_chain.cpp).
#pragma once
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <list>
#include <random>
#include <vector>

#include "data/flow/flow.h"
#include "data/flow/flow_cmd.h"
#include "data/project/stage_data.h"
#include "data/records/chara_data.h"

namespace flowfuzz {
using Rng = std::mt19937_64;

// The inheritance flags that carry a character's flows and an item's commands from
// the base (CharaInheritTable, ItemInheritTable).
constexpr size_t kCharaFlowsFlag = 36;
constexpr size_t kItemCmdsFlag = 12;
// Lists stay within the sizes of an author's stages.
constexpr size_t kMostCmds = 64;
constexpr size_t kMostFlows = 32;
// Flows of one character that restart, add and delete each other.
constexpr int kMostCrowd = 12;
// Nested flows of "フローの変更" hold commands that may give items again: so deep at most.
constexpr int kMostDepth = 2;
// The modes of "フローの変更": the nested flows added, put in place of a letter's flows
// (0: of every flow), or the letter's flows removed.
enum eFlowChange : int { FLOWCHANGE_ADD = 0, FLOWCHANGE_REPLACE = 1, FLOWCHANGE_DELETE = 2 };

inline int Uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
// True one time in n.
inline bool OneIn(Rng& rng, int n) { return Uniform(rng, 0, n - 1) == 0; }

template <class T>
T Pick(Rng& rng, std::initializer_list<T> values) {
  return values.begin()[Uniform(rng, 0, static_cast<int>(values.size()) - 1)];
}

template <class T>
const T& PickFrom(Rng& rng, const std::vector<T>& values) {
  return values[static_cast<size_t>(Uniform(rng, 0, static_cast<int>(values.size()) - 1))];
}

// A value in [lo, hi]: one of its ends, or any value between.
inline int InRange(Rng& rng, int lo, int hi) {
  switch (Uniform(rng, 0, 3)) {
    case 0: return lo;
    case 1: return hi;
    default: return Uniform(rng, lo, hi);
  }
}

struct Range {
  int lo, hi;
};

// A character new to the stage, placed once the other changes are made.
struct Newcomer {
  size_t at;  // its place among the stage's placed characters as they were
  cCharaData data;
};

// A character placed on the stage, as commands can name it.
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

  void Mutate();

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

  void Gather();
  void Chara(cCharaData& c);
  void Item(cItemData& i);
  void Flows(cSafeVector<cFlow>& flows, uint8_t* flag);
  void Cmds(cSafeVector<cFlowCmd>& cmds, int group, int trigger, uint8_t* flag);
  static void Changed(uint8_t* flag);

  // --- Values aimed at what the stage holds.
  int Group() { return !m_Groups.empty() && !OneIn(m_Rng, 4) ? PickFrom(m_Rng, m_Groups) : InRange(m_Rng, 0, 7); }
  int Id() { return !m_Ids.empty() && !OneIn(m_Rng, 4) ? PickFrom(m_Rng, m_Ids) : InRange(m_Rng, 0, 99); }
  int Letter() { return !m_Letters.empty() && !OneIn(m_Rng, 3) ? PickFrom(m_Rng, m_Letters) : InRange(m_Rng, 0, 26); }
  // The letter of one of the character's flows (0 when it has none with one).
  int LetterOf(const Who& w);
  int Trigger();
  int ItemNo(int palette);

  // --- New commands.

  // The kind byte of a new command of the group, in a flow of the trigger.  Half of
  // them act on flows, targets, statuses, other characters and items.
  int NewKind(int group, int trigger);
  void NewMove(cFlowCmd& c, int kind);

  void NewShot(cFlowCmd& c, int kind);

  // A new command of the group for a flow of the trigger (-1: an item list).
  cFlowCmd NewCmd(int group, int trigger, int depth);
  cFlowCmd NewCmdOf(int group, int kindByte, int trigger, int depth);

  void Params(cFlowCmd& c, int kind, int depth);

  // "アイテムの取得": an item of the stage palette now and then gets a command of its own
  // (above all "フローの変更"), an item of the common palette is taken as it is.
  void GetItem(cFlowCmd& c, int depth);

  // A new flow of a few commands, some of them aimed at another character.
  cFlow NewFlow(int depth, int trigger = -1);

  // Commands by which a character acts on w: w made a target (unless the act needs
  // none), then an act on that target: a blow to its hit points, an operation on its
  // flows of the letter, a status flag, the vanishing of its group, a warp to it, a
  // statement, an item given.
  std::vector<cFlowCmd> Aimed(int group, int trigger, const Who& w, int letter, int depth);

  // --- The changes.

  CmdList* AnyList(bool nonEmpty);
  void InsertCmd();

  void ReplaceCmd();
  void MoveCmd();

  // A flow takes one of the triggers that run it at once; before the stage starts its
  // commands mostly stop waiting.
  void Retrigger();

  // A new flow for a placed character (the hero among them), a palette character, or
  // the nested flows of "フローの変更".
  void AddFlow();

  // A flow of a chain: the trigger, a letter, no commands yet.
  cFlow ChainFlow(int trigger, int letter);

  // A command of a chain's flow with its parameters 0: it does not wait (before the
  // stage starts it must not), as a rule takes no time, and now and then has a
  // condition or a lead animation of its own.
  cFlowCmd Link(int kind, int trigger);

  // Target slot `slot` becomes w: the hero as the hero, or w by its group and ID (or as
  // the nearest of its group).
  cFlowCmd TargetOn(const Who& w, int slot, int trigger);

  // A blow to the hit points (now and then another status) of target slot `slot`: by
  // "ステータスの操作", by a statement, or its vanishing by "ステータスの操作2".
  cFlowCmd Blow(int slot, int trigger);

  // "フローの操作" of target slot `slot`'s flows of the letter (the acting character's own
  // when slot is -1).
  cFlowCmd FlowOpOn(int op, int slot, int letter, int trigger);

  // "アイテムの取得" of a stage item whose list (after the hero's flows are changed by the
  // giving flow's step, as a rule) changes the flows of the hero: adds `nested`, puts
  // them in place of the letter's (0: of every flow), or removes the letter's.
  cFlowCmd Gift(int trigger, int mode, int letter, const std::vector<cFlow>& nested);

  // --- Growth that one step can make again and again (flow_growth.cpp).

  // Whether the growth changes of a kind ("items", "summons", "messages") are written:
  // all of them, unless PLAYER_FUZZ_GROWTH names the kinds to write ("none" for none),
  // so that a run can look for one kind while another is still found at once.
  static bool GrowthWritten(const char* kind);

  // Items of the stage palette whose lists each get the next item twice, some levels
  // deep, and a flow that gets the first at every step.
  void ItemTree();
  // A character of the stage palette whose always-flow summons its own row, and one of
  // them placed beside the hero.
  void SelfSummon();
  // A flow that shows messages of long texts (wide lines, many lines) at every step.
  void LongMessages();

  // A placed character for a chain: the hero now and then, a newcomer beside the hero
  // as a rule, else one of the stage's (near the hero, as a rule).
  Who Member(int heroOneIn);

  // A group no placed character (nor newcomer) holds, or any now and then.
  int FreshGroup();

  // A new computer character beside the hero (a copy of one of the stage's, or a new
  // one that flies through blocks), placed anywhere in the list of placed characters,
  // so that it acts before or after the others; it is found by a group of its own and an
  // ID.
  Who Newcome();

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
  void AddChain();
  int Members() { return OneIn(m_Rng, 3) ? 3 : 2; }
  int Slot() { return OneIn(m_Rng, 2) ? 0 : Uniform(m_Rng, 1, 3); }

  void BlowChain();
  void FlowChain();

  // Now and then a further command of any kind in a chain's flows; the members beside
  // the hero when they are not; the flows given.
  void Finish(const std::vector<Who>& who, std::vector<cFlow>& flows);

  // Flows that restart themselves ("this flow", "all but this flow", by letter), or
  // each other.
  void Restarts();

  // A character with up to kMostCrowd flows (before the stage starts, as a rule) that
  // restart each other, delete whole letters (as does now and then a neighbour's flow),
  // add flows that add themselves again (through an item) and show messages.
  void Crowd();
  // "アイテムの取得" of a stage item whose list adds to the hero a flow of the letter that
  // gets the item again: the letter's flows double at every step.
  cFlowCmd Multiplier(int trigger, int letter);

  // Two characters whose flows act on each other in any of the aimed ways.
  void AnyPair();
  void BringNear(size_t chara);

  void Give(const Who& w, const cFlow& flow);

  // The newcomers go into the list of placed characters once every change by index is
  // made: the later places first, so that the earlier ones stay where they were.
  void PlaceNewcomers();

  // Commands aimed at a character, inserted into a list.
  void InsertAimed();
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

}  // namespace flowfuzz
