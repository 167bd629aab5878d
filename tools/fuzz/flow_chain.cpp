// The chains of the flow mutator (flow_mutator.h): characters, new ones among them,
// whose flows act each on the next and the last on the first.
#include <algorithm>
#include <string>
#include <vector>

#include "data/project/common_palette.h"
#include "data/records/item_data.h"
#include "data/tables/cmd_kinds.h"
#include "flow_mutator.h"
#include "foundation/globals.h"

namespace flowfuzz {

// Builds random chains of flows in which characters act on one another. AddChain picks a builder,
// which draws characters with Member, makes empty flows with ChainFlow, fills them with commands
// and hands them over through Give. Newcomers wait in m_New and take their flows at once, while
// edits of existing characters and items are queued in m_Later as closures that hold indexes.
// Those closures have to run before PlaceNewcomers, whose insertions shift the character indexes.
cFlow cFlowMutator::ChainFlow(int trigger, int letter) {
  cFlow f = NewFlow(0, trigger);
  f.m_cGroup = static_cast<uint8_t>(letter);
  f.m_Cmds.clear();
  return f;
}

// The parameters are zeroed but their number is kept, so callers set just what they need. They
// write with at(), which throws if the kind has fewer parameters than the index asks for.
cFlowCmd cFlowMutator::Link(int kind, int trigger) {
  cFlowCmd c = NewCmdOf(CMDGROUP_FLOW, kind, trigger, 0);
  std::fill(c.m_Params.begin(), c.m_Params.end(), 0);
  c.m_cNoWait = static_cast<uint8_t>(trigger == TRIGGER_BEFORE_STAGE || !OneIn(m_Rng, 6));
  if (!OneIn(m_Rng, 4)) c.m_sUseTime = 0;
  return c;
}

// Fills the slot that a later Blow or FlowOpOn uses, so it has to precede them in the flow. The
// slot counts from 0 here and from 1 there: slot 2 is stored as 2 here, but as 3 or "tg3" by the
// others.
cFlowCmd cFlowMutator::TargetOn(const Who& w, int slot, int trigger) {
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

// Strikes at the target in the slot: one time in six by code text, one in six by the vanish flag,
// otherwise through HP or maximum HP.
cFlowCmd cFlowMutator::Blow(int slot, int trigger) {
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
      // Assigned values are 0 or less and added ones are negative, so no draw raises a status that
      // is above zero.
      p(7) = assign ? Pick<int32_t>(m_Rng, {0, -1, -999999}) : Pick<int32_t>(m_Rng, {-1000, -1000, -999999, -1});
      p(16) = OneIn(m_Rng, 2);
      p(17) = OneIn(m_Rng, 4);
      return c;
    }
  }
}

// The letter picks flows of the character in the slot, not of the one running the command, so a
// TargetOn for that slot has to come first.
cFlowCmd cFlowMutator::FlowOpOn(int op, int slot, int letter, int trigger) {
  cFlowCmd c = Link(CMD_FLOW_OP, trigger);
  c.m_Params.at(0) = op;
  c.m_Params.at(1) = OneIn(m_Rng, 8) ? FLOWSCOPE_OTHERS : FLOWSCOPE_ID;
  c.m_Params.at(2) = letter;
  c.m_Params.at(3) = slot + 1;
  return c;
}

// The effect has two halves: the returned command gets a stage item, and a queued edit puts the
// flow change into that item. With no stage items it falls back to GetItem, and mode, letter and
// nested go unused.
cFlowCmd cFlowMutator::Gift(int trigger, int mode, int letter, const std::vector<cFlow>& nested) {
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
    // Room is tested when the closure runs, since earlier closures may have added to the same
    // item. A full item stays as it is, and the command that gets it still stands.
    if (d.m_Cmds.size() >= kMostCmds) return;
    d.m_Cmds.insert(d.m_Cmds.begin() + Uniform(m_Rng, 0, static_cast<int>(d.m_Cmds.size())), change);
    Changed(Flag(d.m_InheritFlags, kItemCmdsFlag));
  });
  return c;
}

