/*
 * Checks how flows and their commands turn into bytes and back, which older layouts and trigger
 * numbers are upgraded on loading, and how test-play flows are dropped. The helpers build bodies
 * by hand, so a loaded body is compared with bytes that the saving code did not make. RichFlow
 * feeds both the round trip and the dump, so a member added to it reaches both tests. Flows and
 * commands contain each other, and the last test feeds that recursion far past its bound. The
 * loading also depends on globals, the edit-tool flag and the outside references, which tests set
 * before calling LoadBody.
 */
#include "data/flow/flow.h"

#include <gtest/gtest.h>

#include "data/tables/cmd_kinds.h"
#include "flow_bytes.h"
#include "foundation/record_dump.h"
#include "support/test_support.h"

namespace {
using flowtest::Bytes;
using flowtest::FakeRefs;
using flowtest::LoadBody;
using flowtest::SaveBody;
using flowtest::ScopedRefs;
using testing_support::Hex;

// A flow body as a file of `version` holds it, with empty lists.
std::string FlowBody(int version, int group, int id, int trigger, int hitTarget, int hitSlot, int tolerance,
                     const std::string& memo = "") {
  Bytes b;
  // The leading number counts the fields that follow: 8 at first, 9 once the hit target exists
  // (762) and 10 with its slot (767). It must agree with the conditional writes below; for older
  // versions hitTarget and hitSlot are silently ignored.
  const uint32_t n = version >= 767 ? 10 : version >= 762 ? 9 : 8;
  b.u32(n).u8(group).u8(id).u8(0).u8(0).u8(0).u8(trigger);
  if (version >= 762) b.u8(hitTarget);
  if (version >= 767) b.u8(hitSlot);
  b.u8(tolerance).u8(0);
  // Before 676 a body holds no string at all, so the string count is 0 and memo is dropped.
  if (version >= 676) {
    b.u32(1).str(memo);
  } else {
    b.u32(0);
  }
  b.u32(0).u32(0).u32(0);
  return b.s();
}

// A minimal command body of the current version with the test-play-only flag of
// its nested flows given.
std::string CmdWithNestedFlows(const std::vector<int>& testOnly) {
  Bytes b;
  b.u32(8).u8(1).u8(1).i16(0).i16(0).u8(0).i16(0).u8(1).i16(0).u32(1).str("");
  b.u32(0).u32(0).u32(0);
  b.u32(static_cast<uint32_t>(testOnly.size()));
  for (size_t i = 0; i < testOnly.size(); ++i) {
    // The third field is the test-play flag. The group is the position plus one, so a test can
    // tell which flows survived.
    b.u32(10).u8(static_cast<int>(i + 1)).u8(0).u8(testOnly[i]).u8(0).u8(0).u8(0).u8(0).u8(0).u8(3).u8(0);
    b.u32(1).str("").u32(0).u32(0).u32(0);
  }
  b.u32(2).i32(0).i32(0);
  return b.s();
}

// Compares exact bytes, because a changed default or field order could still pass a test that only
// saves and loads.
TEST(Flow, NewFlowSavesItsByteImage) {
  cFlow f;
  EXPECT_EQ(Hex(SaveBody(f)),
            "0A 00 00 00 00 00 00 00 00 00 00 00 03 00 01 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(Flow, TriggerUpgradesCascade) {
  struct Case {
    int version, trigger, id;
    // A case such as {163, 5, 5, 7, 5} reads: version 163, trigger 5 and ID 5 give trigger 7 (plus
    // 2, below 164) with the ID kept. At 162 the ID is cleared for a trigger other than 0. From
    // 164 to 761, trigger 18 becomes 21 while 17 stays.
    int wantTrigger, wantId;
  } cases[] = {
      {131, 11, 4, 14, 0},                     // 11 -> 12 (<=131) -> 14 (<164), and the ID goes
      {131, 10, 4, 12, 0},                     // 10 stays by the first step, then +2
      {131, 0, 4, 0, 4},                       // an always-flow keeps its ID
      {132, 11, 4, 13, 0},                     // the first step is "131 or older"
      {162, 4, 5, 4, 0},   {163, 5, 5, 7, 5},  // <164 only
      {200, 18, 1, 21, 1}, {200, 17, 1, 17, 1},   {761, 20, 1, 23, 1},
      {762, 18, 1, 18, 1}, {100, 200, 3, 200, 0},  // compared as a signed byte: 200 is below 11
      {771, 11, 4, 11, 4},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(testing::Message() << "v" << tc.version << " trigger " << tc.trigger);
    cFlow f;
    const std::string body = FlowBody(tc.version, 0, tc.id, tc.trigger, 0, 0, 3);
    // The returned size equals the body's only if every byte was consumed, so a field read at the
    // wrong version shows here too.
    EXPECT_EQ(LoadBody(f, body, tc.version), body.size());
    EXPECT_EQ(f.m_cTrigger, tc.wantTrigger);
    EXPECT_EQ(f.m_cId, tc.wantId);
  }
}

TEST(Flow, CollisionTargetMembersByVersion) {
  // The 700 body has no bytes for target 1 and slot 3, so both members stay 0. Tolerance 7 follows
  // them in the layout and would come out wrong if the loader expected either one.
  cFlow f700;
  LoadBody(f700, FlowBody(700, 2, 0, 4, 1, 3, 7), 700);
  EXPECT_EQ(f700.m_cHitTarget, 0);
  EXPECT_EQ(f700.m_cHitTargetSlot, 0);
  EXPECT_EQ(f700.m_cKeyTolerance, 7);
  EXPECT_EQ(f700.m_cGroup, 2);
  cFlow f765;
  LoadBody(f765, FlowBody(765, 0, 0, 4, 1, 3, 7), 765);
  EXPECT_EQ(f765.m_cHitTarget, 1);
  EXPECT_EQ(f765.m_cHitTargetSlot, 0);
  cFlow f771;
  LoadBody(f771, FlowBody(771, 0, 0, 4, 1, 3, 7), 771);
  EXPECT_EQ(f771.m_cHitTargetSlot, 3);
  EXPECT_EQ(f771.m_cKeyTolerance, 7);
}

TEST(Flow, MemoIsEmptiedOnLoadAndAbsentBefore676) {
  cFlow f;
  const std::string body = FlowBody(771, 0, 0, 0, 0, 0, 3, "note");
  EXPECT_EQ(LoadBody(f, body, 771), body.size());
  EXPECT_TRUE(f.m_strMemo.empty());
  // Saving after the load gives the body of an empty memo: the string's place remains, only its
  // text is gone.
  EXPECT_EQ(SaveBody(f), FlowBody(771, 0, 0, 0, 0, 0, 3));
  cFlow old;
  const std::string oldBody = FlowBody(675, 0, 0, 0, 0, 0, 3);
  EXPECT_EQ(LoadBody(old, oldBody, 675), oldBody.size());
}

TEST(Flow, EraseTestPlayFlowsKeepsTheOrderOfTheOthers) {
  cSafeVector<cFlow> flows(5);
  for (int i = 0; i < 5; ++i) {
    flows[i].m_cId = static_cast<uint8_t>(i);
    // Positions 1 and 3 are flagged, so 0, 2 and 4 must close up in that order.
    flows[i].m_cTestOnly = (i % 2) ? 1 : 0;
  }
  EraseTestPlayFlows(flows);
  ASSERT_EQ(flows.size(), 3u);
  EXPECT_EQ(flows[0].m_cId, 0);
  EXPECT_EQ(flows[1].m_cId, 2);
  EXPECT_EQ(flows[2].m_cId, 4);
  cSafeVector<cFlow> all(2);
  for (cFlow& f : all) f.m_cTestOnly = 1;
  EraseTestPlayFlows(all);
  EXPECT_TRUE(all.empty());
}

TEST(Flow, NestedTestPlayFlowsStayOnlyInTestPlayOrWhenTheSettingsKeepThem) {
  // Only the middle flow is unflagged, and its group is 2.
  const std::string body = CmdWithNestedFlows({1, 0, 1});
  {
    cFlowCmd cmd;
    EXPECT_EQ(LoadBody(cmd, body, kDataVersion), body.size());
    ASSERT_EQ(cmd.m_Flows.size(), 1u);
    EXPECT_EQ(cmd.m_Flows[0].m_cGroup, 2);
  }
  {
    // The flag is a global, so it goes back to 0 right after the load; left at 1, it would change
    // what later tests load.
    g_bEditToolStart = 1;
    cFlowCmd cmd;
    LoadBody(cmd, body, kDataVersion);
    g_bEditToolStart = 0;
    EXPECT_EQ(cmd.m_Flows.size(), 3u);
  }
  {
    // refs is declared before scoped and so is destroyed after it; the registered pointer stays
    // valid for the whole block.
    FakeRefs refs;
    refs.keepTestFlows = true;
    ScopedRefs scoped(&refs);
    cFlowCmd cmd;
    LoadBody(cmd, body, kDataVersion);
    EXPECT_EQ(cmd.m_Flows.size(), 3u);
  }
}

// A flow with one of everything, for round trips and dumps.
cFlow RichFlow() {
  cFlow f;
  f.m_cGroup = 3;
  f.m_cTrigger = TRIGGER_HIT_CHARA;
  f.m_cHitTarget = 1;
  f.m_cHitTargetSlot = 2;
  f.m_Conds.resize(1);
  f.m_Conds[0].m_cKind = COND_DISTANCE;
  f.m_Conds[0].m_nValue = 6;
  f.m_KeyConds.resize(2);
  // Only the second step has a key set; the first keeps its defaults, so the dump's key list with
  // a 1 in it can come from the second alone.
  f.m_KeyConds[1].m_Keys[KEYPOS_RIGHT] = KEYSTATE_PRESSED;
  f.m_Cmds.resize(2);
  cFlowCmd& move = f.m_Cmds[0];
  move.m_cKind = CMD_LINE_MOVE;
  // m_pMove has to be created before its speed is set. No command gets a shot, which is why the
  // dump is expected to show a null one.
  CreateEdMove(move.m_pMove);
  move.m_pMove->m_sSpeed = 25;
  cFlowCmd& op = f.m_Cmds[1];
  op.m_cKind = CMD_FLOW_OP;
  op.m_Params = {1, 2, 3, 4};
  op.m_strText = "テキスト";
  CreateCondList(op.m_pCondList);
  op.m_pCondList->m_cUse = 1;
  op.m_pCondList->m_Conds.resize(1);
  op.m_pCondList->m_Conds[0].m_cKind = COND_COMMON_VAR;
  return f;
}

TEST(Flow, RoundTripsByteForByte) {
  cFlow f = RichFlow();
  const std::string saved = SaveBody(f);
  cFlow loaded;
  EXPECT_EQ(LoadBody(loaded, saved, kDataVersion), saved.size());
  // The second saving is compared with the first, which covers members that the checks below do
  // not name.
  EXPECT_EQ(SaveBody(loaded), saved);
  ASSERT_EQ(loaded.m_Cmds.size(), 2u);
  EXPECT_EQ(loaded.m_Cmds[1].m_strText, "テキスト");
  ASSERT_TRUE(loaded.m_Cmds[1].m_pCondList);
  EXPECT_EQ(loaded.m_Cmds[1].m_pCondList->m_Conds.size(), 1u);
  EXPECT_EQ(loaded.m_KeyConds[1].m_Keys[KEYPOS_RIGHT], KEYSTATE_PRESSED);
}

TEST(Flow, DumpShowsListsAndSubRecordsByName) {
  cFlow f = RichFlow();
  cRecordDumper d;
  d.Record(f);
  const std::string& s = d.str();
  // Each part is searched for separately, so the test fixes names, nesting and values but not the
  // whole text of the dump.
  for (const char* part :
       {"\"m_cTrigger\":4", "\"m_Conds\":[{\"m_cKind\":7,\"m_nValue\":6", "\"m_KeyConds\":[{\"m_cFacingRel\":0",
        "\"m_Keys\":[0,0,1,0", "\"m_Cmds\":[{\"m_cGroup\":0,\"m_cKind\":2", "\"m_pMove\":{\"m_cMode\":0",
        "\"m_sSpeed\":25", "\"m_pShot\":null",
        "\"m_pCondList\":{\"m_cUse\":1,\"m_cCombine\":0,\"m_Conds\":[{\"m_cKind\":1", "\"m_Flows\":[]",
        "\"m_Params\":[1,2,3,4]"}) {
    EXPECT_NE(s.find(part), std::string::npos) << part << "\nin " << s;
  }
  // The dump is UTF-8; plain literals are code page 932 in this program.
  const std::string text = "\"m_strText\":\"" + std::string(reinterpret_cast<const char*>(u8"テキスト")) + "\"";
  EXPECT_NE(s.find(text), std::string::npos) << s;
}

}  // namespace

// A hero's flow holding 35,000 levels of flows inside flow commands (bodies without
// fields): the reading stops at the nesting bound and the file counts as ended.
TEST(Flow, NestingPastTheBoundEndsTheReading) {
  const int levels = 35000;
  std::string down;
  const std::string flowHead = Bytes().u32(0).u32(0).u32(0).u32(0).u32(1).s();  // conds, keys, 1 command
  const std::string cmdHead = Bytes().u32(0).u32(0).u32(0).u32(0).u32(0).u32(1).s();  // no sub-records, 1 flow
  // Every level opens with 20 bytes of flow and 24 of command. The parameter counts come after the
  // nested flows, so they are appended once the innermost flow is closed.
  for (int i = 0; i < levels; ++i) down += flowHead + cmdHead;
  down += Bytes().u32(0).u32(0).u32(0).u32(0).u32(0).s();  // the innermost flow
  for (int i = 0; i < levels; ++i) down += Bytes().u32(0).s();  // each command's parameters
  cFlow flow;
  EXPECT_LT(LoadBody(flow, down, kDataVersion), down.size()) << "the rest is not read";
  int depth = 0;
  // Follows the first command and its first flow downwards. Both lists are tested for being empty
  // before their element 0 is used, as the reading may stop at either kind of list.
  for (const cFlow* p = &flow; !p->m_Cmds.empty() && !p->m_Cmds[0].m_Flows.empty(); p = &p->m_Cmds[0].m_Flows[0]) {
    ++depth;
  }
  // Each level is two lists: the commands of a flow and the flows of a command.
  EXPECT_LE(depth, cDataFile::kMaxListDepth / 2);
  EXPECT_GE(depth, 3) << "real files nest a few levels";
}
