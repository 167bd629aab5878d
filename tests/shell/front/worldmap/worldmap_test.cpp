// The world map: the walker's steps over cells and links, the question before a stage,
// entering a stage, the arrival checks and the automatic save.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/text/sjis.h"
#include "shell/front/worldmap/mode_worldmap.h"
#include "shell/front/front_fixture.h"

namespace {

using fronttest::Requests;

// Drives the world map mode frame by frame against a small map built in memory and checks what it
// leaves in the shared globals. The fixture fills g_WorldMap, g_SystemData, g_Progress and g_Game;
// a test then places the walker, runs a mode until it can move, and feeds it directions and keys.
// Walking, the question and stage entry meet in g_Cursor, whose current level is the walker on the
// map and the answer list while the question is open. Place must come before the mode starts,
// because the walker takes its cell from g_Progress on arrival.
constexpr int kPassable = 5, kBlocked = 0;
using fronttest::kCancel;
using fronttest::kDecide;
constexpr const char* kStageFile = "stgz\\s1.stgz";

// Builds a link whose condition fields keep their constructor values; the tests that need a
// condition set it afterwards on the link in the map. The stage path names no number suffix, while
// the tests write the file as s1.stgz_000.
cWorldStageLink Link(int kind, int clearFlag, int stop, int replay, const char* stage = kStageFile) {
  cWorldStageLink link;
  link.m_nKind = kind;
  link.m_nClearFlag = clearFlag;
  link.m_bStop = stop;
  link.m_bReplay = replay;
  link.m_strCaption = "ステージ";
  link.m_strStage = stage;
  return link;
}

// The event is pushed by value, so later changes must go through g_WorldMap.FindEvent, as LinkAt
// does. The links are cleared first so that the given link is sure to be link 0.
void AddEvent(int x, int y, const cWorldStageLink& link) {
  cWorldEvent e;
  e.m_nX = x;
  e.m_nY = y;
  e.m_Links.clear();
  e.m_Links.push_back(link);
  g_WorldMap.m_Events.push_back(e);
}

// A 20 x 15 map of passable cells around (5, 5): a blocked cell on the left, a path
// link on a blocked cell above, a wall link on the right; stages along row 9: (4, 9)
// enters on arrival, (6, 9) waits for a decide, (8, 9) waits and may not be replayed.
class WorldMap : public fronttest::MenuModeTest {
 protected:
  // The map is rebuilt for each test, since tests change links and cells in the global. The third
  // argument of Link makes a stage wait for a decide and the fourth allows replay; the clear flags
  // 1, 2 and 3 tell the stages apart and are also the switch numbers that mark them cleared.
  void SetUp() override {
    MenuModeTest::SetUp();
    g_WorldMap = cWorldMapData();
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 20; ++x) g_WorldMap.Cell(x, y) = kPassable;
    g_WorldMap.Cell(4, 5) = kBlocked;
    g_WorldMap.Cell(5, 4) = kBlocked;
    g_WorldMap.m_Events.clear();
    AddEvent(5, 4, Link(kWorldLinkPath, 0, 0, 0));
    AddEvent(6, 5, Link(kWorldLinkWall, 0, 0, 0));
    AddEvent(4, 9, Link(kWorldLinkStage, 1, 0, 0));
    AddEvent(6, 9, Link(kWorldLinkStage, 2, 1, 0));
    AddEvent(8, 9, Link(kWorldLinkStage, 3, 1, 0));
    g_SystemData.m_bCarryLives = 1;
    g_SystemData.m_UnlimitedLives.At(0) = 0;
    g_Progress.m_nLives = 4;
    g_Game.m_nPrevMode = GAMEMODE_SAVEMENU;  // no start on arrival unless a test asks
  }
  void Place(int x, int y) {
    g_Progress.m_nMapX = x;
    g_Progress.m_nMapY = y;
  }
  // Enters the map and runs it until the walker can move.
  void Start() {
    // The requests made while arriving are dropped afterwards, so a test sees just the sounds and
    // music its own input causes.
    ASSERT_TRUE(RunUntil(m_mode, cModeWorldMap::STATE_MOVE));
    Requests().clear();
  }
  // Reads the top cursor level, so while the question is open nRow is the chosen answer and not a
  // map row.
  const CURSORLEVEL& Walker() const { return g_Cursor.Current(); }
  cWorldStageLink* LinkAt(int x, int y) { return &g_WorldMap.FindEvent(x, y)->m_Links.At(0); }