// Takes the hero one time in heroOneIn, else a newcomer two times in three, else a character of
// the stage. Member(10) gives about 1/10, 6/10 and 3/10. The last pick can also fall on the hero,
// and repeated calls may return the same character.
Who cFlowMutator::Member(int heroOneIn) {
  if (m_nHero >= 0 && OneIn(m_Rng, heroOneIn)) return m_Who[static_cast<size_t>(m_nHero)];
  if (m_Who.empty() || !OneIn(m_Rng, 3)) return Newcome();
  std::vector<Who> near;
  for (const Who& w : m_Who) {
    if (w.near && !w.hero) near.push_back(w);
  }
  // m_Who cannot be empty here, as a newcomer has been returned in that case; near can, so it is
  // tested before the draw.
  return !near.empty() && !OneIn(m_Rng, 4) ? PickFrom(m_Rng, near) : PickFrom(m_Rng, m_Who);
}

// Prefers a number from 0 to 7 not yet in m_Groups, so that a search or vanish by group can single
// out the newcomer. Once all eight are taken, groups are shared.
int cFlowMutator::FreshGroup() {
  std::vector<int> free;
  for (int g = 0; g < 8; ++g) {
    if (std::find(m_Groups.begin(), m_Groups.end(), g) == m_Groups.end()) free.push_back(g);
  }
  const int g = !free.empty() && !OneIn(m_Rng, 6) ? PickFrom(m_Rng, free) : InRange(m_Rng, 0, 7);
  m_Groups.push_back(g);
  return g;
}

Who cFlowMutator::Newcome() {
  // The Who returned below points at this element, so m_New has to keep its elements in place as
  // more are appended.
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
    // An added -1000 uses up the small values at once; 999999 outlasts it, but an added -999999
    // brings it exactly to 0.
    c.m_nMaxHP = Pick<int32_t>(m_Rng, {1, 5, 5, 10, 999999});
  }
  // Marked here for both branches, so Give need not do it when it adds flows to a newcomer.
  Changed(Flag(c.m_InheritFlags, kCharaFlowsFlag));
  c.m_cSide = OBJKIND_COMPUTER;
  c.m_nCarriedItem = -1;
  c.m_cGroup = static_cast<uint8_t>(FreshGroup());
  c.m_cId = static_cast<uint8_t>(InRange(m_Rng, 0, 99));
  c.m_cBlockChara = static_cast<uint8_t>(OneIn(m_Rng, 5));
  const cCharaData* hero = m_nHero >= 0 ? &m_Stage.m_Charas[static_cast<size_t>(m_nHero)] : nullptr;
  const int width = std::max(1, static_cast<int>(m_Stage.m_nWidth));
  const int x = (hero ? hero->m_wX : 0) + Uniform(m_Rng, -3, 10);
  // Clamping comes before the cast: a hero at x = 1 and a draw of -3 give -2, which would wrap to
  // 65534.
  c.m_wX = static_cast<uint16_t>(std::clamp(x, 0, width - 1));
  c.m_wY = static_cast<uint16_t>(std::max(0, (hero ? hero->m_wY : 0) - Uniform(m_Rng, 0, 3)));
  // kNewcomer is no stage position, so code has to test fresh before using index.
  return Who{kNewcomer, c.m_cGroup, c.m_cId, false, true, &n};
}

void cFlowMutator::AddChain() {
  switch (Uniform(m_Rng, 0, 9)) {
    case 0:
    case 1:
    case 2: return BlowChain();
    case 3:
    case 4:
    case 5: return FlowChain();
    case 6: return Restarts();
    case 7:
    case 8: return Crowd();
    default: return AnyPair();
  }
}

