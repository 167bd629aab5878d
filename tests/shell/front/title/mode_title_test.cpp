// The title screen: which entries it shows and where the cursor starts, what each
// entry starts (game type, kind, ranking, next screen), the list of save slots, and
// the lives of a new game.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/project/world_map.h"
#include "data/save/progress_data.h"
#include "foundation/globals.h"
#include "platform/fs/path.h"
#include "foundation/request.h"
#include "shell/front/front_fixture.h"
#include "shell/front/frame/mode_frame.h"
#include "shell/front/menu_draw.h"
#include "shell/front/title/mode_title.h"
#include "shell/front/title/start_game.h"
#include "shell/game.h"
#include "shell/main_window/main_window.h"
#include "stage/mode/mode_progress.h"
#include "stage/pause/menu.h"
#include "stage/replay/replay_request.h"

namespace {

using fronttest::FrontTest;
using fronttest::Requests;

// Tests set the menu mask, the last game type or the save files first, then call Open, since the
// title builds its entry list and places its cursor on the way in. Open also discards the requests
// and close messages gathered up to then, so what a test counts afterwards comes from its own
// input.
class Title : public FrontTest {
 protected:
  // Shows the entries whose bit is set in mask.
  static void Show(int mask) {
    // Bit i belongs to entry i, so 0x7F shows all seven and 0x7F & ~2 hides only entry 1.
    for (int i = 0; i < kTitleEntryCount; ++i) g_SystemData.m_TitleMenu.At(i).m_bShown = (mask >> i) & 1;
  }
  // A title entered and faded in, its cursor drawn once.
  void Open(cModeTitle& title) {
    ASSERT_TRUE(RunUntil(title, TITLE_MENU));
    Frame(title);
    Requests().clear();
    TakeCloses();
  }
};

// The start row is a position among the shown entries, not the action number. With entry 1 hidden,
// the options action 5 sits on row 4. If the last action is hidden the cursor falls back to row 0,
// and an empty mask still leaves entry 0 in the list.
TEST_F(Title, ShowsTheShownEntriesWithTheCursorOnTheLastAction) {
  struct Case {
    const char* name;
    int mask, gameType;
    std::vector<int> items;
    int row;
  } cases[] = {
      {"all shown, back from a replay", 0x7F, GAMETYPE_REPLAY, {0, 1, 2, 3, 4, 5, 6}, 4},
      {"continue hidden, back from the options", 0x7F & ~2, GAMETYPE_OPTIONS, {0, 2, 3, 4, 5, 6}, 4},
      {"the last action is hidden", 0x7F & ~8, GAMETYPE_FREE_STAGE, {0, 1, 2, 4, 5, 6}, 0},
      {"nothing shown", 0, GAMETYPE_QUIT, {0}, 0},
      {"only quit", 0x40, GAMETYPE_NEW_STORY, {6}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.mask);
    g_Game.m_nGameType = c.gameType;
    cModeTitle title;
    Open(title);
    ASSERT_EQ(title.m_nItemCount, static_cast<int>(c.items.size()));
    // Only the first m_nItemCount elements of m_Items are compared; what lies behind them is not
    // checked.
    EXPECT_EQ(std::vector<int>(title.m_Items, title.m_Items + title.m_nItemCount), c.items);
    EXPECT_EQ(g_Cursor.Current().nRow, c.row);
    EXPECT_EQ(g_Cursor.Current().nY, cModeTitle::MenuY() + 32 * c.row);
  }
}

TEST_F(Title, AsksForItsTuneUnlessItAlreadyPlays) {
  g_SystemData.m_BgmRows.assign({1, 2, 2, 2});
  // Two separate title objects run one frame each, and the requests are not cleared between them.
  // The second can only know that the tune plays from g_Game.m_nCurMusic, which holds 1, the row
  // configured for slot 0.
  for (int i = 0; i < 2; ++i) {
    cModeTitle title;
    Frame(title);
  }
  EXPECT_EQ(MusicSlots(), std::vector<int>{0}) << "back from the options the tune goes on";
  EXPECT_EQ(g_Game.m_nCurMusic, 1);
}

// A single decide press is enough for each case, because the title opens with its cursor on the
// entry of the last game type. Kind and ranking are already set when the file request is answered,
// so a cancelled request leaves them changed while the title stays in its menu.
TEST_F(Title, EachEntryStartsItsGame) {
  struct Case {
    const char* name;
    int action, fileAnswer;
    int state, nextMode, kind, ranking;
    UINT request;  // the file request sent, or 0
  } cases[] = {
      {"new game", GAMETYPE_NEW_STORY, 0, TITLE_FADEOUT, GAMEMODE_WORLDMAP, GAMEKIND_STORY, 1, 0},
      {"continue", GAMETYPE_CONTINUE, 0, TITLE_LOADMENU, -1, GAMEKIND_STORY, 1, 0},
      {"challenge", GAMETYPE_CHALLENGE, 0, TITLE_FADEOUT, GAMEMODE_STAGESELECT, GAMEKIND_CHALLENGE, 0, 0},
      {"stage file", GAMETYPE_FREE_STAGE, 1, TITLE_FADEOUT, GAMEMODE_STAGE, GAMEKIND_FREE_STAGE, 1,
       WM_REQUEST_STAGE_FILE},
      {"stage file cancelled", GAMETYPE_FREE_STAGE, 0, TITLE_MENU, -1, GAMEKIND_FREE_STAGE, 1, WM_REQUEST_STAGE_FILE},
      {"replay", GAMETYPE_REPLAY, 1, TITLE_FADEOUT, GAMEMODE_STAGE, GAMEKIND_REPLAY, 0, WM_REQUEST_REPLAY_LOAD},
      {"replay cancelled", GAMETYPE_REPLAY, 0, TITLE_MENU, -1, GAMEKIND_REPLAY, 0, WM_REQUEST_REPLAY_LOAD},
      {"options", GAMETYPE_OPTIONS, 0, TITLE_FADEOUT, GAMEMODE_OPTION, -1, -1, 0},
      {"quit", GAMETYPE_QUIT, 0, TITLE_MENU, -1, -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rankings 0 and 2 are in use, 1 and 3 are not. That gives the story and free-stage kinds a
    // ranking of 1 and the challenge and replay kinds 0.
    for (int k = 0; k < 4; ++k) g_SystemData.m_Rankings.At(k).m_bUsed = (k == 0 || k == 2) ? 1 : 0;
    g_Game.m_nGameType = c.action;
    // The value -1 marks a field as untouched: options and quit must leave kind and ranking alone,
    // and continue must not choose a next screen yet.
    g_Game.m_nGameKind = -1;
    g_Game.m_bRanking = -1;
    g_Game.m_nNextMode = -1;
    s_nFileAnswer = c.fileAnswer;
    cModeTitle title;
    Open(title);
    Frame(title, 0, 1);
    EXPECT_EQ(Sounds(), std::vector<int>{MENU_SOUND_DECIDE});
    EXPECT_EQ(g_Game.m_nGameType, c.action) << "the action is the game type, taken or not";
    EXPECT_EQ(title.m_nState, c.state);
    EXPECT_EQ(g_Game.m_nNextMode, c.nextMode);
    EXPECT_EQ(g_Game.m_nGameKind, c.kind);
    EXPECT_EQ(g_Game.m_bRanking, c.ranking);
    // Adding both counts also catches a request of the wrong type, which the check of c.request
    // alone would miss.
    EXPECT_EQ(Count(WM_REQUEST_STAGE_FILE) + Count(WM_REQUEST_REPLAY_LOAD), c.request ? 1 : 0);
    if (c.request) {
      EXPECT_EQ(Count(c.request), 1);
    }
    EXPECT_EQ(TakeCloses(), c.action == GAMETYPE_QUIT ? 1 : 0);
  }
}

TEST_F(Title, AGameStartsAfterTheFadeOutWithTheCursorReset) {
  g_Game.m_nGameType = GAMETYPE_OPTIONS;
  g_Game.m_nMode = GAMEMODE_TITLE;
  cModeTitle title;
  Open(title);
  Frame(title, 0, 1);
  ASSERT_EQ(title.m_nState, TITLE_FADEOUT);
  // The decide press only begins the fade; g_Game.m_nMode changes at its end. The limit of 300
  // keeps a fade that never ends from hanging the test.
  for (int i = 0; i < 300 && g_Game.m_nMode == GAMEMODE_TITLE; ++i) Frame(title);
  EXPECT_EQ(g_Game.m_nMode, GAMEMODE_OPTION);
  EXPECT_EQ(g_Game.m_nPrevMode, GAMEMODE_TITLE);
  EXPECT_EQ(g_Cursor.Current().nRow, 0);
}

TEST_F(Title, AMissingChallengeSaveStartsAFreshOne) {
  g_SystemData.m_nChallengeCount = 12;
  // A leftover score makes the reset visible: it must drop to 0, while the records take their
  // number, 12, from the challenge count.
  g_Progress.m_nGameScore = 77;
  g_Game.m_nGameType = GAMETYPE_CHALLENGE;
  cModeTitle title;
  Open(title);
  Frame(title, 0, 1);
  EXPECT_EQ(g_Progress.m_ChallengeRecords.size(), 12u);
  EXPECT_EQ(g_Progress.m_nGameScore, 0);
  EXPECT_EQ(g_Progress.m_strPlayerName, "aaa");
}

TEST_F(Title, TheSlotListRefusesEmptySlotsLoadsSavedOnesAndCancelsBack) {
  // Slot 3 is saved; the list shows the first ten of the 99 slots.
  std::filesystem::create_directories("user_data/story");
  g_Progress.m_nGameScore = 4321;
  ASSERT_EQ(g_Progress.SaveSlot(2), 1);
  // Wiping the live record means that the 4321 expected at the end can only come from the slot
  // file. SaveSlot counts from 0, so index 2 is the third slot.
  g_Progress = cProgressData();
  g_Game.m_nGameType = GAMETYPE_CONTINUE;
  cModeTitle title;
  Open(title);
  Frame(title, 0, 1);
  ASSERT_EQ(title.m_nState, TITLE_LOADMENU);
  // The slot list puts its own cursor on top of the menu's. Cancelling removes it again, which is
  // how the menu finds its old row.
  ASSERT_EQ(g_Cursor.Depth(), 2);
  Frame(title);
  EXPECT_EQ(title.m_nListRows, 10);
  Requests().clear();
  Frame(title, 0, 1);  // slot 1: empty
  Frame(title, kCursorDown);
  Frame(title, 0, 1);  // slot 2: empty
  EXPECT_EQ(Sounds(), (std::vector<int>{MENU_SOUND_REFUSE, MENU_SOUND_REFUSE}));
  EXPECT_EQ(title.m_nState, TITLE_LOADMENU);

  // A frame with nothing held releases the decide button before cancel is pressed.
  Frame(title);
  Frame(title, 0, 2);
  EXPECT_EQ(title.m_nState, TITLE_MENU);
  EXPECT_EQ(Sounds().back(), MENU_SOUND_CANCEL);
  EXPECT_EQ(g_Cursor.Depth(), 1);
  EXPECT_EQ(g_Cursor.Current().nRow, 1) << "back on the continue entry";

  Frame(title);
  Frame(title, 0, 1);
  ASSERT_EQ(title.m_nState, TITLE_LOADMENU);
  Frame(title);
  EXPECT_EQ(g_Cursor.Current().nRow, 0) << "the list starts at its top again";
  // Each step down is followed by a released frame so that the next one is a new press; two steps
  // lead from row 0 to the saved slot at index 2.
  for (int i = 0; i < 2; ++i) {
    Frame(title, kCursorDown);
    Frame(title);
  }
  Requests().clear();
  Frame(title, 0, 1);
  EXPECT_EQ(Sounds(), std::vector<int>{MENU_SOUND_DECIDE});
  EXPECT_EQ(title.m_nState, TITLE_FADEOUT);
  EXPECT_EQ(g_Game.m_nNextMode, GAMEMODE_WORLDMAP);
  EXPECT_EQ(g_Progress.m_nGameScore, 4321);
}

TEST_F(Title, ASlotWhoseFileWentAwayIsRefused) {
  std::filesystem::create_directories("user_data/story");
  ASSERT_EQ(g_Progress.SaveSlot(0), 1);
  g_Game.m_nGameType = GAMETYPE_CONTINUE;
  cModeTitle title;
  Open(title);
  Frame(title, 0, 1);
  Frame(title);  // the list reads the slots
  std::string path;
  MakeSlotPath(path, 0);
  // The file is removed only after the list has read it as present. Removed earlier, the slot
  // would simply be empty and this would repeat the previous test. The failed load must also
  // correct the list's entry.
  ASSERT_EQ(std::remove(plat::fs::ToOsPath(path).c_str()), 0);
  Requests().clear();
  Frame(title, 0, 1);
  EXPECT_EQ(Sounds(), std::vector<int>{MENU_SOUND_REFUSE});
  EXPECT_EQ(title.m_nState, TITLE_LOADMENU);
  EXPECT_EQ(g_SaveSlots.At(0).m_bPresent, 0);
}

TEST_F(Title, ACutSlotAfterAGoodOneShowsAsDamagedAndSaysWhy) {
  std::filesystem::create_directories("user_data/story");
  g_Progress.m_SaveTime = SYSTEMTIME{};
  ASSERT_EQ(g_Progress.SaveSlot(0), 1);
  std::string good, cut;
  MakeSlotPath(good, 0);
  MakeSlotPath(cut, 1);
  const std::string bytes = testing_support::ReadFileBytes(plat::fs::ToOsPath(good));
  // The good file has to be longer than 100 bytes, or the copy below would not be cut at all.
  ASSERT_GT(bytes.size(), 100u);
  testing_support::WriteFileBytes(plat::fs::ToOsPath(cut), bytes.substr(0, 100));
  g_Game.m_nGameType = GAMETYPE_CONTINUE;
  // Set after saving, so the live score differs from the one in slot 0 and a load that touched the
  // record would show.
  g_Progress.m_nGameScore = 777;
  cModeTitle title;
  Open(title);
  Frame(title, 0, 1);
  Frame(title);  // the list reads the slots
  ASSERT_EQ(title.m_nState, TITLE_LOADMENU);
  EXPECT_EQ(g_SaveSlots.At(0).m_bPresent, 1);
  EXPECT_NE(SaveSlotTimeText(g_SaveSlots.At(0)), "");
  // A damaged slot counts as not present but carries its own flag, which separates it from the
  // empty slot 2 with its blank text.
  EXPECT_EQ(g_SaveSlots.At(1).m_bPresent, 0);
  EXPECT_EQ(g_SaveSlots.At(1).m_bDamaged, 1);
  EXPECT_EQ(SaveSlotTimeText(g_SaveSlots.At(1)), "データが壊れています\n") << "never the good slot's date";
  EXPECT_EQ(SaveSlotTimeText(g_SaveSlots.At(2)), "");

  Frame(title, kCursorDown);
  Frame(title);
  // Discards boxes logged earlier, so the one counted below comes from choosing the damaged slot.
  TakeBoxes();
  Requests().clear();
  Frame(title, 0, 1);
  EXPECT_EQ(Sounds(), std::vector<int>{MENU_SOUND_REFUSE});
  EXPECT_EQ(title.m_nState, TITLE_LOADMENU);
  const std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(cut), std::string::npos) << boxes[0];
  EXPECT_EQ(g_Progress.m_nGameScore, 777) << "the live record is untouched";
  EXPECT_EQ(testing_support::ReadFileBytes(plat::fs::ToOsPath(cut)), bytes.substr(0, 100)) << "nothing on disk changes";
  EXPECT_EQ(testing_support::ReadFileBytes(plat::fs::ToOsPath(good)), bytes);
}

// The life in play is taken off the start number: 3 leaves 2 and 1 leaves 0. The unlimited setting
// overrides the number and puts kUnlimitedLives in both fields, with nothing subtracted.
TEST_F(Title, ANewGameStartsOnTheMapStartWithOneLifeInPlay) {
  struct Case {
    int startLives, unlimited;
    int wantStart, wantLives;
  } cases[] = {{3, 0, 3, 2}, {1, 0, 1, 0}, {3, 1, kUnlimitedLives, kUnlimitedLives}};
  for (const Case& c : cases) {
    g_SystemData.m_StartLives.At(0) = c.startLives;
    g_SystemData.m_UnlimitedLives.At(0) = c.unlimited;
    // Dirtied again for every case, so each call has to reset both fields itself.
    g_Progress.m_nRound = 3;
    g_Progress.m_nAutoSaveSlot = 5;
    StartStoryGame();
    EXPECT_EQ(g_Progress.m_nStartLives, c.wantStart);
    EXPECT_EQ(g_Progress.m_nLives, c.wantLives);
    EXPECT_EQ(g_Progress.m_nMapX, g_WorldMap.m_nStartX);
    EXPECT_EQ(g_Progress.m_nMapY, g_WorldMap.m_nStartY);
    EXPECT_EQ(g_Progress.m_nRound, 0);
    EXPECT_EQ(g_Progress.m_nAutoSaveSlot, -1) << "the save menu asks for a first save";
    EXPECT_EQ(g_Progress.m_strPlayerName, "aaa");
  }
}

}  // namespace