  cModeWorldMap m_mode;
};

// Each row gives a start cell and direction, then the expected cell and two facings. The mode's
// own facing turns even when the way is blocked, but the facing kept in g_Progress stays at 0
// there: left from (5, 5) gives facing 2 and stored 0. At the map's edge the stored facing does
// follow, so (0, 0) going left gives 2 and 2.
TEST_F(WorldMap, StepsFollowTheCellsAndLinks) {
  const struct {
    int x, y, dir;
    int toX, toY, facing, storedFacing;
    const char* what;
  } cases[] = {
      {5, 5, kDirLeft, 5, 5, 2, 0, "a blocked cell turns the walker only"},
      {5, 5, kDirUp, 5, 4, 1, 1, "a path link opens a blocked cell"},
      {5, 5, kDirRight, 5, 5, 3, 0, "a wall link stops the walker"},
      {5, 5, kDirDown, 5, 6, 0, 0, "a plain step"},
      {5, 5, kDirLeft | kDirUp, 5, 5, 2, 0, "left goes before up"},
      {0, 0, kDirLeft, 0, 0, 2, 2, "the map's edge"},
      {19, 14, kDirDown, 19, 14, 0, 0, "the map's last row"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Place(c.x, c.y);
    // Starting from facing 0 lets the stored value show whether the step wrote it.
    g_Progress.m_nMapDir = 0;
    // A new mode per case makes the walker arrive again from the cell just placed.
    cModeWorldMap mode;
    ASSERT_TRUE(RunUntil(mode, cModeWorldMap::STATE_MOVE));
    Frame(mode, c.dir);
    EXPECT_EQ(Walker().nColumn, c.toX);
    EXPECT_EQ(Walker().nRow, c.toY);
    EXPECT_EQ(mode.m_nFacing, c.facing);
    EXPECT_EQ(g_Progress.m_nMapDir, c.storedFacing);
    // The view scrolls and the walker stays at one spot on the screen, 9 columns and 7 rows in;
    // with 32-pixel cells that is 9 * 32 = 288 and 7 * 32 = 224. The view is not held inside the
    // map: at (0, 0) its origin is (-9, -7).
    EXPECT_EQ(mode.m_nViewX, Walker().nColumn - 9);
    EXPECT_EQ(mode.m_nViewY, Walker().nRow - 7);
    EXPECT_EQ(Walker().nX, 288);
    EXPECT_EQ(Walker().nY, 224);
    EXPECT_EQ(mode.m_nState, cModeWorldMap::STATE_MOVE);
  }
}

TEST_F(WorldMap, CellIndexAndLinkConditions) {
  // A width of 20 gets a row pitch of 32, so (3, 2) is 2 * 32 + 3 = 67. Coordinates outside are
  // pulled to the nearest edge: x 25 becomes 19, giving 64 + 19 = 83, and y 20 becomes 14, giving
  // 448 + 3 = 451.
  g_WorldMap.SetSize(20, 15);
  EXPECT_EQ(cModeWorldMap::WorldCellIndex(3, 2), 67);
  EXPECT_EQ(cModeWorldMap::WorldCellIndex(25, 2), 83);
  EXPECT_EQ(cModeWorldMap::WorldCellIndex(3, -1), 3);
  EXPECT_EQ(cModeWorldMap::WorldCellIndex(3, 20), 451);
  EXPECT_EQ(cModeWorldMap::FindActiveLink(nullptr), nullptr);

  cWorldEvent e;
  e.m_Links.clear();
  e.m_Links.push_back(Link(kWorldLinkStage, 7, 0, 0));
  cWorldStageLink& link = e.m_Links.At(0);
  link.m_nCondVar = 5;
  link.m_nCondValue = 0;
  // Between the first two lookups just the operator changes, from 6 to 7, and that alone turns the
  // link from active to inactive.
  link.m_nCondOp = 6;
  EXPECT_EQ(cModeWorldMap::FindActiveLink(&e), &link);
  link.m_nCondOp = 7;
  EXPECT_EQ(cModeWorldMap::FindActiveLink(&e), nullptr);
  // Variable 0 switches the variable test off: operator 7 is still set, yet the link is found
  // again once switch 7 is on. What blocks it until then is the clear flag condition.
  link.m_nCondVar = 0;
  link.m_nCondClearFlag = 7;
  EXPECT_EQ(cModeWorldMap::FindActiveLink(&e), nullptr);
  g_Progress.m_MapSwitches.At(7) = 1;
  EXPECT_EQ(cModeWorldMap::FindActiveLink(&e), &link);
  // The conditions add up: the switch still holds, but a total of 9 against the required 10 is
  // enough to reject the link.
  link.m_nRequiredTotal = 10;
  g_Progress.m_nResultTotal = 9;
  EXPECT_EQ(cModeWorldMap::FindActiveLink(&e), nullptr);

  // Clearing is read from the switch named by m_nClearFlag, here 7. A link needs confirming when
  // it is cleared or when it stops the walker; its conditions play no part, since the total is
  // still too low here.
  EXPECT_EQ(cModeWorldMap::IsLinkCleared(&link), 1);
  EXPECT_EQ(cModeWorldMap::NeedsConfirm(&link), 1);
  g_Progress.m_MapSwitches.At(7) = 0;
  EXPECT_EQ(cModeWorldMap::NeedsConfirm(&link), 0);
  link.m_bStop = 1;
  EXPECT_EQ(cModeWorldMap::NeedsConfirm(&link), 1);
  EXPECT_EQ(cModeWorldMap::NeedsConfirm(nullptr), 0);
}

// Values that name nothing end the program in order, with a box naming the file first.
TEST_F(WorldMap, ADamagedMapSaysWhichFileBeforeTheProgramEnds) {
  // One way to spoil the map and the message it must give. Messages name the cell or event, the
  // link index and the bad number, so that the damage can be found in the data.
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* detail;
  } cases[] = {
      {"cell kind 10", [] { g_WorldMap.Cell(3, 2) = 10; }, "マス (3, 2) の種類 10 がありません"},
      {"link clear flag", [] { g_WorldMap.FindEvent(6, 9)->m_Links.At(0).m_nClearFlag = 16777218; },
       "(6, 9) のイベントのリンク 0 の番号 16777218 が範囲外です"},
      {"link condition variable", [] { g_WorldMap.FindEvent(4, 9)->m_Links.At(0).m_nCondVar = -3; },
       "(4, 9) のイベントのリンク 0 の番号 -3 が範囲外です"},
      // A size the grid does not hold is refused before any cell is walked.
      {"size above the grid",
       [] {
         // Width, pitch and shift agree with each other here (1 << 12 is 4096, and 3000 fits in
         // it), so the pitch check has no complaint. What gives the map away is the cell store,
         // still 15 rows * 32 = 480 cells.
         g_WorldMap.m_nWidth = g_WorldMap.m_nHeight = 3000;
         g_WorldMap.m_nPitch = 4096;
         g_WorldMap.m_nPitchShift = 12;
       },
       "マスの数 480 が大きさ 3000 x 3000 に足りません"},
      {"pitch 0", [] { g_WorldMap.m_nPitch = 0; }, "行の間隔 0 (シフト 5) が幅 20 に合いません"},
      {"shift 40", [] { g_WorldMap.m_nPitchShift = 40; }, "行の間隔 32 (シフト 40) が幅 20 に合いません"},
      {"no cells", [] { g_WorldMap.m_nHeight = 0; }, "マップの大きさ 20 x 0 にマスがありません"},
  };
  // The undamaged map must give an empty text, or the cases below would prove nothing. The two
  // sizes are the limits for the switch and variable numbers used in links.
  EXPECT_EQ(g_WorldMap.FindDamage(g_Progress.m_MapSwitches.size(), g_Progress.m_Variables.size()), "");
  // The damage is done to the global map, so each case starts again from this copy.
  const cWorldMapData sound = g_WorldMap;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_WorldMap = sound;
    c.damage();
    // Closes and boxes left from the case before are taken away, so that the counts below belong
    // to this one.
    TakeCloses();
    TakeBoxes();
    Place(5, 5);
    cModeWorldMap mode;
    mode.Enter();
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The expected text is written in Shift-JIS and turned into UTF-8, the form in which the box
    // log is compared.
    EXPECT_EQ(boxes[0], plat::SjisToUtf8(std::string("data\\WorldMap.dat が破損しています！\n") + c.detail));
    EXPECT_GE(TakeCloses(), 1);
    // While the close is awaited the map is neither read nor drawn.
    mode.FadeIn();
    EXPECT_EQ(TakeCloses(), 0);
    EXPECT_TRUE(TakeBoxes().empty());
  }
}