// The item adds flows that get the same item again, so their number multiplies: with one copy per
// item, 1 becomes 2, 4, then 8 if each runs once a step. The flow names the item by number, so the
// loop closes in play while the data stays finite.
cFlowCmd cFlowMutator::Multiplier(int trigger, int letter) {
  cFlowCmd get = Link(CMD_GET_ITEM, trigger);
  if (m_Stage.m_ItemPalette.empty()) {
    GetItem(get, 0);
    return get;
  }
  const int item = ItemNo(CMDPALETTE_STAGE);
  get.m_Params.at(0) = CMDPALETTE_STAGE;
  get.m_Params.at(1) = item;
  // The flows it adds (one, or up to a crowd of copies) do the same, every step.
  cFlow again = ChainFlow(TRIGGER_ALWAYS, letter);
  cFlowCmd getAgain = get;
  // Replaces the random draws that get still carries from Link, so that waiting does not slow the
  // copies.
  getAgain.m_cNoWait = 1;
  getAgain.m_sUseTime = 0;
  again.m_Cmds.push_back(getAgain);
  cFlowCmd change = NewCmdOf(CMDGROUP_ITEM, ITEMCMD_FLOW_CHANGE, -1, 1);
  change.m_Params.at(0) = FLOWCHANGE_ADD;
  change.m_Params.at(1) = letter;
  change.m_Flows.clear();
  for (int k = OneIn(m_Rng, 2) ? 1 : InRange(m_Rng, 2, kMostCrowd); k > 0; --k) change.m_Flows.push_back(again);
  m_Later.push_back([this, item, change] {
    cItemData& d = m_Stage.m_ItemPalette.at(static_cast<size_t>(item));
    if (d.m_Cmds.size() >= kMostCmds) return;
    d.m_Cmds.insert(d.m_Cmds.begin() + Uniform(m_Rng, 0, static_cast<int>(d.m_Cmds.size())), change);
    Changed(Flag(d.m_InheritFlags, kItemCmdsFlag));
  });
  return get;
}

