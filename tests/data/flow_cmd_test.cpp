/*
 * Checks how a flow command is loaded from older versions, corrected against outside tables,
 * copied and saved. CmdBody() writes a command as a file of a given version holds it, LoadBody()
 * reads it under that version, and the resulting fields are compared with the case row. Reference
 * checks ask whichever cFlowRefs is installed, so tests put a FakeRefs in place through
 * ScopedRefs; without one, references stay as stored. Copies share their move, shot and condition
 * records until an Edit method gives the changing command its own, and validation is held to the
 * same rule.
 */
#include "data/flow/flow_cmd.h"

#include <gtest/gtest.h>

#include <tuple>

#include "data/tables/cmd_kinds.h"
#include "data/flow/flow.h"
#include "flow_bytes.h"
#include "support/test_support.h"

namespace {
using flowtest::Bytes;
using flowtest::FakeRefs;
using flowtest::FieldBody;
using flowtest::LoadBody;
using flowtest::SaveBody;
using flowtest::ScopedRefs;
using testing_support::Hex;
using testing_support::RecordingMainWindow;
using Params = std::vector<int32_t>;

// Starts from n zeros and overwrites the listed positions: Sparse(9, {{0, 3}}) is 3 followed by
// eight zeros. The indexes must lie in 0 to n - 1, since nothing checks them.
Params Sparse(int n, const std::map<int, int32_t>& values) {
  Params p(static_cast<size_t>(n), 0);
  for (const auto& [i, v] : values) p[static_cast<size_t>(i)] = v;
  return p;
}
// Both ends are included: Seq(1, 4) is 1, 2, 3, 4. A start above the end gives an empty list.
Params Seq(int from, int to) {
  Params p;
  for (int v = from; v <= to; ++v) p.push_back(v);
  return p;
}
// The parentheses select the count-and-value constructor, so All(9, 0) is nine zeros; braces would
// be taken as a list of two elements.
Params All(int n, int32_t v) { return Params(static_cast<size_t>(n), v); }

// What an old command body holds.
struct OldCmd {
  // The group decides what the kind number means. Kind 20 is the warp in group 0 but the music
  // command of old files in group 1, so the upgrade steps have to look at both.
  int group = 0;
  int kind = 0;
  Params params = {};
  int moveMode = -1;  // movement record with this mode (-1: none)
  // Written only together with a movement record, so it has no effect while moveMode is -1.
  int moveAngle = 0;
  int shotGraphic = -1;    // shot record with this picture (-1: none)
  int storedCondUse = -1;  // condition list in the file (versions from 764; -1: none)
  int useTime = 0;
};

// A command body as a file of `version` holds it, written out by hand.
std::string CmdBody(int version, const OldCmd& c) {
  Bytes b;
  // Eight fields in 12 bytes: group at 0, kind at 1, use time at 2 and 3, and the single 1 at
  // offset 9. Apart from the first three, the values equal those a new command saves, as
  // NewCommandSavesItsByteImage shows.
  b.u32(8).u8(c.group).u8(c.kind).i16(c.useTime).i16(0).u8(0).i16(0).u8(1).i16(0);
  // One string entry, the empty text, which takes just its length word of 1. The two words
  // together are 8 bytes.
  b.u32(1).str("");
  if (c.moveMode >= 0) {
    // The presence word comes before the record. Mirror angle (member 5) is given as 0, so a 1
    // after loading can only come from an upgrade step. The speed (member 22) is always 10, and
    // the test reads it back to show that the fields around the changed angle stayed in place.
    b.u32(1).add(FieldBody(flowtest::MoveLayout(), version, {{1, c.moveMode}, {3, c.moveAngle}, {5, 0}, {22, 10}}));
  } else {
    b.u32(0);
  }
  if (c.shotGraphic >= 0) {
    // Scale (member 28) is 1, a value the shot record's own correction leaves alone, so the
    // picture number is the value under test.
    b.u32(1).add(FieldBody(flowtest::ShotLayout(), version, {{22, c.shotGraphic}, {28, 1}}));
  } else {
    b.u32(0);
  }
  // Older bodies have no presence word for the condition list at all, not even a zero one. Writing
  // it for them would shift the nested flows and the parameters by four bytes.
  if (version >= 764) {
    if (c.storedCondUse >= 0) {
      // A present list is the presence word 1, a count of 2, two one-byte fields of which the
      // first is the use value, and a zero word.
      b.u32(1).u32(2).u8(c.storedCondUse).u8(0).u32(0);
      // From 766 the list body is one word longer. The row that stores a list uses 764 and so goes
      // without it.
      if (version >= 766) b.u32(0);
    } else {
      b.u32(0);
    }
  }
  b.u32(0);  // nested flows
  // The count is the one the old file held, not the one the kind has today; steps and loading then
  // resize the list. Each value takes four bytes.
  b.u32(static_cast<uint32_t>(c.params.size()));
  for (int32_t p : c.params) b.i32(p);
  return b.s();
}

// What a loaded command holds besides its kind and parameters.
struct Want {
  // An expected -1 is a check of its own: the test then requires the record to be absent, so a
  // step that created one without need would fail.
  int moveMode = -1;  // -1: no movement record
  int moveAngle = 0;
  // Has no counterpart in OldCmd, because CmdBody() always stores 0. The rush step is the one that
  // turns it to 1, in the row at 513.
  int mirrorAngle = 0;
  int shotGraphic = -1;  // -1: no shot record
  int condUse = -1;      // -1: no condition list
  // Counts reads past the end of a short parameter list. The row at 145 gets 1: its empty list
  // missed the growing step for files below 145, and the step for files below 722 then reads p[0].
  int closes = 0;        // bad-index reports while loading
};

// One old command and what it becomes once all later steps have run. Example, the first
// arrangement row at 725: {7, 3} first has its target 7 turned into 11, the next step moves member
// 3 to 6, the step after that moves kind 37 to 38, and the list is filled up with zeros to {11, 6,
// 0, 0, 0}. A row whose version equals the step's own version shows that this step no longer
// applies there.
struct UpgradeCase {
  const char* what;
  int version;
  OldCmd in;
  // The number after renumbering. Files below 734 have kinds from 24 (9 in the item group) moved
  // up by one, so this differs from in.kind in many rows that test some other step.
  int wantKind;
  Params wantParams;
  Want want = {};
};

// Every step of the command upgrades.  A file of version v takes every step whose
// version is above v, in order, so each row's result includes the later steps.
const UpgradeCase kUpgradeCases[] = {
    // 1 (<145) ステージクリア: 9 parameters, so that step 16 can read p[0].
    {"1 stage clear grows to 9", 144, {.kind = 17, .params = {}}, 17, All(9, 0)},
    {"1 stage clear with its mode", 144, {.kind = 17, .params = {5, 1, 2}}, 17, {6, 1, 2, 0, 0, 0, 0, 0, 0}},
    {"1 not at 145: a short list read by a later step is reported",
     145,
     {.kind = 17, .params = {}},
     17,
     All(9, 0),
     {.closes = 1}},
    // 2 (<166) BGMの再生 (35 then, 36 today).
    {"2 music loops", 165, {.kind = 35, .params = {7}}, 36, {7, 1}},
    {"2 not at 166", 166, {.kind = 35, .params = {7}}, 36, {7, 0}},
    {"2 item music", 165, {.group = 1, .kind = 20, .params = {7}}, 21, {7, 1}},
    // 3 (<168) ステータスの操作: statuses from 10 move (then again by step 7).
    {"3 status indexes",
     167,
     {.kind = 22, .params = Sparse(18, {{3, 1}, {4, 10}, {6, 2}, {12, 1}, {13, 10}})},
     22,
     Sparse(18, {{3, 1}, {4, 12}, {6, 2}, {12, 1}, {13, 12}})},
    {"3 the system object keeps its values",
     167,
     {.kind = 22, .params = Sparse(18, {{3, 2}, {4, 10}, {6, 2}, {12, 2}, {13, 10}})},
     22,
     Sparse(18, {{3, 5}, {4, 10}, {6, 2}, {12, 5}, {13, 10}})},
    // 4 (<189) ターゲットの設定: 0 inserted at 2 (then steps 21 and 24).
    {"4 target insert",
     188,
     {.kind = 21, .params = Seq(1, 15)},
     21,
     {0, 1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 0, 1, 12, 13, 0}},
    // 5 (<194) ピクチャーの表示 (31 then): 1 inserted at 6 (then steps 12, 14, 17, 20).
    {"5 picture insert", 193, {.kind = 31, .params = Seq(1, 14)}, 32, {1, 2, 3, 4, 5, 6, 1, 7, 8, 9, 10, 0, 0, 0, 0}},
    // 6 (<195) キャラエフェクト / 画面エフェクトの実行 (29, 30 then).
    {"6 character effect", 194, {.kind = 29, .params = {5, 6}}, 30, {5, 0, 6}},
    {"6 screen effect", 194, {.kind = 30, .params = {5, 6}}, 31, {5, 0, 6}},
    {"6 not at 195", 195, {.kind = 29, .params = {5, 6}}, 30, {5, 6, 0}},
    // 7 (<203).
    {"7 summon parameters removed", 202, {.kind = 14, .params = {1, 2, 3}}, 14, {}},
    {"7 flow operation cut to 4", 202, {.kind = 16, .params = {1, 2, 3, 4, 5, 6}}, 16, {1, 2, 3, 0}, {.condUse = 0}},
    {"7 statuses from 5",
     202,
     {.kind = 22, .params = Sparse(18, {{4, 5}, {6, 2}, {13, 7}})},
     22,
     Sparse(18, {{4, 6}, {6, 2}, {13, 8}})},
    // 8 (<210) ステータスの操作2.
    {"8 flag index", 209, {.kind = 23, .params = {0, 6, 0}}, 23, {0, 7, 0}},
    {"8 system flags keep it", 209, {.kind = 23, .params = {2, 6, 0}}, 23, {5, 6, 0}},
    // 9 (<219) グラフィックの変更 (25 then).
    {"9 picture number", 218, {.kind = 25, .params = {3, 40, 0}}, 26, {3, 41, 0}},
    {"9 at most 119", 218, {.kind = 25, .params = {3, 119, 0}}, 26, {3, 119, 0}},
    {"9 other sources", 218, {.kind = 25, .params = {2, 40, 0}}, 26, {2, 40, 0}},
    // 10 (<220) ショット: the shot record's picture.
    {"10 shot picture", 219, {.kind = 11, .shotGraphic = 40}, 11, {}, {.shotGraphic = 41}},
    {"10 at most 119", 219, {.kind = 11, .shotGraphic = 119}, 11, {}, {.shotGraphic = 119}},
    {"10 not at 220", 220, {.kind = 11, .shotGraphic = 40}, 11, {}, {.shotGraphic = 40}},
    {"10 a shot without its record", 219, {.kind = 11}, 11, {}},
    // 11 (<514) 突撃移動: the movement record's angles.
    {"11 rush angles",
     513,
     {.kind = 5, .moveMode = 0, .moveAngle = 30},
     5,
     {},
     {.moveMode = 0, .moveAngle = 0, .mirrorAngle = 1}},
    {"11 not at 514",
     514,
     {.kind = 5, .moveMode = 0, .moveAngle = 30},
     5,
     {},
     {.moveMode = 0, .moveAngle = 30, .mirrorAngle = 0}},
    {"11 a rush without its record", 513, {.kind = 5}, 5, {}},
    // 12 (<545) メッセージ, ピクチャーの表示 (then 13 to 17).
    {"12 message grows before step 13 reads it",
     544,
     {.kind = 19, .params = Sparse(10, {{0, 7}})},
     19,
     Sparse(18, {{0, 7}, {10, 1}, {14, 1}, {16, 1}})},
    {"12 picture", 544, {.kind = 31, .params = Seq(1, 15)}, 32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0}},
    // 13 (<546) メッセージ.
    {"13 position 0",
     545,
     {.kind = 19, .params = Sparse(18, {{0, 0}, {10, 0}})},
     19,
     Sparse(18, {{10, 1}, {14, 1}, {16, 1}})},
    {"13 position 3",
     545,
     {.kind = 19, .params = Sparse(18, {{0, 3}, {10, 1}})},
     19,
     Sparse(18, {{0, 3}, {14, 1}, {16, 1}})},
    // 14 (<547).
    {"14 message", 546, {.kind = 19, .params = All(18, 5)}, 19, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 1, 0, 1, 0}},
    {"14 picture", 546, {.kind = 31, .params = All(15, 5)}, 32, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0}},
    // 15 (<556).
    {"15 message", 555, {.kind = 19, .params = All(18, 5)}, 19, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 1, 0}},
    // 16 (<722) ステージクリア modes from 2.
    {"16 clear mode", 721, {.kind = 17, .params = Sparse(9, {{0, 2}})}, 17, Sparse(9, {{0, 3}})},
    {"16 mode 1 stays", 721, {.kind = 17, .params = Sparse(9, {{0, 1}})}, 17, Sparse(9, {{0, 1}})},
    {"16 item stage clear", 721, {.group = 1, .kind = 2, .params = Sparse(9, {{0, 3}})}, 2, Sparse(9, {{0, 4}})},
    // 17 (<723).
    {"17 message", 722, {.kind = 19, .params = All(18, 5)}, 19, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0}},
    {"17 picture", 722, {.kind = 31, .params = All(15, 5)}, 32, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0}},
    {"17 not at 723", 723, {.kind = 19, .params = All(18, 5)}, 19, All(18, 5)},
    // 18 (<726) アレンジ (37 then): targets kind 11.
    {"18 arrangement of shots", 725, {.kind = 37, .params = {7, 3}}, 38, {11, 6, 0, 0, 0}},
    {"18 item arrangement", 725, {.group = 1, .kind = 22, .params = {7, 3}}, 23, {11, 6, 0, 0, 0}},
    // 19 (<727) the arranged shot member moves past the new members.
    {"19 member 3", 726, {.kind = 37, .params = {11, 3, 0, 0, 0}}, 38, {11, 6, 0, 0, 0}},
    {"19 member 1", 726, {.kind = 37, .params = {11, 1, 0, 0, 0}}, 38, {11, 1, 0, 0, 0}},
    {"19 member 10", 726, {.kind = 37, .params = {11, 10, 0, 0, 0}}, 38, {11, 13, 0, 0, 0}},
    {"19 member 11", 726, {.kind = 37, .params = {11, 11, 0, 0, 0}}, 38, {11, 18, 0, 0, 0}},
    {"19 from 700 too", 700, {.kind = 37, .params = {11, 3, 0, 0, 0}}, 38, {11, 6, 0, 0, 0}},
    {"19 other targets", 726, {.kind = 37, .params = {12, 3, 0, 0, 0}}, 38, {12, 3, 0, 0, 0}},
    // 20 (<734) kinds from 24 move up; arrangements follow their target.
    {"20 screen effect", 730, {.kind = 30, .params = {1, 0, 0}}, 31, {1, 0, 0}},
    {"20 status 2 stays", 733, {.kind = 23, .params = {0, 0, 0}}, 23, {0, 0, 0}},
    {"20 get item", 733, {.kind = 24, .params = {1, 1}}, 25, {1, 1}},
    {"20 loop", 733, {.kind = 38, .params = {2, 3}}, 39, {2, 3}},
    {"20 arrangement target 30", 730, {.kind = 37, .params = {30, 0, 0, 0, 0}}, 38, {31, 0, 0, 0, 0}},
    {"20 arrangement target 24", 733, {.kind = 37, .params = {24, 0, 0, 0, 0}}, 38, {25, 0, 0, 0, 0}},
    {"20 arrangement target 23", 733, {.kind = 37, .params = {23, 0, 0, 0, 0}}, 38, {23, 0, 0, 0, 0}},
    {"20 not at 734", 734, {.kind = 30, .params = {1, 0, 0}}, 30, {1, 0, 0}},
    {"20 item get item", 733, {.group = 1, .kind = 9, .params = {0, 5}}, 10, {0, 5}},
    {"20 item status 2 stays", 733, {.group = 1, .kind = 8, .params = {0, 0, 0}}, 8, {0, 0, 0}},
    {"20 item arrangement", 733, {.group = 1, .kind = 22, .params = {30, 0, 0, 0, 0}}, 23, {31, 0, 0, 0, 0}},
    {"20 item loop", 733, {.group = 1, .kind = 23, .params = {1, 2}}, 24, {1, 2}},
    {"20 item flow change", 733, {.group = 1, .kind = 1, .params = {1, 2}}, 1, {1, 2}},
    // 21 (<747) ターゲットの設定 (then step 24).
    {"21 target", 746, {.kind = 21, .params = All(16, 5)}, 21, {0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 1, 5, 5, 0}},
    // 22 (<760) and 23 (<764) フローの操作.
    {"22 flow operation", 759, {.kind = 16, .params = {1, 2, 3, 4}}, 16, {1, 2, 3, 0}, {.condUse = 0}},
    {"23 condition list attached", 763, {.kind = 16, .params = {1, 2, 3, 4}}, 16, {1, 2, 3, 4}, {.condUse = 0}},
    {"23 stored condition list",
     764,
     {.kind = 16, .params = {1, 2, 3, 4}, .storedCondUse = 1},
     16,
     {1, 2, 3, 4},
     {.condUse = 1}},
    {"23 none stored", 764, {.kind = 16, .params = {1, 2, 3, 4}}, 16, {1, 2, 3, 4}},
    {"23 not for the item flow change", 763, {.group = 1, .kind = 1, .params = {0, 1}}, 1, {0, 1}},
    // 24 (<767) targets 2 to 4.
    {"24 facing", 766, {.kind = 9, .params = {4}}, 9, {10}},
    {"24 facing 3 stays", 766, {.kind = 9, .params = {3}}, 9, {3}},
    {"24 not at 767", 767, {.kind = 9, .params = {4}}, 9, {4}},
    {"24 warp from target", 766, {.kind = 20, .moveMode = 2}, 20, {}, {.moveMode = 5}},
    {"24 warp by direction", 766, {.kind = 20, .moveMode = 1}, 20, {}, {.moveMode = 1}},
    {"24 warp without its record", 766, {.kind = 20}, 20, {}},
    {"24 target", 766, {.kind = 21, .params = Seq(1, 16)}, 21, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {"24 status objects",
     766,
     {.kind = 22, .params = Sparse(18, {{3, 2}, {6, 2}, {12, 3}})},
     22,
     Sparse(18, {{3, 5}, {6, 2}, {12, 6}})},
    {"24 status of a variable",
     766,
     {.kind = 22, .params = Sparse(18, {{0, 1}, {3, 2}})},
     22,
     Sparse(18, {{0, 1}, {3, 2}})},
    {"24 status 2 object", 766, {.kind = 23, .params = {2, 0, 0}}, 23, {5, 0, 0}},
    {"24 status 2 target 1", 766, {.kind = 23, .params = {1, 0, 0}}, 23, {1, 0, 0}},
    {"24 item target",
     766,
     {.group = 1, .kind = 6, .params = Seq(1, 16)},
     6,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {"24 item status", 766, {.group = 1, .kind = 7, .params = Sparse(18, {{3, 2}})}, 7, Sparse(18, {{3, 5}})},
    {"24 item status 2", 766, {.group = 1, .kind = 8, .params = {2, 0, 0}}, 8, {5, 0, 0}},
    {"24 item warp", 766, {.group = 1, .kind = 5, .moveMode = 3}, 5, {}, {.moveMode = 6}},
};

TEST(FlowCmd, UpgradesOfOlderFiles) {
  // One window serves the whole table and has to exist before the first load, since loading is
  // what produces the reports counted below.
  RecordingMainWindow window;
  for (const UpgradeCase& tc : kUpgradeCases) {
    SCOPED_TRACE(testing::Message() << tc.what << " (version " << tc.version << ")");
    const std::string body = CmdBody(tc.version, tc.in);
    cFlowCmd cmd;
    // Equality means the reader took every byte and no more. A version condition that differs
    // between reader and layout would show here first, before the field checks.
    EXPECT_EQ(LoadBody(cmd, body, tc.version), body.size());
    // The group is never changed by an upgrade; the kind may be.
    EXPECT_EQ(cmd.m_cGroup, tc.in.group);
    EXPECT_EQ(cmd.m_cKind, tc.wantKind);
    EXPECT_EQ(Params(cmd.m_Params.begin(), cmd.m_Params.end()), tc.wantParams);
    if (tc.want.moveMode >= 0) {
      // An assertion rather than an expectation, because the next lines dereference the pointer. A
      // failure here ends the test, and the remaining rows are not run.
      ASSERT_TRUE(cmd.m_pMove);
      EXPECT_EQ(cmd.m_pMove->m_cMode, tc.want.moveMode);
      EXPECT_EQ(cmd.m_pMove->m_sAngle, tc.want.moveAngle);
      EXPECT_EQ(cmd.m_pMove->m_cMirrorAngle, tc.want.mirrorAngle);
      EXPECT_EQ(cmd.m_pMove->m_sSpeed, 10);
    } else {
      EXPECT_FALSE(cmd.m_pMove);
    }
    if (tc.want.shotGraphic >= 0) {
      ASSERT_TRUE(cmd.m_pShot);
      EXPECT_EQ(cmd.m_pShot->m_sGraphic, tc.want.shotGraphic);
    } else {
      EXPECT_FALSE(cmd.m_pShot);
    }
    if (tc.want.condUse >= 0) {
      ASSERT_TRUE(cmd.m_pCondList);
      EXPECT_EQ(cmd.m_pCondList->m_cUse, tc.want.condUse);
      // The list is attached or loaded without conditions in all rows that have one, so an upgrade
      // may set the use value but must not invent entries.
      EXPECT_TRUE(cmd.m_pCondList->m_Conds.empty());
    } else {
      EXPECT_FALSE(cmd.m_pCondList);
    }
    // The row that expects 1 is followed by rows that expect 0, so the number has to cover this
    // row's load alone and not the total so far.
    EXPECT_EQ(window.CountCloses(), tc.want.closes);
  }
}

// The 44 bytes are the field count 8, 12 field bytes, the string count 1, the length word of the
// empty text, and five zero words: movement, shot, condition list, nested flows and parameters.
// Any change here changes what files hold.
TEST(FlowCmd, NewCommandSavesItsByteImage) {
  cFlowCmd cmd;
  EXPECT_EQ(Hex(SaveBody(cmd)),
            "08 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 01 00 00 00 01 00 00 00 "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(FlowCmd, ParametersFollowTheKindCount) {
  // Here in is the number of stored parameters and want the number after loading. Lists that are
  // too short grow, lists that are too long are cut, and a sword command ends with none. Group 2
  // with a jump gives 5, the same count as group 0.
  struct Case {
    int group, kind;
    size_t in, want;
  } cases[] = {
      {0, CMD_JUMP, 3, 5},
      {0, CMD_JUMP, 7, 5},
      {0, CMD_SWORD, 4, 0},
      {0, CMD_STAGE_CLEAR, 0, 9},
      {1, ITEMCMD_STAGE_CLEAR, 0, 9},
      {1, ITEMCMD_FLOW_CHANGE, 5, 2},
      {1, ITEMCMD_LOOP, 0, 2},
      {2, CMD_JUMP, 0, 5},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(testing::Message() << "group " << tc.group << " kind " << tc.kind);
    Params in(tc.in, 7);
    // Loading at kDataVersion keeps the upgrade steps out, so the result shows the effect of the
    // kind's count alone.
    const std::string body = CmdBody(kDataVersion, {.group = tc.group, .kind = tc.kind, .params = in});
    cFlowCmd cmd;
    LoadBody(cmd, body, kDataVersion);
    ASSERT_EQ(cmd.m_Params.size(), tc.want);
    // Stored values keep their places and added ones are 0: three stored for a jump give 7, 7, 7,
    // 0, 0, and seven stored give five times 7.
    for (size_t i = 0; i < tc.want; ++i) EXPECT_EQ(cmd.m_Params[i], i < tc.in ? 7 : 0);
  }
}

TEST(FlowCmd, DatabaseReferencesOutsideTheirTablesAreReplaced) {
  FakeRefs refs;
  // A table with n rows accepts 0 to n - 1. The sizes differ between several tables, so looking a
  // kind up in the wrong one can be noticed.
  refs.rows = {{REFTABLE_ANIMESET, 2},  {REFTABLE_ANIME, 3},   {REFTABLE_EFFECT, 4}, {REFTABLE_CHARAEFFECT, 2},
               {REFTABLE_SCREFFECT, 2}, {REFTABLE_PICTURE, 3}, {REFTABLE_SOUND, 4},  {REFTABLE_BGM, 2}};
  // Declared after refs, so the previous tables are back in place before refs is destroyed.
  ScopedRefs scoped(&refs);
  struct Case {
    // The replacement depends on the kind: an animation set falls back to 0, the other checked
    // kinds to 1. With 3 animation rows, 3 becomes 1 and 2 stays. Sound 0 stays because it is
    // inside its table. Turning and the item flow change hold no table reference in this parameter
    // and keep 9.
    int group, kind, p0, want;
  } cases[] = {
      {0, CMD_CHANGE_ANIME_SET, 2, 0},
      {0, CMD_CHANGE_ANIME_SET, 1, 1},
      {0, CMD_RUN_ANIME, 3, 1},
      {0, CMD_RUN_ANIME, 2, 2},
      {0, CMD_RUN_EFFECT, 4, 1},
      {0, CMD_RUN_CHARA_EFFECT, -1, 1},
      {0, CMD_RUN_SCR_EFFECT, 2, 1},
      {0, CMD_SHOW_PICTURE, 3, 1},
      {0, CMD_PLAY_SOUND, 9, 1},
      {0, CMD_PLAY_SOUND, 0, 0},
      {0, CMD_PLAY_BGM, 2, 1},
      {1, ITEMCMD_PLAY_SOUND, 9, 1},
      {1, ITEMCMD_CHANGE_ANIME_SET, 5, 0},
      {0, CMD_TURN, 9, 9},
      {1, ITEMCMD_FLOW_CHANGE, 9, 9},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(testing::Message() << "group " << tc.group << " kind " << tc.kind << " p0 " << tc.p0);
    cFlowCmd cmd;
    cmd.m_cGroup = static_cast<uint8_t>(tc.group);
    cmd.m_cKind = static_cast<uint8_t>(tc.kind);
    // Only the first parameter is filled, as Validate() is called directly and nothing has sized
    // the list to the kind.
    cmd.m_Params = {tc.p0};
    cmd.Validate();
    EXPECT_EQ(cmd.m_Params.At(0), tc.want);
  }
  // Lead-in animation and sound, compared as unsigned.
  for (const auto& [anime, sound, wantAnime, wantSound] :
       {std::tuple{2, 3, 2, 3}, std::tuple{3, 4, 0, 0}, std::tuple{-1, -2, 0, 0}}) {
    // Both fields fall back to 0, unlike the parameters above. With 3 animations and 4 sounds, 2
    // and 3 are the last valid numbers and 3 and 4 the first invalid ones. A negative number
    // becomes a very large one when read as unsigned, so one upper comparison catches it too.
    cFlowCmd cmd;
    cmd.m_sLeadAnime = static_cast<int16_t>(anime);
    cmd.m_sSound = static_cast<int16_t>(sound);
    // Saving validates the command in memory before writing, which is why the fields can be
    // checked right after it.
    SaveBody(cmd);
    EXPECT_EQ(cmd.m_sLeadAnime, wantAnime);
    EXPECT_EQ(cmd.m_sSound, wantSound);
  }
}

// No ScopedRefs here: with no tables to ask, neither a parameter nor the lead-in sound may be
// replaced, however large it is. Otherwise loading before the tables exist would destroy valid
// references.
TEST(FlowCmd, WithoutTablesReferencesStayAsStored) {
  cFlowCmd cmd;
  cmd.m_cKind = CMD_PLAY_SOUND;
  cmd.m_Params = {99};
  cmd.m_sSound = 500;
  cmd.Validate();
  EXPECT_EQ(cmd.m_Params.At(0), 99);
  EXPECT_EQ(cmd.m_sSound, 500);
}

TEST(FlowCmd, SwordLastsAsLongAsItsSwing) {
  FakeRefs refs;
  refs.rows[REFTABLE_SWORDTYPE] = 3;
  // Step times per sword type, summed into the use time. Type 1 gives 3 + 4 + 5 = 12. Type 2 gives
  // 9000 + 999 + 5 = 10004, which is held at 9999. Type 3 is outside the 3 rows, so it becomes
  // type 0, whose single step gives 1.
  refs.swordTimes = {{0, {1}}, {1, {3, 4, 5}}, {2, {9000, 999, 5}}};
  ScopedRefs scoped(&refs);
  struct Case {
    int swordType, wantType, wantTime;
  } cases[] = {{1, 1, 12}, {3, 0, 1}, {2, 2, 9999}, {0, 0, 1}};
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.swordType);
    cFlowCmd cmd;
    cmd.m_cKind = CMD_SWORD;
    // A value none of the cases expects, so a use time that was not recalculated is noticed.
    cmd.m_sUseTime = 77;
    CreateEdShot(cmd.m_pShot);
    // For a sword command the shot record's movement field holds the sword type.
    cmd.m_pShot->m_cMovement = static_cast<uint8_t>(tc.swordType);
    cmd.Validate();
    EXPECT_EQ(cmd.m_pShot->m_cMovement, tc.wantType);
    EXPECT_EQ(cmd.m_sUseTime, tc.wantTime);
  }
  // A sword without its shot record keeps its use time; item commands have no sword.
  cFlowCmd bare;
  bare.m_cKind = CMD_SWORD;
  bare.m_sUseTime = 77;
  bare.Validate();
  EXPECT_EQ(bare.m_sUseTime, 77);
  cFlowCmd item;
  // The shot record is present here, so the group alone is what keeps this command from being
  // handled as a sword.
  item.m_cGroup = 1;
  item.m_cKind = CMD_SWORD;
  item.m_sUseTime = 77;
  CreateEdShot(item.m_pShot);
  item.Validate();
  EXPECT_EQ(item.m_sUseTime, 77);
  // An empty sword table leaves the use time alone too.
  refs.rows[REFTABLE_SWORDTYPE] = 0;
  // The refs object stays installed and is changed in place. Its counter is set back because the
  // cases above have already raised it; the final 0 shows that no step times are asked for when
  // the table is empty.
  refs.swordQueries = 0;
  cFlowCmd noTable;
  noTable.m_cKind = CMD_SWORD;
  noTable.m_sUseTime = 77;
  CreateEdShot(noTable.m_pShot);
  noTable.Validate();
  EXPECT_EQ(noTable.m_sUseTime, 77);
  EXPECT_EQ(refs.swordQueries, 0);
}

TEST(FlowCmd, PaletteReferencesOutsideThePalettesAreReplaced) {
  FakeRefs refs;
  // Counts per palette and kind of definition. A pair that is not listed counts as 0 in FakeRefs,
  // which would make every number in it invalid.
  refs.counts = {{{CMDPALETTE_COMMON, REFDEF_ITEM}, 3},
                 {{CMDPALETTE_STAGE, REFDEF_ITEM}, 2},
                 {{CMDPALETTE_COMMON, REFDEF_BLOCK}, 4},
                 {{CMDPALETTE_STAGE, REFDEF_CHARA}, 2}};
  ScopedRefs scoped(&refs);
  // Builds a command that already owns a shot record, since the item and summon checks work on
  // that record's fields.
  auto shotCmd = [](int kind) {
    cFlowCmd cmd;
    cmd.m_cKind = static_cast<uint8_t>(kind);
    CreateEdShot(cmd.m_pShot);
    return cmd;
  };
  // A bad item number clears both fields to 0. Palette 1 is the common one with 3 items: number 2
  // stays and 3 is cleared. Negative numbers are cleared as well. Palettes 0 and 3 are not looked
  // up, so 99 stays there.
  struct ItemCase {
    int kind, palette, number, wantPalette, wantNumber;
  } itemCases[] = {{CMD_SHOT, 1, 3, 0, 0},  {CMD_SWORD, 1, 2, 1, 2},  {CMD_SHOT, 2, 1, 2, 1},
                   {CMD_SHOT, 2, -1, 0, 0}, {CMD_SHOT, 3, 99, 3, 99}, {CMD_SHOT, 0, 99, 0, 99}};
  for (const ItemCase& tc : itemCases) {
    SCOPED_TRACE(testing::Message() << "item palette " << tc.palette << " number " << tc.number);
    cFlowCmd cmd = shotCmd(tc.kind);
    cmd.m_pShot->m_cItemPalette = static_cast<uint8_t>(tc.palette);
    cmd.m_pShot->m_sItemNo = static_cast<int16_t>(tc.number);
    cmd.ValidateRefs();
    EXPECT_EQ(cmd.m_pShot->m_cItemPalette, tc.wantPalette);
    EXPECT_EQ(cmd.m_pShot->m_sItemNo, tc.wantNumber);
  }
  // The summon palette is numbered differently from the item palette: 0 is common and 1 is stage.
  // A bad number becomes 1, not 0. With 4 common blocks, 3 stays and 4 becomes 1; palette 2 is not
  // looked up, so 5 stays.
  struct SummonCase {
    int kind, palette, number, wantNumber;
  } summonCases[] = {{CMD_SUMMON_CHARA, 1, 2, 1}, {CMD_SUMMON_CHARA, 1, 1, 1}, {CMD_SUMMON_BLOCK, 0, 3, 3},
                     {CMD_SUMMON_BLOCK, 0, 4, 1}, {CMD_SUMMON_ITEM, 1, 5, 1},  {CMD_SUMMON_ITEM, 2, 5, 5}};
  for (const SummonCase& tc : summonCases) {
    SCOPED_TRACE(testing::Message() << "summon kind " << tc.kind << " palette " << tc.palette);
    cFlowCmd cmd = shotCmd(tc.kind);
    cmd.m_pShot->m_cSummonPalette = static_cast<uint8_t>(tc.palette);
    cmd.m_pShot->m_sSummonNo = static_cast<int16_t>(tc.number);
    cmd.ValidateRefs();
    EXPECT_EQ(cmd.m_pShot->m_sSummonNo, tc.wantNumber);
  }
  // These commands hold the palette in parameter 0 and the number in parameter 1, with the same
  // numbering as for summons. Of 3 common items, 2 stays and 3 becomes 1. Palette 4 is not looked
  // up. The item command follows the same rule although its kind number differs.
  struct GetItemCase {
    int group, kind, palette, number, wantNumber;
  } getCases[] = {{0, CMD_GET_ITEM, 0, 3, 1},
                  {0, CMD_GET_ITEM, 0, 2, 2},
                  {1, ITEMCMD_GET_ITEM, 1, 5, 1},
                  {1, ITEMCMD_GET_ITEM, 1, 1, 1},
                  {0, CMD_GET_ITEM, 4, 9, 9}};
  for (const GetItemCase& tc : getCases) {
    SCOPED_TRACE(testing::Message() << "get item group " << tc.group << " palette " << tc.palette);
    cFlowCmd cmd;
    cmd.m_cGroup = static_cast<uint8_t>(tc.group);
    cmd.m_cKind = static_cast<uint8_t>(tc.kind);
    cmd.m_Params = {tc.palette, tc.number};
    cmd.ValidateRefs();
    EXPECT_EQ(cmd.m_Params.At(1), tc.wantNumber);
  }
  // Nested flows are checked too; a shot without its record is left alone.
  cFlowCmd change;
  change.m_cGroup = 1;
  change.m_cKind = ITEMCMD_FLOW_CHANGE;
  change.m_Flows.resize(1);
  change.m_Flows[0].m_Cmds.resize(2);
  change.m_Flows[0].m_Cmds[0] = shotCmd(CMD_SUMMON_CHARA);
  change.m_Flows[0].m_Cmds[0].m_pShot->m_cSummonPalette = 1;
  // The stage palette has 2 characters, so 7 is outside and has to become 1 although
  // ValidateRefs() is called on the outer command alone.
  change.m_Flows[0].m_Cmds[0].m_pShot->m_sSummonNo = 7;
  change.m_Flows[0].m_Cmds[1].m_cKind = CMD_SHOT;
  change.ValidateRefs();
  EXPECT_EQ(change.m_Flows[0].m_Cmds[0].m_pShot->m_sSummonNo, 1);
  EXPECT_FALSE(change.m_Flows[0].m_Cmds[1].m_pShot);
}

// A copy holds the same sub-records as its source until one of the two changes one:
// the change goes into a record of the changing command's own.
TEST(FlowCmd, CopiesShareSubRecordsUntilOneIsChanged) {
  // Fills each kind of sub-record, the text, the parameters and a nested command, so that the
  // saved bytes reveal any change that leaks from a copy into its source.
  cFlowCmd src;
  src.m_cKind = CMD_FLOW_OP;
  src.m_strText = "abc";
  src.m_sUseTime = 4;
  src.m_Params = {1, 2, 3, 4};
  CreateEdMove(src.m_pMove);
  src.m_pMove->m_sSpeed = 30;
  CreateEdShot(src.m_pShot);
  src.m_pShot->m_sGraphic = 9;
  CreateCondList(src.m_pCondList);
  src.m_pCondList->m_Conds.resize(2);
  src.m_Flows.resize(1);
  src.m_Flows[0].m_Cmds.resize(1);
  CreateEdMove(src.m_Flows[0].m_Cmds[0].m_pMove);
  const std::string before = SaveBody(src);

  cFlowCmd copy(src);
  EXPECT_EQ(SaveBody(copy), before);
  EXPECT_EQ(copy.m_pMove.get(), src.m_pMove.get());
  EXPECT_EQ(copy.m_pShot.get(), src.m_pShot.get());
  EXPECT_EQ(copy.m_pCondList.get(), src.m_pCondList.get());
  EXPECT_EQ(copy.m_Flows[0].m_Cmds[0].m_pMove.get(), src.m_Flows[0].m_Cmds[0].m_pMove.get());
  // Each Edit method makes a separate record for this command when the current one is shared, then
  // returns it. Writing through m_pMove directly would skip that step and change the source as
  // well.
  copy.EditMove()->m_sSpeed = 99;
  copy.EditShot()->m_sGraphic = 1;
  copy.EditCondList()->m_Conds.clear();
  // Sharing also holds inside nested flows: the nested command has its own pointer and has to
  // separate by itself, since editing the outer command does not do it.
  copy.m_Flows[0].m_Cmds[0].EditMove()->m_cMode = 1;
  // Parameters and text are not among the shared records, so they can be assigned without an Edit
  // method.
  copy.m_Params[0] = 8;
  copy.m_strText = "x";
  EXPECT_NE(copy.m_pMove.get(), src.m_pMove.get());
  EXPECT_NE(copy.m_pShot.get(), src.m_pShot.get());
  EXPECT_NE(copy.m_pCondList.get(), src.m_pCondList.get());
  EXPECT_EQ(copy.m_pMove->m_sSpeed, 99);
  EXPECT_EQ(copy.m_pShot->m_sGraphic, 1);
  EXPECT_TRUE(copy.m_pCondList->m_Conds.empty());
  EXPECT_EQ(copy.m_Flows[0].m_Cmds[0].m_pMove->m_cMode, 1);
  EXPECT_EQ(src.m_pMove->m_sSpeed, 30);
  EXPECT_EQ(src.m_pShot->m_sGraphic, 9);
  EXPECT_EQ(src.m_pCondList->m_Conds.size(), 2u);
  EXPECT_EQ(src.m_Flows[0].m_Cmds[0].m_pMove->m_cMode, 0);
  EXPECT_EQ(SaveBody(src), before);
  // The command that alone holds a record changes it in place; no record, nothing.
  const cEdMove* own = copy.m_pMove.get();
  EXPECT_EQ(copy.EditMove(), own);
  cFlowCmd bare;
  EXPECT_EQ(bare.EditMove(), nullptr);
  EXPECT_EQ(bare.EditShot(), nullptr);
  EXPECT_EQ(bare.EditCondList(), nullptr);
  EXPECT_FALSE(bare.m_pMove);

  // Assignment: sub-records absent in the source are released in the destination.
  cFlowCmd dst;
  CreateEdShot(dst.m_pShot);
  cFlowCmd moveOnly;
  CreateEdMove(moveOnly.m_pMove);
  dst = moveOnly;
  EXPECT_FALSE(dst.m_pShot);
  ASSERT_TRUE(dst.m_pMove);
  // The assignment made both commands hold one record, so this edit must separate them.
  dst.EditMove()->m_sSpeed = 5;
  EXPECT_NE(moveOnly.m_pMove->m_sSpeed, 5);
  dst = src;
  EXPECT_EQ(SaveBody(dst), before);
  // Assigning a command from inside its own nested flows, by copy and by move.
  cFlowCmd outer = src;
  outer.m_Flows[0].m_Cmds[0].m_sUseTime = 21;
  // The source lives inside the destination. Replacing the nested flows before the source has been
  // read in full would destroy it halfway; the checks expect its use time of 21 and its own empty
  // list of flows.
  outer = outer.m_Flows[0].m_Cmds[0];
  EXPECT_EQ(outer.m_sUseTime, 21);
  EXPECT_TRUE(outer.m_Flows.empty());
  outer = src;
  outer.m_Flows[0].m_Cmds[0].m_sUseTime = 22;
  // The same overlap with a moved source, with 22 so that a value left over from the copy case
  // cannot pass.
  outer = std::move(outer.m_Flows[0].m_Cmds[0]);
  EXPECT_EQ(outer.m_sUseTime, 22);
  EXPECT_TRUE(outer.m_Flows.empty());
  // Vectors of commands copy element by element, sharing in the same way.
  cSafeVector<cFlowCmd> list(2, src);
  cSafeVector<cFlowCmd> other;
  AssignFlowCmdVector(other, list);
  ASSERT_EQ(other.size(), 2u);
  EXPECT_EQ(other[1].m_pMove.get(), list[1].m_pMove.get());
  // One element separates from the rest: its neighbour in the same vector and both elements of the
  // source list must still read 30.
  other[1].EditMove()->m_sSpeed = 7;
  EXPECT_EQ(list[0].m_pMove->m_sSpeed, 30);
  EXPECT_EQ(list[1].m_pMove->m_sSpeed, 30);
  EXPECT_EQ(other[0].m_pMove->m_sSpeed, 30);
}

// A correction of validation goes into the validated command only, never into the
// commands that share the record with it.
TEST(FlowCmd, ValidationCorrectsOnlyTheCommandItRunsOn) {
  FakeRefs refs;
  refs.rows[REFTABLE_SWORDTYPE] = 3;
  // Row 0 is enough, because the sword type under test is replaced by 0 before its step times are
  // asked for.
  refs.swordTimes = {{0, {1}}};
  refs.counts = {{{CMDPALETTE_COMMON, REFDEF_ITEM}, 3}, {{CMDPALETTE_STAGE, REFDEF_CHARA}, 2}};
  // Each row names the check to run, the values that make it fail, the corrected value and how to
  // read the field. Item number 3 of 3 becomes 0, character 2 of 2 becomes 1, and sword type 3 of
  // 3 becomes 0.
  const struct {
    const char* what;
    int kind;
    int item, itemNo, summonPalette, summonNo, swordType;
    void (cFlowCmd::*validate)();
    int want;  // the corrected value of the copy
    int (*field)(const cEdShot&);
  } cases[] = {
      {"a sword type that is not there", CMD_SWORD, 0, 0, 0, 0, 3, &cFlowCmd::Validate, 0,
       [](const cEdShot& s) { return int{s.m_cMovement}; }},
      {"an item given on a hit that is not there", CMD_SHOT, 1, 3, 0, 0, 0, &cFlowCmd::ValidateRefs, 0,
       [](const cEdShot& s) { return int{s.m_sItemNo}; }},
      {"a summoned character that is not there", CMD_SUMMON_CHARA, 0, 0, 1, 2, 0, &cFlowCmd::ValidateRefs, 1,
       [](const cEdShot& s) { return int{s.m_sSummonNo}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cFlowCmd src;
    src.m_cKind = static_cast<uint8_t>(c.kind);
    CreateEdShot(src.m_pShot);
    // Writing through the plain reference is fine here because no copy exists yet and src alone
    // holds the record.
    cEdShot& s = *src.m_pShot;
    s.m_cItemPalette = static_cast<uint8_t>(c.item);
    s.m_sItemNo = static_cast<int16_t>(c.itemNo);
    s.m_cSummonPalette = static_cast<uint8_t>(c.summonPalette);
    s.m_sSummonNo = static_cast<int16_t>(c.summonNo);
    s.m_cMovement = static_cast<uint8_t>(c.swordType);
    // Taken without tables installed. Saving validates too, so with them the source would already
    // be corrected before the copy is made.
    const std::string before = SaveBody(src);
    const int stored = c.field(*src.m_pShot);
    cFlowCmd copy(src);
    {
      // The tables are installed for this one call. The block ends before src is saved again
      // below, since that save would otherwise correct src itself and hide whether the copy's
      // validation had touched the shared record.
      ScopedRefs scoped(&refs);
      (copy.*c.validate)();
    }
    EXPECT_EQ(c.field(*copy.m_pShot), c.want);
    EXPECT_EQ(c.field(*src.m_pShot), stored);
    EXPECT_EQ(SaveBody(src), before);
  }
}

TEST(FlowCmd, SubRecordsRoundTripAndAnyNonZeroFlagMeansPresent) {
  cFlowCmd cmd;
  cmd.m_cKind = CMD_SUMMON_CHARA;
  CreateEdShot(cmd.m_pShot);
  // The last of three values stored as one entry, and negative, so a wrong position or a lost sign
  // would show.
  cmd.m_pShot->m_sFormParam[2] = -4;
  cmd.m_pShot->m_sMoveParam[0] = 12;
  CreateEdMove(cmd.m_pMove);
  // 0.25 has an exact binary form, so comparing the loaded double for equality is valid.
  cmd.m_pMove->m_dReverseFactor = 0.25;
  const std::string saved = SaveBody(cmd);
  cFlowCmd loaded;
  EXPECT_EQ(LoadBody(loaded, saved, kDataVersion), saved.size());
  // Comparing whole bodies covers the fields that are not named in the checks below.
  EXPECT_EQ(SaveBody(loaded), saved);
  EXPECT_EQ(loaded.m_pShot->m_sFormParam[2], -4);
  EXPECT_EQ(loaded.m_pMove->m_dReverseFactor, 0.25);
  // The movement flag word holds 1 when written; other non-zero words read as present too.
  std::string flagged = saved;
  // Skips the field count (4), the field bytes (12), the string count (4) and the length word of
  // the empty text (4), which gives 24. The sum holds while the text is empty; a text would move
  // the flag.
  const size_t moveFlag = 4 + 12 + 4 + 4;
  ASSERT_EQ(flagged[moveFlag], 1);
  // Changes the low byte of the little-endian word, so the flag reads as 7.
  flagged[moveFlag] = 7;
  cFlowCmd again;
  LoadBody(again, flagged, kDataVersion);
  EXPECT_TRUE(again.m_pMove);
  // The 7 is not kept: saving writes 1 again, which makes the bytes equal to the unmodified body.
  EXPECT_EQ(SaveBody(again), saved);
}

}  // namespace