TEST_F(WorldMap, SteppingOntoAnOpenStageAsksAndRefusingStepsBack) {
  // The second argument is the stage width, which a later test finds again in g_PlayStage.
  SaveStage("stgz\\s1.stgz_000", 12);
  // Both keys refuse: cancel does so directly, decide because the question opens on its second
  // answer. The key value doubles as the number of the sound expected at the end.
  for (const int refuse : {kDecide, kCancel}) {
    SCOPED_TRACE(refuse);
    Place(4, 8);
    cModeWorldMap mode;
    ASSERT_TRUE(RunUntil(mode, cModeWorldMap::STATE_MOVE));
    Requests().clear();
    Frame(mode, kDirDown);
    EXPECT_EQ(mode.m_nState, cModeWorldMap::STATE_ENTER);
    // The step is stored in g_Progress before the question is answered, while a refusal moves the
    // walker's cursor back to row 8.
    EXPECT_EQ(g_Progress.m_nMapX, 4);
    EXPECT_EQ(g_Progress.m_nMapY, 9);
    Frame(mode);
    EXPECT_EQ(Walker().nRow, 1) << "the question opens on its second answer";
    Press(mode, 0, refuse);
    EXPECT_EQ(mode.m_nState, cModeWorldMap::STATE_MOVE);
    EXPECT_EQ(Walker().nColumn, 4);
    EXPECT_EQ(Walker().nRow, 8);
    // The question's cursor level must be gone again, or the next direction would move the answer
    // and not the walker.
    EXPECT_EQ(g_Cursor.Depth(), 1);
    EXPECT_EQ(Sounds(), (std::vector<int>{1, refuse}));
  }
}