void cFlowMutator::Crowd() {
  const Who who = Member(3);
  // A few letters, so that an operation on a letter reaches several flows.
  const int letters[3] = {InRange(m_Rng, 1, 26), InRange(m_Rng, 1, 26), InRange(m_Rng, 1, 26)};
  auto letter = [&] { return letters[Uniform(m_Rng, 0, 2)]; };
  const int n = InRange(m_Rng, 2, kMostCrowd);
  // Half the crowds are rings: every flow first restarts the others (or a letter).
  const bool ring = OneIn(m_Rng, 2);
  std::vector<cFlow> flows;
  for (int i = 0; i < n; ++i)
    flows.push_back(ChainFlow(Pick<int>(m_Rng, {TRIGGER_BEFORE_STAGE, TRIGGER_BEFORE_STAGE, TRIGGER_BEFORE_STAGE,
                                                TRIGGER_ALWAYS, TRIGGER_NONE}),
                              letter()));
  // Every flow exists before any gets commands, because the gift below copies flows.front().
  for (cFlow& f : flows) {
    const int trigger = f.m_cTrigger;
    if (ring) {
      cFlowCmd c = Link(CMD_FLOW_OP, trigger);
      c.m_Params.at(0) = FLOWOP_START;
      c.m_Params.at(1) = OneIn(m_Rng, 4) ? FLOWSCOPE_ID : FLOWSCOPE_OTHERS;
      c.m_Params.at(2) = letter();
      f.m_Cmds.push_back(c);
      if (OneIn(m_Rng, 2)) continue;
    }
    // A delete with its wait counts as one round, so a flow of a ring can reach 1 + 3 x 2 = 7
    // commands.
    for (int k = Uniform(m_Rng, 1, 3); k > 0; --k) {
      switch (Uniform(m_Rng, 0, 9)) {
        case 0:
        case 1:
        case 2: {
          // Restarts of every other flow, of a letter, or of this one.
          cFlowCmd c = Link(CMD_FLOW_OP, trigger);
          c.m_Params.at(0) = FLOWOP_START;
          c.m_Params.at(1) = Pick<int>(m_Rng, {FLOWSCOPE_OTHERS, FLOWSCOPE_OTHERS, FLOWSCOPE_ID, FLOWSCOPE_THIS});
          c.m_Params.at(2) = letter();
          f.m_Cmds.push_back(c);
          break;
        }
        case 3:
        case 4: {
          // A whole letter deleted (after a wait now and then, for the letter to grow).
          if (OneIn(m_Rng, 2)) {
            cFlowCmd wait = Link(CMD_WAIT, trigger);
            // Link usually sets this flag; it is cleared so that the command does wait.
            wait.m_cNoWait = 0;
            wait.m_sUseTime = static_cast<int16_t>(Uniform(m_Rng, 0, 3));
            f.m_Cmds.push_back(wait);
          }
          cFlowCmd c = Link(CMD_FLOW_OP, trigger);
          c.m_Params.at(0) = OneIn(m_Rng, 4) ? FLOWOP_STOP : FLOWOP_DELETE;
          c.m_Params.at(1) = OneIn(m_Rng, 5) ? FLOWSCOPE_OTHERS : FLOWSCOPE_ID;
          c.m_Params.at(2) = letter();
          f.m_Cmds.push_back(c);
          break;
        }
        case 5:
        case 6: f.m_Cmds.push_back(Multiplier(trigger, letter())); break;
        // The nested flow is a copy of the first as it stands: finished for later flows, but for
        // the first itself with just the commands added so far.
        case 7:
          // The hero's flows of a letter (or all of them) replaced or removed by an item.
          f.m_Cmds.push_back(Gift(trigger, Pick<int>(m_Rng, {FLOWCHANGE_REPLACE, FLOWCHANGE_DELETE, FLOWCHANGE_ADD}),
                                  OneIn(m_Rng, 4) ? 0 : letter(), {flows.front()}));
          break;
        case 8: {
          // A message shown for a while, as an opening message is.
          cFlowCmd c = Link(CMD_MESSAGE, trigger);
          c.m_strText = "fuzz";
          c.m_Params.at(6) = 2;                        // for a time
          c.m_Params.at(7) = Uniform(m_Rng, 1, 30);    // tenths of a second
          c.m_Params.at(14) = 1;                       // in a window
          f.m_Cmds.push_back(c);
          break;
        }
        default: f.m_Cmds.push_back(NewCmd(CMDGROUP_FLOW, trigger, 0)); break;
      }
    }
  }
  // A neighbour's flow now and then deletes a letter of these flows' character.
  if (!who.hero || OneIn(m_Rng, 2)) {
    const Who other = Member(2);
    const int slot = Slot();
    cFlow f = ChainFlow(Pick<int>(m_Rng, {TRIGGER_ALWAYS, TRIGGER_BEFORE_STAGE}), InRange(m_Rng, 1, 26));
    cFlowCmd wait = Link(CMD_WAIT, f.m_cTrigger);
    wait.m_cNoWait = 0;
    wait.m_sUseTime = static_cast<int16_t>(Uniform(m_Rng, 0, 3));
    f.m_Cmds.push_back(wait);
    f.m_Cmds.push_back(TargetOn(who, slot, f.m_cTrigger));
    f.m_Cmds.push_back(FlowOpOn(FLOWOP_DELETE, slot, letter(), f.m_cTrigger));
    Give(other, f);
  }
  // Give copies the flow, so this waits until every command is in place.
  for (const cFlow& f : flows) Give(who, f);
}