TEST_F(WorldMap, TheQuestionsFirstAnswerEntersTheStage) {
  SaveStage("stgz\\s1.stgz_000", 12);
  Place(6, 9);
  g_Game.m_nGameKind = GAMEKIND_STORY;
  // The fixture's previous mode is the save menu, so arrival does not ask or start anything and
  // the decide below is what opens the question.
  Start();
  Frame(m_mode);
  EXPECT_EQ(m_mode.m_nState, cModeWorldMap::STATE_MOVE) << "a stopping stage waits for a decide";
  Press(m_mode, 0, kDecide);
  ASSERT_EQ(m_mode.m_nState, cModeWorldMap::STATE_ENTER);
  // Up moves from the second answer, row 1, to the first, row 0, which means yes.
  Press(m_mode, kDirUp);
  EXPECT_EQ(Walker().nRow, 0);
  Frame(m_mode, 0, kDecide);
  EXPECT_EQ(m_mode.m_nState, cModeWorldMap::STATE_FADEOUT);
  EXPECT_EQ(g_Game.m_nNextMode, GAMEMODE_STAGE);
  // The progress keeps a pointer to the link inside g_WorldMap and not a copy, so it holds only as
  // long as the map's events are not rebuilt.
  EXPECT_EQ(g_Progress.m_pLink, LinkAt(6, 9));
  // The stage number is the link's clear flag, 2 for this event, and the stage key is the path cut
  // after its dot.
  EXPECT_EQ(g_Progress.m_nStageNo, 2);
  EXPECT_EQ(g_Progress.m_nSubStage, 1);
  EXPECT_EQ(g_Progress.m_strStageKey, "stgz\\s1.");
  EXPECT_EQ(g_Progress.m_nStartLives, 5) << "lives carried over, one more";
  EXPECT_EQ(g_PlayStage.m_nWidth, 12);
  // Choosing the stage sets just the next mode; the current mode changes when the fade has run
  // out. The loop is bounded so that a fade that never ends fails the test and does not hang it.
  g_Game.m_nMode = GAMEMODE_WORLDMAP;
  for (int i = 0; i < 100 && g_Game.m_nMode == GAMEMODE_WORLDMAP; ++i) Frame(m_mode);
  EXPECT_EQ(g_Game.m_nMode, GAMEMODE_STAGE);
  EXPECT_EQ(g_Game.m_nPrevMode, GAMEMODE_WORLDMAP);
  EXPECT_EQ(g_Game.m_nGameKind, GAMEKIND_STORY);
}

TEST_F(WorldMap, LivesRuleOfTheStageEntry) {
  SaveStage("stgz\\s1.stgz_000", 12);
  const struct {
    int carry, unlimited, lives, start;
  } cases[] = {{1, 0, 4, 5}, {1, 1, 4, 999999}, {0, 0, 4, 3}};
  for (const auto& c : cases) {
    g_SystemData.m_bCarryLives = c.carry;
    g_SystemData.m_UnlimitedLives.At(0) = c.unlimited;
    g_SystemData.m_StartLives.At(0) = 3;
    g_Progress.m_nLives = c.lives;
    Place(4, 9);
    // Coming from the title onto (4, 9) enters the stage at once, so the rule is checked without
    // going through the question.
    g_Game.m_nPrevMode = GAMEMODE_TITLE;
    cModeWorldMap mode;
    ASSERT_TRUE(RunUntil(mode, cModeWorldMap::STATE_FADEOUT));
    EXPECT_EQ(g_Progress.m_nStartLives, c.start) << c.carry << c.unlimited;
  }
}

TEST_F(WorldMap, ClearedStagesOpenOnlyWithReentry) {
  // Switch 3 is the clear flag of the stage at (8, 9), which makes it cleared before the walker
  // arrives.
  g_Progress.m_MapSwitches.At(3) = 1;
  Place(8, 9);
  Start();
  Press(m_mode, 0, kDecide);
  EXPECT_EQ(m_mode.m_nState, cModeWorldMap::STATE_MOVE);
  // The link is changed in the live map, and the same mode obeys it at the next decide. The test
  // ends at the question, so it needs no stage file.
  LinkAt(8, 9)->m_bReplay = 1;
  Press(m_mode, 0, kDecide);
  EXPECT_EQ(m_mode.m_nState, cModeWorldMap::STATE_ENTER);
}

TEST_F(WorldMap, ArrivalStartsAnOpenStageUnlessFromTheSaveMenu) {
  SaveStage("stgz\\s1.stgz_000", 12);
  const struct {
    int prev, state;
  } cases[] = {{GAMEMODE_TITLE, cModeWorldMap::STATE_FADEOUT},
               {GAMEMODE_STAGE, cModeWorldMap::STATE_FADEOUT},
               {GAMEMODE_SAVEMENU, cModeWorldMap::STATE_MOVE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prev);
    Place(4, 9);
    g_Game.m_nPrevMode = c.prev;
    // Resets what the case before left behind, so that GAMEMODE_STAGE below must come from this
    // arrival.
    g_Game.m_nNextMode = -1;
    cModeWorldMap mode;
    ASSERT_TRUE(RunUntil(mode, c.state));
    if (c.state == cModeWorldMap::STATE_FADEOUT) {
      EXPECT_EQ(g_Game.m_nNextMode, GAMEMODE_STAGE);
      // The cell is remembered on entry, so that giving the stage up can put the walker back.
      EXPECT_EQ(g_Progress.m_nPrevMapX, 4);
      EXPECT_EQ(g_Progress.m_nPrevMapY, 9);
    }
  }
}