// With characters A, B and C, A's flow strikes B, B's flow waits for its own death or damage and
// strikes C, and C's flow answers on A.
void cFlowMutator::BlowChain() {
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
  // last refers into flows, so nothing may be appended to flows from here on.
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

// Each flow starts or resumes the next by its letter, which is the flow's m_cGroup; the group in a
// Who is the character's own. The last flow then works on the first character, by an operation, an
// item or both.
void cFlowMutator::FlowChain() {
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
  // Drawn even when victim is false; putting the draws under a test would change what a given seed
  // yields after them.
  cFlow before = NewFlow(1, Pick<int>(m_Rng, {TRIGGER_ALWAYS, TRIGGER_NONE}));
  before.m_cGroup = static_cast<uint8_t>(InRange(m_Rng, 1, 26));
  const int letter = victim && !OneIn(m_Rng, 3) ? before.m_cGroup : flows[0].m_cGroup;
  cFlow& last = flows.back();
  const int trigger = last.m_cTrigger, slot = Slot();
  const bool gift = who[0].hero ? !OneIn(m_Rng, 3) : OneIn(m_Rng, 4);
  // Without a gift the operation is certain, so the chain is closed either way. With the hero
  // first, the operation alone has a chance of 1/3, the gift alone 4/9 and both 2/9.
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
  // Comes before Finish, so that this flow is handed over ahead of flows[0].
  if (victim) Give(who[0], before);
  Finish(who, flows);
}

// flows[i] belongs to who[i], so flows must be at least as long as who.
void cFlowMutator::Finish(const std::vector<Who>& who, std::vector<cFlow>& flows) {
  for (cFlow& f : flows) {
    if (!OneIn(m_Rng, 4) || f.m_Cmds.size() >= kMostCmds) continue;
    // The place may fall between a TargetOn and the command that uses its slot, so the extra
    // command can disturb a link.
    const int at = Uniform(m_Rng, 0, static_cast<int>(f.m_Cmds.size()));
    f.m_Cmds.insert(f.m_Cmds.begin() + at, NewCmd(CMDGROUP_FLOW, f.m_cTrigger, 0));
  }
  for (size_t i = 0; i < who.size(); ++i) {
    const Who& w = who[i];
    if (!w.fresh && !w.hero && !w.near && m_nHero >= 0 && OneIn(m_Rng, 2)) BringNear(w.index);
    Give(w, flows[i]);
  }
}

// One character gets flows that restart, delete or stop flows by scope or letter. The second is
// given one time in three; without it, the first still names that letter and reaches whatever
// flows bear it.
void cFlowMutator::Restarts() {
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

// Aimed chooses the commands here, each flow aimed at the other's character and letter. ChainFlow
// sets both letters before either call. The two draws may return the same character.
void cFlowMutator::AnyPair() {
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

// Needs a hero: with a negative m_nHero the cast gives a huge index and at() throws. The distance
// is drawn now, but the hero's position is read when the closure runs.
void cFlowMutator::BringNear(size_t chara) {
  const int dx = Uniform(m_Rng, 2, 10);
  m_Later.push_back([this, chara, dx] {
    const cCharaData& hero = m_Stage.m_Charas.at(static_cast<size_t>(m_nHero));
    cCharaData& c = m_Stage.m_Charas.at(chara);
    c.m_wX = static_cast<uint16_t>(hero.m_wX + dx);
    c.m_wY = hero.m_wY;
  });
}

// A character that already has kMostFlows flows does not get this one. For existing characters
// that is tested when the closure runs, as other chains may have added flows by then.
void cFlowMutator::Give(const Who& w, const cFlow& flow) {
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

// Inserts from the highest place down, so that no insertion shifts a place still to be used. With
// A B C, X at 1 and Y at 3 the result is A X B C Y; in rising order Y would land before C. The
// data is copied, so flows given to a newcomer afterwards do not reach the stage.
void cFlowMutator::PlaceNewcomers() {
  std::vector<Newcomer*> order;
  for (Newcomer& n : m_New) order.push_back(&n);
  std::stable_sort(order.begin(), order.end(), [](const Newcomer* a, const Newcomer* b) { return a->at > b->at; });
  for (Newcomer* n : order) {
    // At the limit the remaining newcomers, those with the lowest places, are left out, while
    // commands aimed at them stay in other characters' flows.
    if (m_Stage.m_Charas.size() >= kMostCharas) break;
    m_Stage.m_Charas.insert(m_Stage.m_Charas.begin() + static_cast<std::ptrdiff_t>(n->at), n->data);
  }
}

}  // namespace flowfuzz