// No stage file is written here, so the automatic start fails to load. The 60 frames show that the
// failure is not tried and reported again on each frame: one box, one close, and the mode stays in
// its fade-in.
TEST_F(WorldMap, AStageThatCannotBeLoadedOnArrivalIsReportedOnce) {
  Place(4, 9);
  g_Game.m_nPrevMode = GAMEMODE_TITLE;
  TakeCloses();
  for (int i = 0; i < 60; ++i) Frame(m_mode);
  const std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("stgz\\s1.stgz"), std::string::npos);
  EXPECT_EQ(TakeCloses(), 1);
  EXPECT_EQ(m_mode.m_nState, cModeWorldMap::STATE_FADEIN);
}

TEST_F(WorldMap, GivingUpAStagePutsTheWalkerBackWhereItWas) {
  Place(4, 9);
  // The walker stands on (4, 9), whose stage would start again on arrival. The flag sends him to
  // the remembered cell (4, 8), which has no event, and is cleared so that it works once.
  g_Progress.m_bBackToMap = 1;
  g_Progress.m_nPrevMapX = 4;
  g_Progress.m_nPrevMapY = 8;
  g_Game.m_nPrevMode = GAMEMODE_STAGE;
  Start();
  EXPECT_EQ(g_Progress.m_bBackToMap, 0);
  EXPECT_EQ(Walker().nColumn, 4);
  EXPECT_EQ(Walker().nRow, 8);
}

TEST_F(WorldMap, CancelOpensTheSaveMenu) {
  Place(5, 6);
  Start();
  // One step first, from row 6 to row 7, so that the stored position is seen to be the current one
  // and not the one at arrival.
  Press(m_mode, kDirDown);
  Frame(m_mode, 0, kCancel);
  EXPECT_EQ(m_mode.m_nState, cModeWorldMap::STATE_FADEOUT);
  EXPECT_EQ(g_Game.m_nNextMode, GAMEMODE_SAVEMENU);
  EXPECT_EQ(g_Progress.m_nMapX, 5);
  EXPECT_EQ(g_Progress.m_nMapY, 7);
  EXPECT_EQ(Sounds().back(), 4);
}

TEST_F(WorldMap, ArrivalFromStagePlaySavesWhenAutoSaveIsOn) {
  namespace fs = std::filesystem;
  const struct {
    int autoSave, prev;
    bool saved;
  } cases[] = {{1, GAMEMODE_STAGE, true}, {1, GAMEMODE_SAVEMENU, false}, {0, GAMEMODE_STAGE, false}};
  for (const auto& c : cases) {
    // The file of an earlier case would make the next one look saved.
    fs::remove("user_data/story/Story04.dat");
    Place(5, 5);
    g_Progress.m_bAutoSave = c.autoSave;
    // Slots count from 0 and file names from 1, so slot 3 is Story04.dat.
    g_Progress.m_nAutoSaveSlot = 3;
    g_Game.m_nPrevMode = c.prev;
    cModeWorldMap mode;
    // One frame is enough: the save belongs to the arrival and not to a later state.
    Frame(mode);
    EXPECT_EQ(fs::exists("user_data/story/Story04.dat"), c.saved) << c.autoSave << " " << c.prev;
  }
}

TEST_F(WorldMap, MusicOfSlotOneIsNotRestartedFromTheSaveMenu) {
  g_SystemData.m_BgmRows.At(1) = 7;
  g_SystemData.m_BgmRows.At(2) = 7;
  // The playing music is compared with the slot's row, not its slot number. Row 7 already plays,
  // so nothing is asked; once row 3 plays, slot 1 is requested.
  g_Game.m_nCurMusic = 7;
  Place(5, 5);
  Frame(m_mode);
  EXPECT_TRUE(MusicSlots().empty());
  g_Game.m_nCurMusic = 3;
  cModeWorldMap other;
  Frame(other);
  EXPECT_EQ(MusicSlots(), (std::vector<int>{1}));
}

}  // namespace
